#pragma once

// What an own picture becomes in the library: the name proposed for the picked file, the new target type or
// background that points at the library's copy, the file filters of the pickers, and the texts of the name
// dialogs and of a failed copy. The flow itself (pick, name, copy, add, write) is the home screen's.

#include "platform/file_dialogs.h"
#include "targets/stage_background.h"
#include "targets/target_type_definition.h"

#include <QString>

namespace velkor {

enum class LibraryImageKind { target, background };

// The texts of the name dialog for one kind of picture. Title, label, hint and buttons are literals of the
// translation table; the notes are shown as written.
struct ImageNameDialogTexts {
    QString title;
    QString fieldLabel;
    QString fieldHint;
    QString note;         // under the field
    QString emptyNameNote; // in its place after a blank confirmation
};

namespace library_image {

inline constexpr int nameDialogWidth = 520;

// The picked file's name without its last extension, "_" and "-" runs turned into blanks, each word starting
// upper-case: "C:\Obrazy\club_range-2024.png" proposes "Club Range 2024". Nothing left proposes "Mój cel" or
// "Moje tło".
QString suggestName(LibraryImageKind kind, const QString &path);
inline QString suggestTargetName(const QString &path)
{
    return suggestName(LibraryImageKind::target, path);
}
inline QString suggestBackgroundName(const QString &path)
{
    return suggestName(LibraryImageKind::background, path);
}

// A new picture target type named `name` (trimmed) on the library copy at `copy`, without zone rules.
TargetTypeDefinition importedTargetType(const QString &name, const QString &copy);
// A new background named `name` (trimmed) on the library copy at `copy`.
StageBackground importedBackground(const QString &name, const QString &copy);

// The open-file dialog's one filter group: "Obrazy celów" or "Obrazy", of jpg, jpeg, png and webp files.
FileTypeGroup pickerFiles(LibraryImageKind kind);

ImageNameDialogTexts nameDialogTexts(LibraryImageKind kind);

// Any failure of the copy that is not a refusal of the picture itself.
QString copyFailedText();

} // namespace library_image
} // namespace velkor
