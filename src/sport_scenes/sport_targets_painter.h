#pragma once

// The steel of the sport scenes, drawn from a sport model. Its four drawing operations are public because the
// drill, challenge and qualification painters draw their own plates, stands, bars and labels with them:
// - steel: a plate of any outline: a shadow moved by (2, 3), a diagonal gradient body (light, dark or gold),
//   45 fine scratches in one fixed pattern stretched to the plate's bounds, and a thin outline;
// - beam: a bar with flat ends: shadow, body and a highlight line;
// - foot: a stand's foot: a soft blurred shadow oval and a 6-pixel bar across the ground point;
// - text: a bold one-line label, centred on the point's x with its top edge at the point's y.
//
// The language of the lane and cover labels is read once, when the painter is made.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QString>

class QPainter;
class QPainterPath;

namespace velkor {

class SportModel;

class SportTargetsPainter {
public:
    static constexpr QRgb shadowColour = 0xFF2D3330;
    static constexpr QRgb labelColour = 0xFFEBD3A0;

    // Takes the application's language as it is now.
    explicit SportTargetsPainter(const SportModel &model);
    SportTargetsPainter(const SportModel &model, bool english);

    const SportModel &model() const { return m_model; }
    bool english() const { return m_english; }

    // "YOUR LANE" / "TWÓJ TOR", "OPPONENT" / "RYWAL", "BARRIER" / "PRZESŁONA".
    QString playerLaneLabel() const;
    QString rivalLaneLabel() const;
    QString coverLabel() const;

    void steel(QPainter &painter, const QPainterPath &path, bool dark = false, bool gold = false) const;
    static void beam(QPainter &painter, QPointF from, QPointF to, double width);
    void foot(QPainter &painter, QPointF point, double width);
    static void text(QPainter &painter, const QString &text, QPointF point, double size,
                     QColor color = QColor::fromRgba(labelColour));
    // Where text() draws `text` at `point` and `size`.
    static QRectF textArea(const QString &text, QPointF point, double size);

private:
    // The foot's blurred shadow oval for a foot `width` wide at `ratio` device pixels per pixel, blurred once and
    // kept: feet are drawn every frame in a few widths.
    const QImage &footShadow(double width, double ratio);

    struct StampKey {
        qint64 width; // quarter pixels
        qint64 ratio; // hundredths
        friend bool operator==(const StampKey &, const StampKey &) = default;
        friend size_t qHash(const StampKey &key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.width, key.ratio);
        }
    };

    const SportModel &m_model;
    bool m_english;
    QHash<StampKey, QImage> m_footShadows;
};

} // namespace velkor
