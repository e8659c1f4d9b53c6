#pragma once

// An in-memory picture source for the journey loaders: every bundled path a route asks for gets a small picture,
// made once per path so that its atlas or sprite can be traced back to it (QImage::cacheKey). Walker sheets are
// 4 × 4 cells of 16 × 32 with a figure in rows 2..29 of every cell; covers and props 40 × 40 with a transparent
// margin of 10 px; backdrops and floors plain opaque 8 × 8. Tests name paths that are missing, change one sheet
// before it is first decoded, or hold every decoding to keep a loading pending. Decoding runs on the loaders'
// worker threads, so the source locks itself.

#include "city_walk/city_assets.h"
#include "forest_patrol/patrol_assets.h"
#include "journeys/journey_assets.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace velkor::test {

inline const QStringList &journeyWalkerNames()
{
    static const QStringList names{
        QStringLiteral("opponent-male"),     QStringLiteral("opponent-female"),   QStringLiteral("port-worker"),
        QStringLiteral("port-builder"),      QStringLiteral("port-woman-worker"), QStringLiteral("night-woman-blue"),
        QStringLiteral("night-woman-red"),   QStringLiteral("event-worker-side"), QStringLiteral("event-city-side"),
        QStringLiteral("event-threat-side"), QStringLiteral("event-threat-woman-side")};
    return names;
}

// A walker sheet whose every cell holds a figure from row `top` to row `bottom` − 1 of 32, with the cells'
// top-left pixels at `cornerAlpha`.
inline QImage journeyTestSheet(int cornerAlpha = 0, int top = 2, int bottom = 30, QColor colour = QColor(180, 60, 40))
{
    QImage sheet(64, 128, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    {
        QPainter painter(&sheet);
        for (int frame = 0; frame < 16; ++frame) {
            const QPoint cell((frame % 4) * 16, (frame / 4) * 32);
            painter.fillRect(QRect(cell + QPoint(5, top), QSize(6, bottom - top)), colour);
        }
    }
    for (int frame = 0; frame < 16; ++frame)
        sheet.setPixel((frame % 4) * 16, (frame / 4) * 32, qPremultiply(qRgba(255, 255, 255, cornerAlpha)));
    return sheet;
}

inline QImage journeyTestCover()
{
    QImage cover(40, 40, QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::transparent);
    QPainter painter(&cover);
    painter.fillRect(QRect(10, 10, 20, 20), QColor(90, 90, 100));
    return cover;
}

class JourneyTestPictureSource {
public:
    JourneyTestPictureSource()
    {
        for (const QString &name : journeyWalkerNames())
            m_sheets.insert(JourneyAssets::actorPath(name));
        for (int sprite = 0; sprite < CityAssets::spriteCount; ++sprite)
            m_sheets.insert(CityAssets::sheetAsset(sprite));
        for (const QString &path : PatrolAssetPaths{}.walkerPaths)
            m_sheets.insert(path);
    }

    QImage decode(const QString &path)
    {
        std::unique_lock lock(m_mutex);
        m_released.wait(lock, [this] { return !m_held; });
        ++m_decodes[path];
        if (m_missing.contains(path))
            throw std::runtime_error("missing picture: " + path.toStdString());
        auto found = m_pictures.find(path);
        if (found == m_pictures.end())
            found = m_pictures.insert(path, make(path));
        return *found;
    }

    int decodes(const QString &path) const
    {
        const std::lock_guard lock(m_mutex);
        return m_decodes.value(path);
    }
    int totalDecodes() const
    {
        const std::lock_guard lock(m_mutex);
        int total = 0;
        for (const int count : m_decodes)
            total += count;
        return total;
    }
    void setMissing(const QString &path, bool missing = true)
    {
        const std::lock_guard lock(m_mutex);
        if (missing)
            m_missing.insert(path);
        else
            m_missing.remove(path);
    }
    // While held, every decoding waits (on its worker thread): the loading stays pending.
    void hold(bool held)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held = held;
        }
        m_released.notify_all();
    }
    // The picture served for `path` from now on (a decoded one stays as it was decoded).
    void setPicture(const QString &path, const QImage &picture)
    {
        const std::lock_guard lock(m_mutex);
        m_pictures.insert(path, picture);
    }
    // The path whose picture has `cacheKey`, or nothing.
    QString pathOf(qint64 cacheKey) const
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it) {
            if (it->cacheKey() == cacheKey)
                return it.key();
        }
        return {};
    }

private:
    QImage make(const QString &path) const
    {
        if (m_sheets.contains(path))
            return journeyTestSheet();
        if (path.contains(QLatin1String("backdrop")) || path.contains(QLatin1String("floor"))
            || path.contains(QLatin1String("soil")) || path.contains(QLatin1String("promenade"))) {
            QImage plain(8, 8, QImage::Format_ARGB32_Premultiplied);
            plain.fill(QColor(60, 70, 80));
            return plain;
        }
        return journeyTestCover();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = false;
    QSet<QString> m_sheets;
    QSet<QString> m_missing;
    QHash<QString, QImage> m_pictures;
    QHash<QString, int> m_decodes;
};

// A journey loader and its own city loader over one picture source.
struct JourneyTestLoaders {
    std::shared_ptr<JourneyTestPictureSource> source = std::make_shared<JourneyTestPictureSource>();
    CityAssetsLoader city{[source = source](const QString &path) { return source->decode(path); }};
    JourneyAssets journeys{[source = source](const QString &path) { return source->decode(path); }, &city};
};

} // namespace velkor::test
