#include "l10n/qt_translations.h"

#include "l10n/app_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velkor {

namespace {

struct QtCatalogues {
    QTranslator polish;
    bool loaded = false;
    bool installed = false;
    bool following = false;
};

QtCatalogues &catalogues()
{
    // Deliberately leaked: the application keeps a pointer to an installed translator until it is destroyed.
    static auto *instance = new QtCatalogues;
    return *instance;
}

void apply(const QLocale &locale)
{
    QtCatalogues &qt = catalogues();
    const bool polish = locale.language() == QLocale::Polish;
    if (polish && !qt.loaded)
        // "qt_pl" names Qt's modules' own catalogues (qtbase, qtmultimedia, …) and loads them together.
        qt.loaded = qt.polish.load(QLocale(QLocale::Polish), QStringLiteral("qt"), QStringLiteral("_"),
                                   QtTranslations::folder());
    const bool wanted = polish && qt.loaded;
    if (wanted == qt.installed)
        return;
    qt.installed = wanted ? QCoreApplication::installTranslator(&qt.polish)
                          : !QCoreApplication::removeTranslator(&qt.polish);
}

} // namespace

void QtTranslations::follow()
{
    QtCatalogues &qt = catalogues();
    if (qt.following)
        return;
    qt.following = true;
    QObject::connect(&AppLanguage::selected(), &LanguageNotifier::changed, &AppLanguage::selected(), apply);
    apply(AppLanguage::selected().value());
}

QString QtTranslations::folder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool QtTranslations::polishInstalled()
{
    return catalogues().installed;
}

} // namespace velkor
