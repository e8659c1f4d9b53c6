#pragma once

// The photograph of an indoor training bay that the photo-range scenes are drawn over. It is decoded once for the
// whole process and kept: every later visit to a photo scene finds it ready and skips the loading page.

#include "platform/shared_load.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <functional>

namespace velkor {

class IndoorRange {
public:
    // The backdrop's key in the asset bundle.
    static QString assetKey();

    // The process-wide backdrop, decoded by decodeBackdrop.
    static IndoorRange &shared();

    // A backdrop of its own, decoded by `decode` (tests count and fail decodings through it).
    explicit IndoorRange(std::function<QImage()> decode);

    // The decoded photograph. The first call starts the decoding (on a worker thread), later calls wait for that
    // same one; after a failed decoding the next call decodes again.
    QCoro::Task<QImage> load();

    // The photograph once a decoding has succeeded, else a null image; a failure later never clears it.
    QImage image() const;
    bool isDecoding() const { return m_decoding.isLoading(); }

    // Reads the bundled backdrop and decodes its first frame within the stage pictures' allocation limit; throws
    // std::runtime_error when it is missing or cannot be decoded.
    static QImage decodeBackdrop();

private:
    SharedLoad<QImage> m_decoding;
};

} // namespace velkor
