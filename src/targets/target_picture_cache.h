#pragma once

// Decoded target pictures kept for reuse, so that painting never decodes. A picture is read the first time it is
// asked for (an unreadable one is remembered as a null image) and kept until the cache is cleared or destroyed;
// pictures made from it (a tinted copy, a blurred shadow) are kept the same way under a key of their own.
// Used from the GUI thread only.

#include <QHash>
#include <QImage>
#include <QString>

#include <functional>

namespace velkor {

class TargetPictureCache {
public:
    // The picture at `source` ("assets/…" or a file path), premultiplied; null when it cannot be read.
    QImage picture(const QString &source);
    // Puts `picture` in place of whatever `source` holds (tests substitute pictures this way).
    void put(const QString &source, QImage picture);
    // The image stored under `key`, made by `make` the first time.
    QImage prepared(const QString &key, const std::function<QImage()> &make);
    void clear();
    int decodedCount() const { return m_decoded; }

    // The cache of painters given none of their own. It keeps what it decodes for the program's lifetime, so a
    // painter of user files (which may change on disk) should own its cache instead.
    static TargetPictureCache &shared();

private:
    QHash<QString, QImage> m_pictures;
    QHash<QString, QImage> m_prepared;
    int m_decoded = 0;
};

} // namespace velkor
