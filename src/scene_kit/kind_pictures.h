#pragma once

// The background pictures of a scene family, one per kind. Each is decoded once for the whole process (callers at
// the same time wait for the same decoding) and kept; a failed decoding is forgotten, so the next request decodes
// again. Kinds number their pictures: a kind's value is its index.

#include "platform/shared_load.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace velkor {

template <class Kind, std::size_t count>
class KindPictures {
public:
    // Pictures of `kinds`, each decoded by `decode`.
    KindPictures(const std::array<Kind, count> &kinds, std::function<QImage(Kind kind)> decode)
    {
        for (const Kind kind : kinds)
            m_pictures[static_cast<std::size_t>(kind)] =
                std::make_unique<SharedLoad<QImage>>([decode, kind] { return decode(kind); });
    }

    QCoro::Task<QImage> load(Kind kind) { return loading(kind).load(); }
    // The kind's picture once decoded, else a null image.
    QImage picture(Kind kind) const
    {
        const std::optional<QImage> &value = loading(kind).value();
        return value ? *value : QImage();
    }

private:
    SharedLoad<QImage> &loading(Kind kind) const { return *m_pictures[static_cast<std::size_t>(kind)]; }

    std::array<std::unique_ptr<SharedLoad<QImage>>, count> m_pictures;
};

// The bundled picture `asset`; throws std::runtime_error when it is missing or does not decode.
QImage decodeBundledPicture(const QString &asset);

} // namespace velkor
