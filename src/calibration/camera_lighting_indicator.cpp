/*
 * Rates how much brightness headroom the camera picture leaves for the laser and shows the result
 * in a framed box with an icon and text lines. One function turns the calibration state, the
 * latest reading and the current time into a rating, and the widget's refresh copies that rating
 * to its labels. Refresh runs on calibration, lighting and language signals, when the box is
 * shown, and on a timer while it is visible, because a reading can go stale without any signal.
 */
#include "calibration/camera_lighting_indicator.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/number_format.h"
#include "platform/time_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velkor {

const QColor LightingRating::grey = AppPalette::hint;
const QColor LightingRating::red(244, 67, 54);
const QColor LightingRating::amber(255, 193, 7);
const QColor LightingRating::green(145, 220, 168);

namespace {

// The clipped limits are fractions of 1, so 0.05 means 5%. Both clipped limits and the shift limit
// count as reached at the exact value, while red95 must exceed its limit: 220 still passes.
constexpr double clippedTooMuch = 0.05;
constexpr double clippedSome = 0.01;
constexpr double red95Limit = 220;
constexpr double shiftLimit = 12;

// These texts stay in Polish here and are translated only when shown, so a language change needs
// no new constants.
const QString brightAdvice = QStringLiteral("Ogranicz światło padające na ekran lub zmniejsz jasność sceny.");
const QString unstableAdvice =
    QStringLiteral("Poczekaj na ustabilizowanie kamery i sprawdź zmienne źródła światła.");
const QString tooltipLiteral = QStringLiteral(
    "Pomiar projekcji widzianej przez kamerę, nie luksów w pokoju. Uwzględnia światło otoczenia, projekcję i "
    "automatykę kamery. Zielony oznacza zapas jasności w obecnym obrazie, nie gwarancję wykrycia strzałów. Sprawdź "
    "laser na jasnym i ciemnym tle.");

// The rating icons, drawn in a square of `size` in `color`.
QPixmap iconPixmap(LightingRating::Icon icon, const QColor &color, int size, qreal ratio)
{
    // The pixmap is allocated in device pixels but painted in logical ones: size 18 at ratio 2
    // gives 36 by 36 pixels, while the drawing below still works in an 18 by 18 square.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QFont font;
    font.setPixelSize(int(s * 0.7));
    font.setBold(true);
    painter.setFont(font);
    switch (icon) {
    case LightingRating::Icon::help:
        painter.setPen(QPen(color, s / 10));
        // The inset leaves room for half the pen width. At size 18 the ring starts at 1.44 and the
        // pen reaches 0.9 outwards, so the edge is not cut off.
        painter.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
        painter.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
        break;
    case LightingRating::Icon::warning: {
        QPainterPath triangle;
        triangle.moveTo(s / 2, s * 0.06);
        triangle.lineTo(s * 0.96, s * 0.92);
        triangle.lineTo(s * 0.04, s * 0.92);
        triangle.closeSubpath();
        painter.fillPath(triangle, color);
        painter.setPen(Qt::black);
        // The text box starts lower than the triangle's tip, which places the mark in the wider
        // part of the shape.
        painter.drawText(QRectF(0, s * 0.18, s, s * 0.74), Qt::AlignCenter, QStringLiteral("!"));
        break;
    }
    case LightingRating::Icon::check:
        painter.setPen(QPen(color, s / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(s * 0.15, s * 0.52), QPointF(s * 0.4, s * 0.76),
                                        QPointF(s * 0.86, s * 0.26)}));
        break;
    }
    return pixmap;
}

// The information mark beside the header: a ring with an "i".
QPixmap infoPixmap(const QColor &color, int size, qreal ratio)
{
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    painter.setPen(QPen(color, 1.4));
    painter.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
    // The dot and the stem are filled without an outline, since the ring's pen would make them
    // thicker.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(s / 2, s * 0.3), s * 0.07, s * 0.07);
    painter.drawRect(QRectF(s * 0.44, s * 0.42, s * 0.12, s * 0.34));
    return pixmap;
}

} // namespace

LightingRating LightingRating::of(bool hasMapping, bool calibrating, const std::optional<CameraLightingReading> &reading,
                                  std::int64_t nowMicroseconds)
{
    LightingRating rating;
    // The reading is tested for presence before its age is asked for. A running calibration
    // suppresses the rating even if the last reading is still fresh.
    rating.measuring = hasMapping && !calibrating && reading && reading->fresh(nowMicroseconds);
    if (!rating.measuring) {
        rating.color = grey;
        rating.icon = Icon::help;
        rating.status = hasMapping ? QStringLiteral("Brak aktualnego pomiaru")
                                   : QStringLiteral("Skalibruj obraz, aby rozpocząć pomiar");
        // Detail and advice stay unset here, which makes refresh hide both lines.
        return rating;
    }
    // Also true for every red case, because the red limit lies above this one; the choice of
    // advice below relies on that.
    const bool bright = reading->clippedFraction >= clippedSome || reading->red95 > red95Limit;
    const bool unstable = reading->shiftMax >= shiftLimit;
    // The first match wins, from most to least serious. A clipped fraction of 0.06 gives red; 0.03
    // gives amber, and so does 0.005 with red95 at 230. A picture that is both bright and unstable
    // gets the brightness status, and its instability shows only in the detail line.
    if (reading->clippedFraction >= clippedTooMuch) {
        rating.color = red;
        rating.icon = Icon::warning;
        rating.status = QStringLiteral("Za jasny obraz — mały zapas dla lasera");
    } else if (bright) {
        rating.color = amber;
        rating.icon = Icon::warning;
        rating.status = QStringLiteral("Jasne obszary — ograniczony zapas dla lasera");
    } else if (unstable) {
        rating.color = amber;
        rating.icon = Icon::warning;
        rating.status = QStringLiteral("Wahania jasności lub koloru");
    } else {
        rating.color = green;
        rating.icon = Icon::check;
        rating.status = QStringLiteral("Zapas jasności prawidłowy");
    }
    // Unlike the status and the advice, this line is translated while it is built, so it is right
    // only for the language of that moment. A fraction of 0.034 is shown as 3.4 percent.
    rating.detail = localizedLiteral(QStringLiteral("Bardzo jasne obszary")) + QStringLiteral(": ")
        + formatFixed(reading->clippedFraction * 100, 1) + QStringLiteral("% • ")
        + localizedLiteral(unstable ? QStringLiteral("obraz niestabilny") : QStringLiteral("małe wahania"));
    // Grey has already returned, so a colour other than green means bright, unstable or both.
    // Brightness advice takes precedence.
    if (rating.color != green)
        rating.advice = bright ? brightAdvice : unstableAdvice;
    return rating;
}

// An empty clock falls back to the system time. A supplied one must count in microseconds on the
// same scale as the readings, since it decides whether they are fresh.
CameraLightingIndicator::CameraLightingIndicator(CameraCalibration &calibration, Clock clock, QWidget *parent)
    : QFrame(parent), m_calibration(calibration), m_clock(clock ? std::move(clock) : Clock(currentMicrosecondsSinceEpoch))
{
    // The style sheet set in refresh selects the frame by this name, so the two must change
    // together.
    setObjectName(QStringLiteral("cameraLightingIndicator"));

    m_header = new TrText(QStringLiteral("OBRAZ KAMERY"), this);
    QFont headerFont = m_header->font();
    headerFont.setPixelSize(12);
    headerFont.setBold(true);
    m_header->setFont(headerFont);
    m_header->setStyleSheet(AppStyle::sheet(u"color: @softText; letter-spacing: 1px;"));

    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("lightingInfo"));
    m_info->setPixmap(infoPixmap(AppPalette::mutedText, 14, devicePixelRatioF()));

    m_icon = new QLabel(this);
    // Matches the pixmap size that refresh draws.
    m_icon->setFixedSize(18, 18);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_detail = new QLabel(this);
    m_detail->setWordWrap(true);
    m_advice = new QLabel(this);
    m_advice->setWordWrap(true);
    for (QLabel *line : {m_status, m_detail, m_advice}) {
        QFont font = line->font();
        font.setPixelSize(12);
        line->setFont(font);
    }
    m_detail->setStyleSheet(AppStyle::textColour(AppPalette::softText));
    m_advice->setStyleSheet(AppStyle::textColour(AppPalette::softText));

    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(m_header);
    header->addWidget(m_info);
    header->addStretch();
    auto *rating = new QHBoxLayout;
    rating->setSpacing(8);
    rating->addWidget(m_icon, 0, Qt::AlignTop);
    rating->addWidget(m_status, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    layout->addLayout(header);
    layout->addLayout(rating);
    layout->addWidget(m_detail);
    layout->addWidget(m_advice);

    // Only the interval is set here; showEvent starts the timer. The signals connected below also
    // refresh a hidden box.
    m_timer.setInterval(refreshIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CameraLightingIndicator::refresh);
    connect(&m_calibration.run(), &CalibrationRun::changed, this, &CameraLightingIndicator::refresh);
    connect(&m_calibration.diagnostics(), &CalibrationDiagnostics::lightingChanged, this, &CameraLightingIndicator::refresh);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &CameraLightingIndicator::refresh);
    // Must come after the labels are created, as refresh writes to them.
    refresh();
}

// The labels wrap, so the height depends on the width. It is computed for the preferred width,
// which lets the hint follow the lines now visible.
QSize CameraLightingIndicator::sizeHint() const
{
    const int width = QFrame::sizeHint().width();
    return {width, heightForWidth(width)};
}

void CameraLightingIndicator::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // While the box was hidden the timer stood still and the last reading may have expired, so the
    // rating is renewed at once instead of after the first interval.
    refresh();
    m_timer.start();
}

void CameraLightingIndicator::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    m_timer.stop();
}

void CameraLightingIndicator::refresh()
{
    // The whole rating is rebuilt each time, which also renews the already translated detail line
    // after a language change.
    m_rating = LightingRating::of(m_calibration.run().mapping().has_value(), m_calibration.run().calibrating(),
                                  m_calibration.diagnostics().lighting(), m_clock());
    QColor border = m_rating.color;
    border.setAlphaF(0.5);
    // Restyling re-polishes every child, so only when the colour changed (the timer refreshes every second).
    const QString boxStyle = AppStyle::sheet(u"#cameraLightingIndicator { background: @field;"
                                             " border: 1px solid rgba(%1, %2, %3, %4); border-radius: 8px; }")
                                 .arg(border.red())
                                 .arg(border.green())
                                 .arg(border.blue())
                                 .arg(border.alpha());
    if (styleSheet() != boxStyle)
        setStyleSheet(boxStyle);
    m_info->setToolTip(localizedLiteral(tooltipLiteral));
    m_icon->setPixmap(iconPixmap(m_rating.icon, m_rating.color, 18, devicePixelRatioF()));
    m_status->setText(localizedLiteral(m_rating.status));
    const QString statusStyle = QStringLiteral("color: %1;").arg(m_rating.color.name());
    // Compared first for the same reason as the box style: setting an equal style sheet would
    // still cost a restyle.
    if (m_status->styleSheet() != statusStyle)
        m_status->setStyleSheet(statusStyle);
    // A line without content is hidden, so it takes no space in the layout, and its text is
    // cleared so that nothing from an earlier rating remains.
    m_detail->setVisible(m_rating.detail.has_value());
    m_detail->setText(m_rating.detail.value_or(QString()));
    m_advice->setVisible(m_rating.advice.has_value());
    m_advice->setText(m_rating.advice ? localizedLiteral(*m_rating.advice) : QString());
}

} // namespace velkor
