#include "parking/parking_targets_painter.h"

#include "l10n/app_language.h"
#include "parking/parking_model.h"
#include "targets/target_materials.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

QPainterPath ellipseAt(QPointF centre, double width, double height)
{
    QPainterPath oval;
    oval.addEllipse(centre, width / 2, height / 2);
    return oval;
}

} // namespace

ParkingTargetsPainter::ParkingTargetsPainter(const ParkingModel &model, ParkingAssets assets, bool english)
    : m_model(&model), m_assets(std::move(assets)), m_english(english)
{
}

ParkingTargetsPainter::ParkingTargetsPainter(const ParkingModel &model, ParkingAssets assets)
    : ParkingTargetsPainter(model, std::move(assets), AppLanguage::selected().isEnglish())
{
}

void ParkingTargetsPainter::paint(QPainter &painter, QSizeF size)
{
    m_labels.clear();
    if (!m_model || size.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintOpponent(painter, size);
    paintPeople(painter, size);
    paintMarkers(painter);
    paintLeaves(painter, size);
    const std::vector<ArenaShot> &shots = m_model->shots();
    if (!shots.empty() && shots.back().noShoot) {
        drawLabel(painter, m_english ? QStringLiteral("NO-SHOOT  −10 pts") : QStringLiteral("NO-SHOOT  −10 pkt"),
                  QPointF(0.5 * size.width(), 0.22 * size.height()), QColor::fromRgba(0xFFFFBC76), 16);
    }
    painter.restore();
}

void ParkingTargetsPainter::paintOpponent(QPainter &painter, QSizeF size)
{
    const ParkingModel &model = *m_model;
    const double visibility = model.visibility();
    if (!(visibility > 0))
        return;
    const QRectF b = model.board(size);
    QColor shadow(Qt::black);
    shadow.setAlphaF(float(std::clamp(0.3 * visibility, 0.0, 1.0)));
    drawBlurredShape(painter,
                     ellipseAt(QPointF(b.center().x(), b.bottom() - 0.035 * b.height()), 0.5 * b.width(),
                               0.025 * b.height()),
                     {}, 4, shadow);
    if (b != m_opponentBoard) {
        m_opponent = StaticLayerPicture();
        m_opponentBoard = b;
    }
    painter.save();
    painter.setOpacity(painter.opacity() * std::min(visibility, 1.0));
    // The scaled picture's antialiased edges reach a pixel beyond the board.
    m_opponent.paint(painter, size, b.adjusted(-1, -1, 1, 1),
                     [this, b](QPainter &picture) { picture.drawImage(b, m_assets.opponent); });
    painter.restore();
    drawLabel(painter, QStringLiteral("PRZECIWNIK  •  +5"), QPointF(b.center().x(), b.top() - 8),
              QColor::fromRgba(0xFFFFC48A));
}

void ParkingTargetsPainter::paintPeople(QPainter &painter, QSizeF size)
{
    std::array<PedestrianPose, 3> poses = m_model->people(size);
    // Farther figures (feet higher up) first, so the nearer ones cover them.
    std::ranges::stable_sort(poses, {}, [](const PedestrianPose &pose) { return pose.rect.bottom(); });
    const QRectF scene(QPointF(), size);
    const QString text = m_english ? QStringLiteral("DO NOT SHOOT") : QStringLiteral("NIE STRZELAĆ");
    for (const PedestrianPose &pose : poses) {
        if (!pose.rect.intersects(scene))
            continue;
        const QRectF &rect = pose.rect;
        drawBlurredShape(painter,
                         ellipseAt(QPointF(rect.center().x(), rect.bottom() - 0.055 * rect.height()),
                                   0.65 * rect.width(), 0.025 * rect.height()),
                         {}, 5, QColor::fromRgba(0x66000000));
        WalkerFrames frames;
        frames.frame = pose.frame;
        frames.blend = pose.blend;
        frames.current = rect; // whole cells into the box, both frames
        frames.next = rect;
        frames.mirrored = pose.flip;
        frames.mirrorAxis = rect.center().x();
        m_walker.paint(painter, m_assets.walkers[std::size_t(pose.sprite)], frames);
        drawLabel(painter, text, QPointF(rect.center().x(), rect.top() - 5), QColor::fromRgba(0xFFE5C48B), 9);
    }
}

void ParkingTargetsPainter::paintMarkers(QPainter &painter)
{
    const ParkingModel &model = *m_model;
    painter.save();
    painter.setPen(Qt::NoPen);
    const double base = painter.opacity();
    for (const ShotMarker &marker : model.markers()) {
        painter.setOpacity(base * std::clamp(1 - (model.clock() - marker.at), 0.0, 1.0));
        painter.setBrush(QColor::fromRgba(marker.hit ? 0xFF7AE2C1 : 0xFFF0AF61));
        painter.drawEllipse(marker.point, 4, 4);
    }
    painter.restore();
}

void ParkingTargetsPainter::paintLeaves(QPainter &painter, QSizeF size)
{
    const double t = m_model->walkTime();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0x998C7650));
    for (int k = 0; k < 6; ++k) {
        double across = std::fmod(0.173 * k + 0.012 * t, 1.0);
        if (across < 0)
            across += 1;
        const double down = 0.9 + 0.009 * k + 0.007 * std::sin(0.7 * t + k);
        painter.save();
        painter.translate(across * size.width(), down * size.height());
        painter.rotate((0.6 * t + k) * 180 / M_PI);
        painter.drawEllipse(QRectF(-3, -1, 6, 2));
        painter.restore();
    }
    painter.restore();
}

void ParkingTargetsPainter::drawLabel(QPainter &painter, const QString &text, QPointF centre, QColor colour,
                                      int fontSize)
{
    label(painter, text, centre, colour, fontSize);
    m_labels << text;
}

void ParkingTargetsPainter::label(QPainter &painter, const QString &text, QPointF centre, QColor colour, int fontSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(fontSize);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    const QFontMetricsF metrics(font);
    const QSizeF textSize(metrics.horizontalAdvance(text), metrics.height());
    const QRectF plate(centre.x() - (textSize.width() + 16) / 2, centre.y() - (textSize.height() + 9) / 2,
                       textSize.width() + 16, textSize.height() + 9);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xD9132026));
    painter.drawRoundedRect(plate, 4, 4);
    painter.setFont(font);
    painter.setPen(colour);
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(QRectF(plate.topLeft() + QPointF(8, 4), textSize), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     text);
    painter.restore();
}

} // namespace velkor
