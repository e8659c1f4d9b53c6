// asset_forge: draws every picture and makes every sound of the application's asset bundle.
//
//   asset_forge --list                         prints each asset's path and size
//   asset_forge --out DIR [--qrc FILE]         writes the assets below DIR and a resource list naming them
//   asset_forge --out DIR --sheet FILE         also writes a contact sheet of all pictures
//   --only TEXT                                limits the work to paths containing TEXT
//   asset_forge --icon FILE                    writes the program's Windows icon (.ico)
#include "asset_recipe.h"
#include "contact_sheet.h"
#include "program_icon.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

bool writeIfChanged(const QString &fileName, const QByteArray &bytes)
{
    QFile existing(fileName);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return true;
    existing.close();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool writeAlways(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray resourceList(const std::vector<velkor::forge::AssetRecipe> &recipes)
{
    QByteArray text = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const velkor::forge::AssetRecipe &recipe : recipes)
        text += "  <file>" + recipe.path.toUtf8() + "</file>\n";
    text += "</qresource>\n</RCC>\n";
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace velkor::forge;
    // The forge never opens a window; fonts and painting only need the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption listOption("list", "Print every asset with its size.");
    const QCommandLineOption outOption("out", "Folder the assets are written below.", "folder");
    const QCommandLineOption qrcOption("qrc", "Resource list to write (inside the out folder).", "file");
    const QCommandLineOption sheetOption("sheet", "Contact sheet PNG of all pictures.", "file");
    const QCommandLineOption onlyOption("only", "Only assets whose path contains this text.", "text");
    const QCommandLineOption iconOption("icon", "The program's Windows icon file to write.", "file");
    parser.addOptions({listOption, outOption, qrcOption, sheetOption, onlyOption, iconOption});
    parser.process(app);

    if (parser.isSet(iconOption)) {
        if (!writeIfChanged(parser.value(iconOption), encodeIco(programIconImages()))) {
            std::fprintf(stderr, "asset_forge: could not write the icon\n");
            return 1;
        }
        if (!parser.isSet(outOption))
            return 0;
    }

    std::vector<AssetRecipe> recipes = allRecipes();
    if (parser.isSet(onlyOption)) {
        const QString only = parser.value(onlyOption);
        std::erase_if(recipes, [&](const AssetRecipe &r) { return !r.path.contains(only); });
    }

    QTextStream out(stdout);
    if (parser.isSet(listOption)) {
        for (const AssetRecipe &recipe : recipes)
            out << recipe.path << ' ' << recipe.summary << '\n';
        return 0;
    }
    if (!parser.isSet(outOption)) {
        parser.showHelp(2);
    }

    const QString outFolder = parser.value(outOption);
    std::vector<QByteArray> made(recipes.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex reportLock;
    auto worker = [&] {
        for (size_t i = next++; i < recipes.size(); i = next++) {
            made[i] = recipes[i].make();
            const QString fileName = outFolder + '/' + recipes[i].path;
            const bool ok = !made[i].isEmpty() && writeIfChanged(fileName, made[i]);
            if (!ok) {
                std::lock_guard lock(reportLock);
                std::fprintf(stderr, "asset_forge: could not make %s\n", qPrintable(recipes[i].path));
                failed = true;
            }
        }
    };
    const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(worker);
    for (auto &thread : pool)
        thread.join();
    if (failed)
        return 1;

    // The resource list is rewritten on every run: it is the build's record that the assets are fresh.
    if (parser.isSet(qrcOption) && !writeAlways(parser.value(qrcOption), resourceList(recipes))) {
        std::fprintf(stderr, "asset_forge: could not write the resource list\n");
        return 1;
    }
    if (parser.isSet(sheetOption)) {
        const QImage sheet = contactSheet(recipes, made);
        if (!sheet.save(parser.value(sheetOption))) {
            std::fprintf(stderr, "asset_forge: could not write the contact sheet\n");
            return 1;
        }
    }
    return 0;
}
