#pragma once

// Copying a picture the user picked into the image library: a new "image-…" folder under "library-images" holding
// the unchanged bytes as "image.img", so the library never depends on the picked file staying where it was. The
// folder is built under a temporary name and renamed into place once the picture is in it.

#include <QString>

namespace velkor {

// The copied file. Throws FormatError with its user text for a picture that is too large or not acceptable, and
// file system errors as they are; a failed copy leaves no new folder behind.
QString copyImageFileToLibrary(const QString &file, const QString &storageFolder);

// Removes what copies killed part way left under "<storageFolder>/library-images": folders still under their
// temporary name whose writer is gone, and image folders of earlier versions that hold no "image.img" and nothing
// else but a dead write's temporary. Each copy does it first; gives the number of folders removed.
int removeLeftoverLibraryImages(const QString &storageFolder);

} // namespace velkor
