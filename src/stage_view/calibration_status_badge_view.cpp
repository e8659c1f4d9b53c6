/*
 * Shows the calibration's state as a small rounded plate with an icon and a text. Signals from the
 * calibration run, its diagnostics and the language all lead to reread, which stores the state and
 * asks for a new layout and a repaint. Text, colour, icon and size are then worked out from that
 * stored state, so they agree with each other.
 */
#include "stage_view/calibration_status_badge_view.h"

#include "calibration/camera_calibration.h"
#include "l10n/app_language.h"
#include "l10n/native_status.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_theme.h"
#include "platform/line_icon_painter.h"

#include <QFontMetrics>
#include <QPainter>

namespace velkor {

namespace {

constexpr int badgeHeight = 42;
constexpr int badgeSidePadding = 12;
constexpr int iconSize = 18;
constexpr int iconGap = 8;

// Shared by sizeHint and paintEvent: the text must be measured in the font it is drawn in, or it
// would not fit its rectangle.
QFont badgeFont()
{
    QFont font(QString::fromLatin1(appFontFamily()));
    font.setPixelSize(12);
    font.setWeight(QFont::Black);
    return font;
}

const QString mappedTooltipLiteral =
    QStringLiteral("Odczyt ograniczony do obrysu ekranu. Aktywny filtr czerwonego impulsu.");

} // namespace

CalibrationBadgeState calibrationBadgeState(bool mappingActive, bool calibrating)
{
    // Without a mapping the state is missing even while a calibration runs.
    if (!mappingActive)
        return CalibrationBadgeState::missing;
    return calibrating ? CalibrationBadgeState::running : CalibrationBadgeState::ok;
}

QString calibrationBadgeLiteral(CalibrationBadgeState state)
{
    switch (state) {
    case CalibrationBadgeState::ok:
        return QStringLiteral("KALIBRACJA OK");
    case CalibrationBadgeState::running:
        return QStringLiteral("KALIBRACJA TRWA");
    case CalibrationBadgeState::missing:
        break;
    }
    return QStringLiteral("KALIBRACJA BRAK");
}

QColor calibrationBadgeColour(CalibrationBadgeState state)
{
    switch (state) {
    case CalibrationBadgeState::ok:
        return AppPalette::success;
    case CalibrationBadgeState::running:
        return AppPalette::attention;
    case CalibrationBadgeState::missing:
        break;
    }
    return QColor::fromRgba(0xFFE16A63);
}

// A calibration passed in must outlive the badge, since a language change also makes reread use
// it. The closing reread fills in the first state, as the signals only report later changes.
CalibrationStatusBadge::CalibrationStatusBadge(QWidget *parent, CameraCalibration *calibration)
    : QWidget(parent), m_calibration(calibration ? calibration : &CameraCalibration::instance())
{
    setObjectName(QStringLiteral("calibrationStatusBadge"));
    setFixedHeight(badgeHeight);
    connect(&m_calibration->run(), &CalibrationRun::changed, this, &CalibrationStatusBadge::reread);
    connect(&m_calibration->diagnostics(), &CalibrationDiagnostics::changed, this, &CalibrationStatusBadge::reread);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &CalibrationStatusBadge::reread);
    reread();
}

QString CalibrationStatusBadge::text() const
{
    return localizedLiteral(calibrationBadgeLiteral(m_state));
}

// A text 100 pixels wide gives 12 + 18 + 8 + 100 + 12 = 150. The sum has to match the rectangles
// in paintEvent.
QSize CalibrationStatusBadge::sizeHint() const
{
    const int textWidth = QFontMetrics(badgeFont()).horizontalAdvance(text());
    return {badgeSidePadding + iconSize + iconGap + textWidth + badgeSidePadding, badgeHeight};
}

void CalibrationStatusBadge::reread()
{
    const CalibrationRun &run = m_calibration->run();
    m_state = calibrationBadgeState(run.mapping().has_value(), run.calibrating());
    setToolTip(m_state == CalibrationBadgeState::missing ? displayedNativeStatus(run.status())
                                                          : localizedLiteral(mappedTooltipLiteral));
    // A new state or language can change the text's width, so the layout must ask for sizeHint
    // again before the repaint is enough.
    updateGeometry();
    update();
}

void CalibrationStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = calibrationBadgeColour(m_state);
    QColor border = colour;
    border.setAlphaF(0.55f);
    painter.setPen(QPen(border, 1.0));
    painter.setBrush(AppPalette::withAlpha(AppPalette::stagePlate, 0xBB));
    // The half-pixel inset puts the one-pixel border on pixel centres, which keeps it sharp and
    // inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

    const QIcon icon = m_state == CalibrationBadgeState::ok ? line_icons::target(colour) : line_icons::zoom(colour);
    const QRect iconRect(badgeSidePadding, (height() - iconSize) / 2, iconSize, iconSize);
    icon.paint(&painter, iconRect);
    painter.setFont(badgeFont());
    painter.setPen(colour);
    // QRect::right() is the last column inside, here 12 + 18 - 1 = 29, hence the + 1. The text
    // starts at 38, and a badge 150 wide leaves it 100.
    const QRect textRect(iconRect.right() + 1 + iconGap, 0, width() - iconRect.right() - 1 - iconGap - badgeSidePadding,
                         height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace velkor
