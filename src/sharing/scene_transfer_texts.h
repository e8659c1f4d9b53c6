#pragma once

// What the scene import and export say and suggest: the messages they report through (Polish in both languages,
// since they are composed around the user's names), the name an import proposes, whether a name is taken, and the
// file name an export suggests.

#include <QString>
#include <QStringList>

namespace velkor::scene_transfer {

inline constexpr auto fileExtension = "vkscene";
// The scene key under which a library stage's visual settings are stored.
QString sceneKey(const QString &stageName);

// The package's name while it is free, else the name with " (import 2)", " (import 3)", … until it is.
QString importProposal(const QString &packageName, const QStringList &stageNames);
// Some stage has this name in any letter case.
bool nameTaken(const QString &name, const QStringList &stageNames);

// The stage's name with every character that is not an ASCII letter or digit, a Polish letter, a space, an
// underscore or a hyphen replaced by "_", one for one, and ".vkscene" after it: a name with "/" or ":" could
// otherwise name a folder or a drive.
QString suggestedFileName(const QString &stageName);

// The import name dialog's text about the package, in the user's language.
QString importDialogText(const QString &packageName, bool english);
inline constexpr auto nameTakenText = "Ta nazwa już istnieje. Podaj inną.";

QString importedText(const QString &stageName);
inline constexpr auto importFailedText =
    "Nie udało się zaimportować sceny. Sprawdź plik i wolne miejsce na dysku. Biblioteka nie została zmieniona.";
inline constexpr auto importedStatus = "zaimportowano scenę";

inline constexpr auto preparingExportText = "Przygotowywanie paczki sceny…";
QString exportedText(const QString &stageName, const QString &path);
inline constexpr auto exportFailedText = "Nie udało się zapisać paczki. Sprawdź dostęp do obrazów i wybranego folderu.";

} // namespace velkor::scene_transfer
