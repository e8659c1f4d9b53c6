/*
 * Builds framed cards of one-line texts and numbered instructions, and derives their widths from
 * the window's width. The width is fixed in the constructor, so a card does not follow a window
 * resized later by itself. PanelMenuCard can take new rows afterwards through setRows, while
 * InstructionCard gets its lines once, at construction. MenuCardInfoRow keeps the untranslated
 * value and runs it through retranslate again when the value or the language changes.
 */
#include "home_panel/panel_menu_card.h"

#include "l10n/app_language.h"
#include "l10n/app_version.h"
#include "l10n/translated_literals.h"
#include "l10n/tr_text_view.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "records/records_card_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

constexpr int minimumCardWidth = 280;
constexpr int windowAllowance = 144;

TrText *oneLineText(const QString &literal, QWidget *parent)
{
    auto *text = new TrText(literal, parent);
    text->setOverflow(TextOverflow::ellipsis);
    text->setMaxLines(1);
    return text;
}

} // namespace

// The object name is copied into the `#name` selector during the call, so it has to be set before.
// The selector also keeps the background and border off the texts inside: QLabel is itself a
// QFrame, and a rule for the plain class would frame labels too.
void stylePanelCard(QFrame &card)
{
    card.setAttribute(Qt::WA_StyledBackground);
    card.setStyleSheet(QStringLiteral("#%1 { background: rgba(255, 255, 255, 14); border: 1px solid "
                                      "rgba(255, 255, 255, 34); border-radius: 12px; }")
                           .arg(card.objectName()));
}

PanelMenuCard::PanelMenuCard(double preferredWidth, const QString &title, QColor accent, QList<MenuCardRow> rows,
                             int windowWidth, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("panelMenuCard"));
    stylePanelCard(*this);
    setFixedWidth(widthFor(preferredWidth, windowWidth));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    m_title = oneLineText(title, this);
    m_title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: %1;").arg(accent.name()));
    column->addWidget(m_title);
    // Comes after the layout is installed and the title added, because setRows fetches that layout
    // and appends its lines below what is already there.
    setRows(rows);
}

// m_lines, m_labels and m_values keep equal lengths, and index i means the same line in the three
// of them. Adding or removing a line must touch all three.
void PanelMenuCard::setRows(const QList<MenuCardRow> &rows)
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Surplus lines go from the end: from four rows to two, index 3 goes first, then index 2. The
    // texts are children of the card, not of the line's layout, so they are deleted separately.
    // removeItem only detaches the line, which is why it is deleted afterwards.
    while (m_lines.size() > rows.size()) {
        QLayout *line = m_lines.takeLast();
        delete m_labels.takeLast();
        delete m_values.takeLast();
        column->removeItem(line);
        delete line;
    }
    while (m_lines.size() < rows.size()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(10);
        TrText *label = oneLineText({}, this);
        label->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
        auto *value = new ElidedLabel({}, this);
        value->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(label, 1);
        line->addWidget(value);
        column->addLayout(line);
        m_lines.append(line);
        m_labels.append(label);
        m_values.append(value);
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        m_labels.at(i)->setLiteral(rows.at(i).label);
        m_values.at(i)->setText(rows.at(i).value);
    }
}

int PanelMenuCard::widthFor(double preferredWidth, int windowWidth)
{
    // The minimum bounds the room the window offers, not the result. With a preferred width of
    // 345, a 1000 px window offers 856 and gives 345; a 400 px window offers 256, raised to 280,
    // and gives 280. A preferred width of 200 stays 200.
    const int available = std::max(minimumCardWidth, windowWidth - windowAllowance);
    return std::min(static_cast<int>(std::lround(preferredWidth)), available);
}

MenuCardInfoRow::MenuCardInfoRow(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent), m_valueLiteral(value), m_label(oneLineText(label, this)), m_value(new ElidedLabel({}, this))
{
    m_label->setStyleSheet(AppStyle::sheet(u"color: @mutedText; font-size: 12px;"));
    m_value->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 12px;"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    row->addWidget(m_label, 1);
    row->addWidget(m_value);
    retranslate();
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &MenuCardInfoRow::retranslate);
}

void MenuCardInfoRow::setValue(const QString &value)
{
    // Compares with the stored literal rather than the text on show, so the test works the same in
    // any language.
    if (value == m_valueLiteral)
        return;
    m_valueLiteral = value;
    retranslate();
}

void MenuCardInfoRow::retranslate()
{
    // The stored version literal reads "Wersja ..." in Polish only; the row shows the version of this build.
    const bool isVersion = m_valueLiteral == QStringLiteral("Wersja 1.0.5 (11)");
    m_value->setText(isVersion ? displayedAppVersion() : localizedLiteral(m_valueLiteral));
}

InstructionCard::InstructionCard(const QString &title, const QStringList &lines, int windowWidth, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("instructionCard"));
    stylePanelCard(*this);
    setFixedWidth(widthFor(windowWidth));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    m_title = oneLineText(title, this);
    m_title->setStyleSheet(AppStyle::sheet(u"font-weight: bold; font-size: 16px; color: @accent;"));
    column->addWidget(m_title);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(lineGap);
    // Matches the fixed width of the number labels, so that wrapped texts start at the same x in
    // every row, "9." and "10." alike.
    grid->setColumnMinimumWidth(0, 22);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < lines.size(); ++i) {
        auto *number = new QLabel(QString::number(i + 1) + QLatin1Char('.'), this);
        number->setFixedWidth(22);
        number->setStyleSheet(AppStyle::sheet(u"color: @accent; font-weight: bold;"));
        number->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto *text = new TrText(lines.at(i), this);
        text->setWordWrap(true);
        text->setStyleSheet(AppStyle::textColour(AppPalette::lightText));
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(number, i, 0, Qt::AlignTop);
        grid->addWidget(text, i, 1, Qt::AlignTop);
        m_numbers.append(number);
        m_lines.append(text);
    }
    column->addLayout(grid);
}

int InstructionCard::widthFor(int windowWidth)
{
    // A 500 px window gives 356, a 300 px one 280 and a 900 px one 520. The cast is needed because
    // preferredWidth is a double and std::clamp wants three arguments of one type.
    return std::clamp(windowWidth - windowAllowance, minimumCardWidth, static_cast<int>(preferredWidth));
}

QSize InstructionCard::sizeHint() const
{
    // The constructor's setFixedWidth has already resized the card, so width() is the final width
    // even before the card is first shown.
    return {width(), heightForWidth(width())};
}

} // namespace velkor
