/*
 * Builds the language switch and keeps it in step with two outside sources: the selected language
 * and the width of the window around it. A click only tells AppLanguage about the choice; the
 * title and the checked segment are set in refresh(), which runs on the notifier's changed signal.
 * The width is set when the card is shown and again on each resize of that window, seen through an
 * event filter.
 */
#include "l10n/language_settings_card.h"

#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "platform/app_style.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace velkor {

namespace {

QPushButton *segment(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumWidth(88);
    return button;
}

} // namespace

LanguageSettingsCard::LanguageSettingsCard(QWidget *parent)
    : QFrame(parent), m_title(new QLabel(this)),
      m_polish(segment(QStringLiteral("Polski"), QStringLiteral("languagePolish"), this)),
      m_english(segment(QStringLiteral("English"), QStringLiteral("languageEnglish"), this)),
      m_segments(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("languageSettingsCard"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(AppStyle::sheet(
        u"#languageSettingsCard { border: 1px solid rgba(255,255,255,40); border-radius: 10px; }"
        "#languagePolish, #languageEnglish { padding: 6px 14px; border: 1px solid rgba(255,255,255,70); }"
        "#languagePolish { border-top-left-radius: 8px; border-bottom-left-radius: 8px; }"
        "#languageEnglish { border-top-right-radius: 8px; border-bottom-right-radius: 8px; border-left: none; }"
        "#languagePolish:checked, #languageEnglish:checked { background: @accent; color: @onAccent; }"));

    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);

    m_segments->setExclusive(true);
    m_segments->addButton(m_polish);
    m_segments->addButton(m_english);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->addWidget(m_title, 1);
    // With no gap and no left border on the English segment, the two share a single line where
    // they meet.
    row->setSpacing(0);
    row->addWidget(m_polish);
    row->addWidget(m_english);

    // The signal is clicked, not toggled: setChecked() in refresh() emits toggled but not clicked,
    // so showing a language never chooses it again.
    connect(m_polish, &QPushButton::clicked, this, [] { AppLanguage::choose(QLocale(QLocale::Polish)); });
    connect(m_english, &QPushButton::clicked, this, [] { AppLanguage::choose(QLocale(QLocale::English)); });
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &LanguageSettingsCard::refresh);
    // The title has no text and neither segment is checked until this first call.
    refresh();
}

int LanguageSettingsCard::widthFor(int windowWidth)
{
    // A window of 500 gives 356, one of 1000 gives 856 and is cut to 520, and one narrower than
    // 144 gives 0 instead of a negative width.
    return std::max(0, std::min(windowWidth - 144, 520));
}

void LanguageSettingsCard::refresh()
{
    // The title names the language in itself, so it is chosen by the catalogue rather than by the table.
    const bool polish = !AppLocalizations::of().isEnglish();
    m_title->setText(polish ? QStringLiteral("Język") : QStringLiteral("Language"));
    (AppLanguage::selected().isPolish() ? m_polish : m_english)->setChecked(true);
}

void LanguageSettingsCard::showEvent(QShowEvent *event)
{
    // The window is looked up on each show, not in the constructor, because the card may be placed
    // in another window after it is built.
    QFrame::showEvent(event);
    followWindowWidth();
}

void LanguageSettingsCard::followWindowWidth()
{
    QWidget *top = window();
    // A card without a window around it would follow its own width and shrink by 144 with every
    // resize.
    if (top == this)
        return;
    if (top != m_watchedWindow) {
        // The QPointer turns null when the old window is destroyed, so the filter is taken off
        // only a window that still exists.
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        m_watchedWindow->installEventFilter(this);
    }
    setFixedWidth(widthFor(top->width()));
}

bool LanguageSettingsCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        setFixedWidth(widthFor(m_watchedWindow->width()));
    return QFrame::eventFilter(watched, event);
}

} // namespace velkor
