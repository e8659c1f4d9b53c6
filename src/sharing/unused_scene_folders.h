#pragma once

// Folders of installed scene packages that no stage uses. An install completes its folder before the stage library
// that refers to it is written; a program killed in between leaves a complete "scene-…" folder that nothing will
// ever show. The sweep takes such a folder only when it is sure nothing may use it: the stage library file is
// there and read whole, neither it nor a copy of it kept aside ("<name>.bad-…") names the folder, and no install
// of this process made it (its stage may still be on its way to the file).

#include <QString>

namespace velkor {

// Tells the sweep that this process installed `folder`: it is kept whatever the library file holds.
void noteSceneFolderInstalled(const QString &folder);

// Removes the installed folders under "<storageFolder>/imported-scenes" that the stage library in `storageFolder`
// and its kept-aside copies do not name, in any letter case; gives the number removed. Removes nothing when the
// library file is missing, or when one of those files cannot be read whole or may name a folder in escaped letters
// or with a long s (which a disk that tells no case apart takes for an "s").
int removeUnusedSceneFolders(const QString &storageFolder);

} // namespace velkor
