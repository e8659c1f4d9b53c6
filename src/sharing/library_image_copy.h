#pragma once

// Copying a picture the user picked into the image library: a new "image-…" folder under "library-images" holding
// the unchanged bytes as "image.img", so the library never depends on the picked file staying where it was.

#include <QString>

namespace velkor {

// The copied file. Throws FormatError with its user text for a picture that is too large or not acceptable, and
// file system errors as they are; a failed copy leaves no new folder behind.
QString copyImageFileToLibrary(const QString &file, const QString &storageFolder);

} // namespace velkor
