/*
 * Draws three status pills and places them, an optional logo and four buttons by hand, without a
 * layout. Width decides everything: a resize or new statuses lead to arrange(), which asks each
 * pill and button for its size hint, picks one line or two, sets the bar's own height and then
 * gives out the geometry. A pill keeps its raw label and value and translates them when it
 * measures or paints, so a language change needs only a new measurement and repaint. Resizing a
 * pill makes it decide again whether its value is cut and needs a tool tip.
 */
#include "training_centre/training_centre_top_bar.h"

#include "l10n/app_language.h"
#include "l10n/native_status.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_theme.h"
#include "records/hud_button.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <cmath>

namespace velkor {

namespace {

// The pill's text column: after the icon, and with a margin before the right edge.
constexpr int pillTextLeft = 38;
constexpr int pillTextRight = 10;
// At this width the text column is 210 - 38 - 10 = 162 pixels, so a wider text gets an ellipsis.
constexpr int maximumPillWidth = 210;

QFont barFont(int pixels, QFont::Weight weight)
{
    // Sizes are in pixels because the text rows and boxes below have fixed pixel heights.
    QFont font(QString::fromLatin1(appFontFamily()));
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// The pills' widths in `room`: each keeps the width it asks for while all fit; otherwise the widest are cut to one
// common width, never below a width that still shows the icon and a few letters. Only a line of pills too short
// for them cuts them: beside the buttons the pills keep their whole texts and the buttons move to a line below.
std::array<int, 3> fittedPillWidths(std::array<int, 3> wanted, int room)
{
    constexpr int narrowestPill = 72;
    // The cap starts at the widest wish, so nothing is cut when everything fits. Example: 210, 120
    // and 100 in a room of 400 ask for 430; the cap drops to 180, giving 180 + 120 + 100 = 400,
    // and only the first pill shrinks.
    int cap = *std::max_element(wanted.begin(), wanted.end());
    const auto total = [&wanted](int limit) {
        int sum = 0;
        for (const int width : wanted)
            sum += std::min(width, limit);
        return sum;
    };
    // The loop also ends at 72 pixels, so the result can still be wider than a very small room.
    while (cap > narrowestPill && total(cap) > room)
        --cap;
    // A pill that asks for less than the cap keeps its width; this never widens one.
    for (int &width : wanted)
        width = std::min(width, cap);
    return wanted;
}

struct CalibrationPillLook {
    QString icon;
    QString value;
    QColor color;
};

// The value stays an untranslated literal here, because the pill compares raw values and
// translates only for display.
CalibrationPillLook calibrationPillLook(bool ready)
{
    if (ready)
        return {QStringLiteral("✔"), QStringLiteral("gotowa"), AppPalette::success};
    return {QStringLiteral("◎"), QStringLiteral("wymagana"), AppPalette::accent};
}

} // namespace

TrainingStatusPill::TrainingStatusPill(QString icon, QString label, QString value, QColor color, QWidget *parent)
    : QWidget(parent), m_icon(std::move(icon)), m_label(std::move(label)), m_value(std::move(value)), m_color(color)
{
    setFixedHeight(42);
    // The stored value is unchanged by a language switch, so setValue() would return early; size
    // hint, tool tip and picture are refreshed here instead. Passing this as context ends the
    // connection with the pill.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] {
        updateGeometry();
        refreshToolTip();
        update();
    });
    refreshToolTip();
}

QString TrainingStatusPill::labelText() const
{
    return localizedLiteral(m_label);
}

QString TrainingStatusPill::valueText() const
{
    return displayedNativeStatus(m_value);
}

void TrainingStatusPill::setValue(QString value)
{
    // Statuses are handed in repeatedly, so an equal one costs no new measurement or repaint.
    if (value == m_value)
        return;
    m_value = std::move(value);
    updateGeometry();
    refreshToolTip();
    update();
}

void TrainingStatusPill::setLook(QString icon, QColor color)
{
    m_icon = std::move(icon);
    m_color = color;
    update();
}

QSize TrainingStatusPill::sizeHint() const
{
    // The fonts must match those in paintEvent(), else the hint would reserve a different width
    // than the text takes. A widest text of 100 pixels gives 38 + 100 + 10 = 148.
    const int text = std::max(wholeTextWidth(barFont(10, QFont::Bold), labelText()),
                              wholeTextWidth(barFont(13, QFont::Bold), valueText()));
    return {std::min(maximumPillWidth, pillTextLeft + text + pillTextRight), 42};
}

int TrainingStatusPill::wholeTextWidth(const QFont &font, const QString &text) const
{
    // Whole pixels up from the text's exact width: the ellipsis cuts a text wider than its room by a fraction.
    return static_cast<int>(std::ceil(QFontMetricsF(font, this).horizontalAdvance(text)));
}

bool TrainingStatusPill::valueCut() const
{
    // Only the value counts here: a cut label alone brings no tool tip.
    return wholeTextWidth(barFont(13, QFont::Bold), valueText()) > textWidth();
}

int TrainingStatusPill::textWidth() const
{
    // Never negative, even for a pill squeezed below its 48 pixels of icon column and margin.
    return std::max(0, width() - pillTextLeft - pillTextRight);
}

void TrainingStatusPill::refreshToolTip()
{
    // A pill is never wider than 210 pixels: a longer status is cut there and shown whole on hover.
    setToolTip(valueCut() ? valueText() : QString());
}

void TrainingStatusPill::resizeEvent(QResizeEvent *)
{
    refreshToolTip();
}

void TrainingStatusPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QColor(255, 255, 255, 50));
    painter.setBrush(AppPalette::withAlpha(AppPalette::shade, 200));
    painter.drawRoundedRect(box, 8, 8);
    painter.setFont(barFont(16, QFont::Bold));
    painter.setPen(m_color);
    painter.drawText(QRectF(10, 0, 22, height()), Qt::AlignCenter, m_icon);
    const int textWidth = this->textWidth();
    const QFont labelFont = barFont(10, QFont::Bold);
    const QFont valueFont = barFont(13, QFont::Bold);
    painter.setFont(labelFont);
    painter.setPen(AppPalette::mutedText);
    painter.drawText(QRect(pillTextLeft, 5, textWidth, 14), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(labelFont, this).elidedText(labelText(), Qt::ElideRight, textWidth));
    painter.setFont(valueFont);
    painter.setPen(Qt::white);
    painter.drawText(QRect(pillTextLeft, 19, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(valueFont, this).elidedText(valueText(), Qt::ElideRight, textWidth));
}

TrainingCenterTopBar::TrainingCenterTopBar(Inputs inputs, QWidget *logo, QWidget *parent)
    : QWidget(parent),
      m_logo(logo),
      m_camera(new TrainingStatusPill(QStringLiteral("◉"), QStringLiteral("KAMERA"), inputs.cameraStatus,
                                      AppPalette::mutedText, this)),
      m_display(new TrainingStatusPill(QStringLiteral("▭"), QStringLiteral("EKRAN"), inputs.displayStatus,
                                       AppPalette::mutedText, this)),
      m_calibration(new TrainingStatusPill(calibrationPillLook(inputs.calibrationReady).icon,
                                           QStringLiteral("KALIBRACJA"),
                                           calibrationPillLook(inputs.calibrationReady).value,
                                           calibrationPillLook(inputs.calibrationReady).color, this))
{
    // The bar becomes the logo's parent and so deletes it; arrange() gives it its place.
    if (m_logo)
        m_logo->setParent(this);
    // The order is fixed: the header's button accessors read these slots by index, and arrange()
    // places them from left to right.
    m_buttons[0] = hudButton(QStringLiteral("☰"), QStringLiteral("PANEL"), inputs.onOpenPanel, this);
    m_buttons[1] = hudButton(QStringLiteral("⚒"), QStringLiteral("BUDOWANIE"), inputs.onOpenBuilder, this);
    m_buttons[2] = hudButton(QStringLiteral("◎"), QStringLiteral("KALIBRACJA"), inputs.onOpenCalibration, this);
    m_buttons[3] = hudButton(QStringLiteral("⟲"), QStringLiteral("HISTORIA"), inputs.onOpenHistory, this);
    setFixedHeight(78);
}

void TrainingCenterTopBar::setStatuses(const QString &cameraStatus, const QString &displayStatus,
                                       bool calibrationReady)
{
    // The values go in before arrange(), since its pill widths come from size hints measured on
    // the new texts.
    m_camera->setValue(cameraStatus);
    m_display->setValue(displayStatus);
    CalibrationPillLook calibration = calibrationPillLook(calibrationReady);
    m_calibration->setValue(std::move(calibration.value));
    m_calibration->setLook(std::move(calibration.icon), calibration.color);
    arrange(); // a longer status may want its pill wider
}

void TrainingCenterTopBar::resizeEvent(QResizeEvent *)
{
    arrange();
}

void TrainingCenterTopBar::arrange()
{
    // The bar follows the window's width; the centre gives it the full width.
    const int windowWidth = window() ? window()->width() : width();
    // The smaller of window and bar width counts, and the limit itself is not compact: 1039 is,
    // 1040 is not.
    m_compact = std::min(windowWidth, width()) < compactBelowWidth;
    m_camera->setVisible(!m_compact);
    m_display->setVisible(!m_compact);
    const int right = width() - 18;
    const std::array<int, 3> wantedPills{m_camera->sizeHint().width(), m_display->sizeHint().width(),
                                         m_calibration->sizeHint().width()};
    // Left margin, logo width and the gap after it: the pills start at 292.
    const int pillsLeft = 18 + 260 + 14;
    // Starts with the three gaps between the four buttons.
    int buttonsWidth = 3 * 8;
    for (const QPushButton *button : m_buttons)
        buttonsWidth += button->sizeHint().width();
    // Wide, the buttons follow the pills while the pills, cut down, leave them room; else they take a line of
    // their own below, as in the compact bar.
    const int roomBesideButtons = right - pillsLeft - 2 * 8 - 14 - buttonsWidth;
    std::array<int, 3> pills = wantedPills;
    const bool oneLine = !m_compact && pills[0] + pills[1] + pills[2] <= roomBesideButtons;
    const int barHeight = oneLine ? 78 : 116;
    // Changing the height can bring a resize event and so a nested arrange(). The line choice
    // doesn't depend on the height, so the nested run finds it already right and the recursion
    // ends.
    if (height() != barHeight)
        setFixedHeight(barHeight);
    if (oneLine) {
        const int top = (barHeight - 42) / 2;
        // Four pixels higher and eight taller than the pills, the logo shares their centre line.
        if (m_logo)
            m_logo->setGeometry(18, top - 4, 260, 50);
        int x = pillsLeft;
        for (int pill = 0; TrainingStatusPill *shown : {m_camera, m_display, m_calibration}) {
            shown->setGeometry(x, top, pills[pill], 42);
            x += pills[pill++] + 8;
        }
        // With the 8 pixels already added after the last pill this makes the 14 counted in
        // roomBesideButtons; the two must change together.
        x += 6;
        for (QPushButton *button : m_buttons) {
            const int w = button->sizeHint().width();
            button->setGeometry(x, top, w, 42);
            x += w + 8;
        }
        return;
    }
    // Centres two rows of 42 with a gap of 8: (116 - 92) / 2 = 12, which puts the buttons at 12 +
    // 50 = 62.
    const int top = (barHeight - 42 - 8 - 42) / 2;
    if (m_compact) {
        if (m_logo)
            m_logo->setGeometry(18, top - 4, 250, 50);
        const int pillLeft = 18 + 250 + 12;
        // The clamp keeps the width from going negative in a very narrow bar: at 400 the pill gets
        // 382 - 280 = 102, and below 298 it gets 0.
        m_calibration->setGeometry(pillLeft, top, std::clamp(right - pillLeft, 0, 210), 42);
    } else {
        if (m_logo)
            m_logo->setGeometry(18, top - 4, 260, 50);
        pills = fittedPillWidths(wantedPills, right - pillsLeft - 2 * 8);
        for (int pill = 0, x = pillsLeft; TrainingStatusPill *shown : {m_camera, m_display, m_calibration}) {
            shown->setGeometry(x, top, pills[pill], 42);
            x += pills[pill++] + 8;
        }
    }
    int x = 18;
    for (QPushButton *button : m_buttons) {
        const int w = button->sizeHint().width();
        button->setGeometry(x, top + 50, w, 42);
        x += w + 8;
    }
}

void TrainingCenterTopBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppPalette::withAlpha(AppPalette::themePage, 225));
    // The accent line sits on the last pixel row, so it follows the bar between its two heights.
    painter.fillRect(QRect(0, height() - 1, width(), 1), AppPalette::withAlpha(AppPalette::accent, 170));
}

} // namespace velkor
