/*
 * Shows whether the calibration reminder is on and passes on a request to change it. The
 * constructor builds the widgets once and setState fills them, both at the end of construction and
 * on every later change. A click does not alter the state here: it calls the callback, and the
 * card changes when its holder calls setState with the new value.
 */
#include "home_panel/auto_calibration_mode_card.h"

#include "home_panel/panel_menu_card.h"
#include "home_panel/settings_card_parts.h"
#include "l10n/tr_text_view.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/line_icon_painter.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velkor {

AutoCalibrationModeCard::AutoCalibrationModeCard(bool calibrationPromptEnabled,
                                                 std::function<void(bool enabled)> onSetAutoCalibrationEnabled,
                                                 QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("autoCalibrationModeCard"));
    // The sheet in place after this call is kept: the segment rules further down are appended to
    // styleSheet() instead of replacing it.
    stylePanelCard(*this);
    setFixedWidth(cardWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto *title = new TrText(QStringLiteral("Przypomnienie o kalibracji"), this);
    title->setStyleSheet(AppStyle::sheet(u"font-weight: bold; font-size: 16px; color: @accent;"));
    column->addWidget(title);

    const QColor ink = AppPalette::text;
    m_off = new TranslatedButton(QStringLiteral("Wyłączone"), line_icons::sliders(ink), {}, this);
    m_on = new TranslatedButton(QStringLiteral("Włączone"), line_icons::target(ink), {}, this);
    m_off->setObjectName(QStringLiteral("autoCalibrationOff"));
    m_on->setObjectName(QStringLiteral("autoCalibrationOn"));
    auto *row = new QHBoxLayout;
    // No gap between the segments, so that they read as one switch with rounded outer corners.
    row->setSpacing(0);
    for (TranslatedButton *segment : {m_off, m_on}) {
        segment->setCheckable(true);
        segment->setFixedHeight(38);
        segment->setIconSize(QSize(16, 16));
        // The selection shows the state the card was given: a click asks for the change, and the card handed the
        // new state shows it.
        connect(segment, &QPushButton::clicked, this, [this, segment] {
            // A checkable button flips itself when clicked, and this puts it back. With the
            // reminder on, a click on the off segment gives (false == true), so it is unchecked
            // again; a click on the on segment gives (true == true), so it stays checked.
            segment->setChecked((segment == m_on) == m_enabled);
        });
        row->addWidget(segment, 1);
    }
    // A selected segment is marked by its fill only.
    setStyleSheet(styleSheet() +
                  AppStyle::sheet(u" #autoCalibrationOff, #autoCalibrationOn { color: @text; background: transparent;"
                                  " border: 1px solid rgba(255,255,255,70); padding: 0 12px; }"
                                  " #autoCalibrationOff { border-top-left-radius: 8px;"
                                  " border-bottom-left-radius: 8px; }"
                                  " #autoCalibrationOn { border-top-right-radius: 8px;"
                                  " border-bottom-right-radius: 8px; border-left: none; }"
                                  " #autoCalibrationOff:checked, #autoCalibrationOn:checked { background: @accent;"
                                  " color: @onAccent; }"));
    column->addLayout(row);

    m_reminder = new MenuCardInfoRow(QStringLiteral("Przypomnienie"), {}, this);
    m_start = new MenuCardInfoRow(QStringLiteral("Start programu"), {}, this);
    column->addWidget(m_reminder);
    column->addWidget(m_start);
    // Has to come last, as setState uses both segments and both rows.
    setState(calibrationPromptEnabled, std::move(onSetAutoCalibrationEnabled));
}

void AutoCalibrationModeCard::setState(bool calibrationPromptEnabled,
                                       std::function<void(bool enabled)> onSetAutoCalibrationEnabled)
{
    m_enabled = calibrationPromptEnabled;
    // Stored before the actions are made, because `choose` looks at it to decide whether a segment
    // gets an action at all.
    m_onSetEnabled = std::move(onSetAutoCalibrationEnabled);
    // Only the segment that is not selected changes anything.
    const auto choose = [this](bool enabled) -> std::function<void()> {
        if (!m_onSetEnabled)
            return {};
        // Reads m_enabled at the time of the click, not the value it had when the action was made.
        return [this, enabled] {
            if (enabled != m_enabled) {
                // Calls a copy: the callback may lead back to setState, which replaces
                // m_onSetEnabled while the call is still running.
                if (const std::function<void(bool)> set = m_onSetEnabled)
                    set(enabled);
            }
        };
    };
    m_off->setAction(choose(false));
    m_on->setAction(choose(true));
    // setChecked does not emit clicked, so showing a state never calls the callback.
    m_off->setChecked(!m_enabled);
    m_on->setChecked(m_enabled);
    m_reminder->setValue(m_enabled ? QStringLiteral("włączone") : QStringLiteral("wyłączone"));
    m_start->setValue(m_enabled ? QStringLiteral("przypomni, gdy brak kalibracji") : QStringLiteral("bez przypomnienia"));
}

} // namespace velkor
