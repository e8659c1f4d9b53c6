/*
 * Builds the modal card that explains the active stage and waits until it closes. showScenarioInfo
 * constructs the dialog, whose constructor does the assembly: it turns the stage into lists of
 * lines, hands them to two ScenarioInfoSection boxes and stacks these with a note in a fixed-width
 * column inside a scroll area. The labels are filled once, so the card is a snapshot of the stage
 * at opening. The column's width has to be set before the scroll area is measured, because the
 * height hint comes from wrapping the text at that width.
 */
#include "stage_view/scenario_info_dialog.h"

#include "home_model/scenario_briefing.h"
#include "home_panel/frosted_panel.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/line_icon_painter.h"
#include "platform/modal_dialog.h"
#include "targets/displayed_stage_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace velkor {

namespace {

constexpr int panelWidth = 560;
constexpr int panelMargin = 18;
constexpr int edgeMargin = 28;

const QString noteLiteral = QStringLiteral("Gotowe sceny są przykładami. Możesz je uruchomić od razu albo zmienić "
                                           "w zakładce BUDOWANIE i zapisać jako własny stage.");

// Plain text makes markup characters in a stage's own wording show as typed instead of being read
// as rich text. Word wrap ties the label's height to its width, which ColumnScrollArea::sizeHint
// counts on.
QLabel *textLine(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

// One line, cut with an ellipsis when the header is too narrow for it.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(QString text, QWidget *parent) : QLabel(parent), m_full(std::move(text))
    {
        // Ignoring the horizontal hint lets the layout squeeze the label below the width of its
        // text; otherwise a long name would push the header wider and resizeEvent would never get
        // a width to cut to.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(m_full);
        setText(m_full);
    }
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cuts from m_full and not from text(), so a label that grows again gets back the letters
        // it lost.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

// As high as its column wants to be; the dialog gives it less when the window is lower, and it scrolls.
class ColumnScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // QScrollArea limits its own hint to a multiple of the font height, which would make a long
    // briefing scroll even in a tall window. This hint asks for the column's full wrapped height
    // instead.
    QSize sizeHint() const override
    {
        const QWidget *column = widget();
        // Without a widget that has a layout there is nothing to wrap and measure, so the stock
        // hint stands.
        if (!column || !column->layout())
            return QScrollArea::sizeHint();
        column->ensurePolished(); // the lines' style sheets set their fonts, and so their wrapped heights
        // The dialog gives the column equal minimum and maximum widths, so the minimum is the
        // width its lines really wrap at.
        const int width = column->minimumWidth();
        // A few pixels over, so rounding in the wrapped lines never shows a scroll bar with nothing to scroll.
        return {width + 2 * frameWidth(), column->layout()->totalHeightForWidth(width) + 2 * frameWidth() + 4};
    }
};

class ScenarioInfoDialog : public QWidget {
public:
    ScenarioInfoDialog(const OverlayHost &host, const StageConfiguration &stage, const StageBackground &background,
                       const QList<TargetTypeDefinition> &targetTypes)
    {
        setObjectName(QStringLiteral("scenarioInfoDialog"));
        setAttribute(Qt::WA_TranslucentBackground);

        auto *inner = new QWidget;
        auto *icon = new QLabel(inner);
        icon->setPixmap(line_icons::help(AppPalette::accent).pixmap(24, 24));
        auto *title = new ElidedLabel(displayedStageName(stage), inner);
        title->setObjectName(QStringLiteral("scenarioInfoTitle"));
        title->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: 900;"));
        auto *close = new QToolButton(inner);
        close->setObjectName(QStringLiteral("scenarioInfoClose"));
        close->setIcon(line_icons::close(Qt::white));
        close->setIconSize({20, 20});
        close->setAutoRaise(true);
        close->setCursor(Qt::PointingHandCursor);
        close->setToolTip(localizedLiteral(QStringLiteral("Zamknij")));
        connect(close, &QToolButton::clicked, this, [this] { endModal(*this); });
        auto *header = new QHBoxLayout;
        header->setSpacing(10);
        header->addWidget(icon);
        header->addWidget(title, 1);
        header->addWidget(close);

        // With the constants above this is 560 - 32 - 4 - 14 = 510 px. The style sheet below makes
        // the scroll bar 8 px wide, so the 14 px held back cover it with 6 px to spare.
        const int columnWidth = panelWidth - 2 * 16 - 2 * (panelMargin - 16) - 14; // room for a scroll bar
        auto *column = new QWidget;
        column->setMinimumWidth(columnWidth);
        column->setMaximumWidth(columnWidth);
        auto *lines = new QVBoxLayout(column);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(12);
        auto *goal = new ScenarioInfoSection(QStringLiteral("Cel sceny"), scenarioTaskLines(stage),
                                             stage.instructions.isEmpty(), column);
        goal->setObjectName(QStringLiteral("scenarioInfoGoal"));
        auto *settings = new ScenarioInfoSection(QStringLiteral("Ustawienia"),
                                                 scenarioSettingsLines(stage, background, targetTypes), true, column);
        settings->setObjectName(QStringLiteral("scenarioInfoSettings"));
        // textLine shows its text as given, so the note is translated here, while the two sections
        // translate their own titles and lines.
        QLabel *note = textLine(localizedLiteral(noteLiteral), AppStyle::sheet(u"color: @paleText; font-size: 12px;"),
                                column);
        note->setObjectName(QStringLiteral("scenarioInfoNote"));
        lines->addWidget(goal);
        lines->addWidget(settings);
        lines->addWidget(note);

        auto *scroll = new ColumnScrollArea(inner);
        scroll->setFrameShape(QFrame::NoFrame);
        // Lets the scroll area stretch the column to the viewport's height; the equal width limits
        // still hold it at columnWidth, so no horizontal bar is needed.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // QScrollArea::setWidget turns on background filling for its widget, which would hide the
        // frosted panel, so the second selector clears it again. The child selectors stop at the
        // column and do not reach the labels inside the sections.
        scroll->setStyleSheet(QStringLiteral(
            "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
            "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
            "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 70); border-radius: 4px; min-height: 24px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
        // Comes after the column has its layout and lines: QScrollArea expects the layout to be in
        // place when it takes the widget over.
        scroll->setWidget(column);

        auto *layout = new QVBoxLayout(inner);
        layout->setContentsMargins(panelMargin - 16, panelMargin - 16, panelMargin - 16, panelMargin - 16);
        layout->setSpacing(14);
        layout->addLayout(header);
        // The stretch makes the scroll area take up spare height and give way first when the
        // maximum height is small, so the header stays in view.
        layout->addWidget(scroll, 1);

        auto *panel = new FrostedPanel(panelWidth, inner, this);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(panel);
        // A host 720 px high allows 720 - 56 = 664 px. Below 56 px the difference turns negative,
        // which Qt rejects as a size, hence the floor of 0.
        setMaximumSize(panelWidth, std::max(0, host.height() - 2 * edgeMargin));
    }
};

} // namespace

ScenarioInfoSection::ScenarioInfoSection(const QString &title, const QStringList &lines, bool translate,
                                         QWidget *parent)
    : QFrame(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    // Upper-cased after the translation, since the lookup needs the literal as it is written in
    // the code.
    QLabel *heading = textLine(localizedLiteral(title).toUpper(),
                               AppStyle::sheet(u"color: @accent; font-size: 12px; font-weight: 900;"), this);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    column->addWidget(heading);
    for (const QString &line : lines) {
        QLabel *shown = textLine(scenarioInfoLine(line, translate),
                                 AppStyle::sheet(u"color: @text; font-size: 14px;"), this);
        shown->setObjectName(QStringLiteral("sectionLine"));
        column->addWidget(shown);
    }
}

QString ScenarioInfoSection::shownTitle() const
{
    // The section stores no copy of its texts; the object names set in the constructor are the
    // only link to them, so they must match here and in shownLines.
    const auto *heading = findChild<QLabel *>(QStringLiteral("sectionTitle"));
    return heading ? heading->text() : QString();
}

QStringList ScenarioInfoSection::shownLines() const
{
    QStringList shown;
    // findChildren returns the children in the order they were created, which is the order of the
    // constructor's lines.
    for (const QLabel *line : findChildren<QLabel *>(QStringLiteral("sectionLine")))
        shown.append(line->text());
    return shown;
}

void ScenarioInfoSection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppPalette::withAlpha(AppPalette::hudEdge, 0x33), 1.0));
    painter.setBrush(AppPalette::withAlpha(AppPalette::stagePlate, 0x99));
    // The half-pixel inset centres the 1 px pen on whole pixels: a box 100 px wide is outlined
    // from 0.5 to 99.5, so the edge is neither blurred nor clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

QCoro::Task<> showScenarioInfo(OverlayHost &host, const StageConfiguration &stage, const StageBackground &background,
                               const QList<TargetTypeDefinition> &targetTypes)
{
    // The stage, background and target types are read while the dialog is constructed, before the
    // coroutine first suspends at co_await.
    auto *dialog = new ScenarioInfoDialog(host, stage, background, targetTypes);
    ModalDialogOptions options;
    options.scrimColor = Qt::transparent;
    co_await showModalUntilClosed(host, dialog, options);
}

} // namespace velkor
