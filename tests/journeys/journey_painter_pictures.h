#pragma once

// Hand-made route pictures for the journey painter tests: a plain backdrop and floor in given colours, five cover
// pictures of 400 × 400 whose opaque 200 × 200 middle is red with a blue band over its lowest five rows (a picture
// drawn trimmed to its upper 94.5 % shows no blue), and the model tests' walker sheets. Drawn pictures are easy to tell
// apart by colour, and the model's hit test reads the very same pixels.

#include "journeys/journey_model.h"
#include "journeys/journey_test_pictures.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <vector>

namespace velkor::test {

inline constexpr QRgb painterCoverRed = 0xFFC83C28;
inline constexpr QRgb painterCoverBlue = 0xFF1E3CC8;

class JourneyPainterPictures : public PatrolModelPictures {
public:
    explicit JourneyPainterPictures(QRgb floor = 0xFF40A040, QRgb backdrop = 0xFF2050A0)
    {
        m_background = QImage(160, 90, QImage::Format_RGB32);
        m_background.fill(backdrop);
        m_floor = QImage(64, 64, QImage::Format_RGB32);
        m_floor.fill(floor);
        for (int picture = 0; picture < 5; ++picture) {
            QImage image(400, 400, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.fillRect(QRect(100, 100, 200, 195), QColor::fromRgba(painterCoverRed));
            painter.fillRect(QRect(100, 295, 200, 5), QColor::fromRgba(painterCoverBlue));
            m_covers.push_back(image);
        }
        for (int sheet = 0; sheet < journeyWalkerSheets; ++sheet)
            m_walkers.emplace_back(TestJourneyPictures::walkerSheet());
    }

    const QImage &backgroundPicture() const override { return m_background; }
    const QImage &floorPicture() const override { return m_floor; }
    const QImage &soilPicture() const override { return m_floor; }
    int coverCount() const override { return static_cast<int>(m_covers.size()); }
    const QImage &coverPicture(int cover) const override { return m_covers.at(std::size_t(cover)); }
    QRect coverBounds(int) const override { return {100, 100, 200, 200}; }
    double coverAspect(int) const override { return 1.0; }
    int coverAlpha(int cover, double u, double v) const override
    {
        if (!(u >= 0 && u < 1) || !(v >= 0 && v < 1))
            return 0;
        const QImage &image = m_covers.at(std::size_t(cover));
        const int x = std::min(100 + static_cast<int>(u * 200), 299);
        const int y = std::min(100 + static_cast<int>(v * 200), 299);
        return qAlpha(image.pixel(x, y));
    }
    int walkerCount() const override { return static_cast<int>(m_walkers.size()); }
    const CityAtlas &walkerAtlas(int sheet) const override { return m_walkers.at(std::size_t(sheet)); }

private:
    QImage m_background;
    QImage m_floor;
    std::vector<QImage> m_covers;
    std::vector<CityAtlas> m_walkers;
};

// The same pictures with a checkered floor and a banded backdrop, so that a floor that scrolls or a backdrop drawn
// out of place changes pixels.
class PatternedJourneyPictures : public JourneyPainterPictures {
public:
    PatternedJourneyPictures()
    {
        m_background = QImage(160, 90, QImage::Format_RGB32);
        for (int y = 0; y < m_background.height(); ++y)
            for (int x = 0; x < m_background.width(); ++x)
                m_background.setPixel(x, y, qRgb(40 + y, (x / 10) % 2 ? 90 : 150, 200 - y));
        m_floor = QImage(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < m_floor.height(); ++y)
            for (int x = 0; x < m_floor.width(); ++x)
                m_floor.setPixel(x, y, (x / 8 + y / 8) % 2 ? qRgb(200, 180, 90) : qRgb(40, 70, 60));
    }

    const QImage &backgroundPicture() const override { return m_background; }
    const QImage &floorPicture() const override { return m_floor; }

private:
    QImage m_background;
    QImage m_floor;
};

inline JourneyModel makePatternedJourney(JourneyKind kind, std::uint32_t seed)
{
    return JourneyModel(std::make_shared<PatternedJourneyPictures>(), kind, 1, PatrolSettings{}, std::mt19937(seed));
}

inline JourneyModel makePaintedJourney(JourneyKind kind, int variant, std::uint32_t seed,
                                       QRgb floor = 0xFF40A040, QRgb backdrop = 0xFF2050A0)
{
    return JourneyModel(std::make_shared<JourneyPainterPictures>(floor, backdrop), kind, variant, PatrolSettings{},
                        std::mt19937(seed));
}

// A transparent canvas of `size` for one painter's drawing.
inline QImage clearCanvas(QSizeF size)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace velkor::test
