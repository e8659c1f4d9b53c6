/*
 * Supplies the data for bringing an own picture into the library, as a target or as a background.
 * A name is proposed from the picked path; once a name is settled, it and the source string of the
 * copied picture become a library record. The functions keep no state between calls, and the kind
 * only chooses between two sets of texts.
 */
#include "stages/library_image_import.h"

#include <QRegularExpression>
#include <QStringList>

namespace velkor::library_image {

// For a target, "C:\pics\dzik_lesny-2d.png" becomes "dzik_lesny-2d", then "dzik lesny 2d", and
// comes back as "Dzik Lesny 2d".
QString suggestName(LibraryImageKind kind, const QString &path)
{
    // Paths of either system: the picker answers with "/", a typed Windows path has "\".
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    QString base = path.mid(slash + 1);
    // A dot in first place starts a hidden file's name, not an extension.
    if (const qsizetype dot = base.lastIndexOf(QLatin1Char('.')); dot > 0)
        base.truncate(dot);
    static const QRegularExpression separators(QStringLiteral("[_-]+"));
    base = base.replace(separators, QStringLiteral(" ")).trimmed();
    // A file name made only of separators, such as "__.png", is empty by now and gets the default
    // name of its kind.
    if (base.isEmpty())
        return kind == LibraryImageKind::target ? QStringLiteral("Mój cel") : QStringLiteral("Moje tło");
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Skipping empty parts ensures that every word has a first character for the loop below to
    // change; the other letters keep their case.
    QStringList words = base.split(blanks, Qt::SkipEmptyParts);
    for (QString &word : words)
        word[0] = word[0].toUpper();
    return words.join(QLatin1Char(' '));
}

TargetTypeDefinition importedTargetType(const QString &name, const QString &copy)
{
    TargetTypeDefinition type;
    // Trimming here spares the caller from doing it, but a blank name is not rejected and must be
    // stopped earlier.
    type.name = name.trimmed();
    type.description = QStringLiteral("cel importowany z pliku");
    type.kind = TargetKind::customImage;
    type.dimensions = QStringLiteral("PNG/JPG/WebP / skala wg dystansu");
    type.scoringModel = QStringLiteral("hit / miss według obrysu obrazu");
    type.hitboxes = TargetTypeDefinition::defaultHitboxes();
    type.imageSource = copy;
    type.isAsset = false;
    // An imported type starts on the default hitboxes alone, with no custom rules.
    type.customRules.reset();
    return type;
}

StageBackground importedBackground(const QString &name, const QString &copy)
{
    StageBackground background;
    background.name = name.trimmed();
    background.description = QStringLiteral("tło importowane");
    background.source = copy;
    background.isAsset = false;
    return background;
}

FileTypeGroup pickerFiles(LibraryImageKind kind)
{
    return FileTypeGroup(kind == LibraryImageKind::target ? QStringLiteral("Obrazy celów") : QStringLiteral("Obrazy"),
                         {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp")});
}

ImageNameDialogTexts nameDialogTexts(LibraryImageKind kind)
{
    if (kind == LibraryImageKind::target) {
        // The texts are matched to the struct's fields by position, so both branches must keep the
        // same order.
        return {QStringLiteral("Nazwij wybrany cel"), QStringLiteral("Nazwa celu"), QStringLiteral("np. Dzik własny 2D"),
                QStringLiteral("Wybrany obraz zostanie dodany do biblioteki celów."),
                QStringLiteral("Podaj nazwę celu.")};
    }
    return {QStringLiteral("Nazwij wybrane tło"), QStringLiteral("Nazwa tła"), QStringLiteral("np. Strzelnica klubowa"),
            QStringLiteral("Wybrany obraz zostanie dodany do biblioteki teł."), QStringLiteral("Podaj nazwę tła.")};
}

QString copyFailedText()
{
    return QStringLiteral("Nie udało się skopiować obrazu do biblioteki aplikacji.");
}

} // namespace velkor::library_image
