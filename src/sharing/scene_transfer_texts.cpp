/*
 * Composes the user-facing sentences of a transfer and holds its naming rules. The import card
 * takes its proposal and its check from the same library names, so both must compare names alike.
 * The functions keep no state and depend on their arguments alone.
 */
#include "sharing/scene_transfer_texts.h"

#include "stages/free_stage_name.h"

namespace velkor::scene_transfer {

namespace {

// Judges one UTF-16 unit by fixed lists: "Ł" and "-" stay, while "ß", "." and "/" do not.
bool keptInFileName(QChar c)
{
    static const QString polish = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ _-");
    const char16_t code = c.unicode();
    return (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9') ||
           polish.contains(c);
}

} // namespace

QString sceneKey(const QString &stageName)
{
    return QStringLiteral("legacy:") + stageName;
}

QString importProposal(const QString &packageName, const QStringList &stageNames)
{
    // freeStageName adds the number and the closing bracket to this opening.
    return freeStageName(packageName, stageNames, QStringLiteral(" (import "));
}

bool nameTaken(const QString &name, const QStringList &stageNames)
{
    // Lower case, as freeStageName compares, so a proposal is never refused as taken.
    const QString lower = name.toLower();
    // Compares the name as given, so a caller trims it first; an empty library takes no name.
    for (const QString &taken : stageNames) {
        if (taken.toLower() == lower)
            return true;
    }
    return false;
}

QString suggestedFileName(const QString &stageName)
{
    QString name = stageName;
    // Goes by UTF-16 units, so a character outside the basic plane, such as an emoji, becomes two
    // underscores.
    for (QChar &c : name) {
        if (!keptInFileName(c))
            c = u'_';
    }
    // The extension is added after the replacing, which would turn its dot into "_": "v1.2" gives
    // "v1_2.vkscene".
    return name + u'.' + QLatin1String(fileExtension);
}

QString importDialogText(const QString &packageName, bool english)
{
    if (english) {
        return QStringLiteral("Scene from file: ") + packageName +
               QStringLiteral(". The background and custom targets will be copied to the app library. Existing "
                              "scenes will be kept.");
    }
    return QStringLiteral("Scena z pliku: ") + packageName +
           QStringLiteral(". Tło i własne cele zostaną skopiowane do biblioteki aplikacji. Istniejące sceny "
                          "pozostaną zachowane.");
}

QString importedText(const QString &stageName)
{
    return QStringLiteral("Dodano scenę „") + stageName +
           QStringLiteral("”. Wybierz ją w Moje stage lub z listy scenariuszy. Plik .vkscene możesz już przenieść "
                          "lub usunąć.");
}

QString exportedText(const QString &stageName, const QString &path)
{
    return QStringLiteral("Zapisano scenę „") + stageName + QStringLiteral("”: ") + path +
           QStringLiteral(". Ten plik możesz wysłać innej osobie.");
}

} // namespace velkor::scene_transfer
