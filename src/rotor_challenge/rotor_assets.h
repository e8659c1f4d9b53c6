#pragma once

// The rotor challenge's backdrop, the outdoor range picture. It is decoded once for the whole process; a failed
// decoding is forgotten, so the next request reads the asset again.

#include "platform/shared_load.h"

#include <QImage>
#include <QString>

#include <functional>

namespace velkor {

class RotorAssets {
public:
    static QString assetKey();
    // The shown failure text (a Polish literal).
    static QString failureText();

    // The process-wide backdrop, decoded by decodeBackdrop.
    static RotorAssets &shared();

    // A backdrop of its own, decoded by `decode` (tests count and fail decodings through it).
    explicit RotorAssets(std::function<QImage()> decode);

    // The loading that the rotor page waits for: started on the first request, shared by later ones.
    SharedLoad<QImage> &pictures() { return m_pictures; }

    // Reads the bundled picture and decodes its first frame; throws std::runtime_error carrying failureText()
    // when it is missing or cannot be decoded.
    static QImage decodeBackdrop();

private:
    SharedLoad<QImage> m_pictures;
};

} // namespace velkor
