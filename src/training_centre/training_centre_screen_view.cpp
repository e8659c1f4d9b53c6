/*
 * Shows the training centre page: a top bar, a header with the active scene and the filter chips,
 * and a scrolling grid that has cards only for the lines in view. New inputs go into the list
 * model, whose reset makes the screen drop its cards and shape the grid again, while its
 * dataChanged only refills cards that exist. Clicks on a card come back by catalogue key and leave
 * through the caller's actions. The grid knows its cards by row number, so they must be cleared
 * before it is shaped or placed for rows that mean other entries.
 */
#include "training_centre/training_centre_screen_view.h"

#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/app_theme.h"
#include "platform/message_bar_clearance.h"
#include "targets/displayed_stage_text.h"
#include "targets/stage_picture_source.h"
#include "targets/target_picture.h"
#include "training_centre/training_centre_pictures.h"
#include "training_centre/training_scenario_card.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace velkor {

namespace {

constexpr int sideSpace = 24;
// Used across and down alike: the card width, the distance between lines and the grid's height are
// all worked out with it and have to agree for the rows in view to be found.
constexpr int cardGap = 16;

QString amberButtonStyle()
{
    return AppStyle::sheet(u"QPushButton{background:@accent;color:@onAccentDeep;border-radius:6px;font-weight:900;"
                           "font-size:13px;border:none;padding:0 16px}");
}

} // namespace

// The card grid: as tall as all its rows, but with cards only for the rows the scroll view shows.
class CentreCardGrid : public QWidget {
public:
    using CardFactory = std::function<TrainingScenarioCard *(int row, QWidget *parent)>;

    CentreCardGrid(QScrollArea *scroll, CardFactory factory, QWidget *parent)
        : QWidget(parent), m_scroll(scroll), m_factory(std::move(factory))
    {
        // Scrolling moves the body around the grid, not the grid within the body, so moveEvent()
        // does not notice it.
        connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeCards(); });
    }

    // The row count must be the model's, because the card factory later asks the model for these
    // rows. At least one column is kept, as the column count is a divisor.
    void setShape(int rowCount, int columns)
    {
        m_rowCount = rowCount;
        m_columns = std::max(1, columns);
        // A new height can bring a resize event that places cards, so cards of outdated rows must
        // be gone before this.
        measure();
    }

    // Drops every card: the rows mean other entries now.
    void clearCards() { dropCards(std::exchange(m_cards, {})); }

    // Hiding a card that holds the focus moves the focus on, and the scroll area scrolls to the widget that gets
    // it; that scroll lands here again. A call made while the cards are being placed only asks the running one for
    // another pass, so the card list never changes under a loop that walks it.
    void placeCards()
    {
        if (m_placing) {
            m_placeAgain = true;
            return;
        }
        m_placing = true;
        do {
            // Reset before the pass and not after it, so that a request made during the pass is
            // still there for the loop's test.
            m_placeAgain = false;
            placeCardsOnce();
        } while (m_placeAgain);
        m_placing = false;
    }

    int columns() const { return m_columns; }
    const std::map<int, TrainingScenarioCard *> &cards() const { return m_cards; }

protected:
    // No cards are built while the grid is hidden, so they have to be placed when it appears.
    void showEvent(QShowEvent *) override { placeCards(); }
    // The header above can change height: the rows on screen change with the grid's place.
    void moveEvent(QMoveEvent *) override { placeCards(); }
    // Measuring may fix a new height and so cause a second resize event. The height follows from
    // the width, so that one finds it unchanged and the chain ends.
    void resizeEvent(QResizeEvent *) override
    {
        measure();
        placeCards();
    }

private:
    void placeCardsOnce()
    {
        if (m_rowCount == 0 || !isVisible()) {
            clearCards();
            return;
        }
        const QWidget *viewport = m_scroll->viewport();
        // The top edge of the view in the grid's coordinates: negative while the header is still
        // on screen, and growing as the page is scrolled down.
        const QPoint top = mapFrom(viewport, QPoint(0, 0));
        const double pitch = m_cardHeight + cardGap;
        // For a line pitch of 300, a view 900 high starting at 700 and three columns, the lines
        // are 2 to 5 and the rows 6 to 17, cut off at the last row. A grid wholly below the view
        // gives a last row below 0, so its cards are dropped and none are made.
        const int firstLine = std::max(0, int(std::floor(top.y() / pitch)));
        const int lastLine = int(std::floor((top.y() + viewport->height()) / pitch));
        const int first = firstLine * m_columns;
        const int last = std::min(m_rowCount - 1, (lastLine + 1) * m_columns - 1);
        std::map<int, TrainingScenarioCard *> gone;
        for (auto it = m_cards.begin(); it != m_cards.end();) {
            if (it->first < first || it->first > last) {
                gone.insert(*it);
                it = m_cards.erase(it);
            } else {
                ++it;
            }
        }
        dropCards(std::move(gone));
        for (int row = first; row <= last; ++row) {
            // A row that has no card yet gets a null entry, which the factory fills through this
            // reference. Cards that stay in view are reused and only moved.
            TrainingScenarioCard *&card = m_cards[row];
            if (!card)
                card = m_factory(row, this);
            const int line = row / m_columns;
            const int column = row % m_columns;
            card->setGeometry(int(column * (m_cardWidth + cardGap)), int(line * pitch), int(m_cardWidth),
                              int(m_cardHeight));
            // A child made under a parent that is already visible stays hidden until it is shown.
            card->show();
        }
    }

    // The cards are out of the list already. A card with the focus hands it to the scroll area first: the focus
    // would otherwise move to the next card, and the view would scroll to show it.
    void dropCards(std::map<int, TrainingScenarioCard *> cards)
    {
        // Hiding a card can scroll the view and call placeCards() again; with the flag set, that
        // call is only noted. The old value is put back because this also runs within a placing
        // pass, which must go on being marked as running.
        const bool wasPlacing = std::exchange(m_placing, true);
        const QWidget *focus = QApplication::focusWidget();
        for (const auto &[row, card] : cards) {
            if (focus && (focus == card || card->isAncestorOf(focus))) {
                m_scroll->setFocus(Qt::OtherFocusReason);
                focus = nullptr;
            }
        }
        for (const auto &[row, card] : cards) {
            card->hide();
            // Deleted later, as the click that led to this may come from a button of this very
            // card.
            card->deleteLater();
        }
        m_placing = wasPlacing;
    }

    // Card size from the grid's width; the grid is as tall as its lines of cards.
    void measure()
    {
        // Three columns in a width of 1000 leave (1000 - 32) / 3, about 322.7, for each card. The
        // lower limit keeps the size positive while the grid has hardly any width.
        m_cardWidth = std::max(1.0, (width() - (m_columns - 1) * cardGap) / double(m_columns));
        m_cardHeight = m_cardWidth / centreCardAspect(m_columns);
        // Rounded up: seven rows in three columns take three lines, and no rows take none.
        const int lines = (m_rowCount + m_columns - 1) / m_columns;
        const int height = lines == 0 ? 0 : int(lines * m_cardHeight + (lines - 1) * cardGap);
        // The maximum is what setFixedHeight() last set, while the actual height may still wait
        // for the layout.
        if (height != maximumHeight())
            setFixedHeight(height);
    }

    QScrollArea *m_scroll;
    CardFactory m_factory;
    // Keyed by model row and holding just the rows last placed. The cards are children of the
    // grid.
    std::map<int, TrainingScenarioCard *> m_cards;
    // Set while cards are placed or dropped, when a call of placeCards() may only leave its wish
    // in m_placeAgain.
    bool m_placing = false;
    bool m_placeAgain = false;
    int m_rowCount = 0;
    int m_columns = 1;
    double m_cardWidth = 1;
    double m_cardHeight = 1;
};

// The widgets are built first, then the model is connected, and the inputs come last: setInputs()
// writes to the top bar, the strip and the chips, and the model's signals reach into the grid.
TrainingCenterScreen::TrainingCenterScreen(Inputs inputs, Actions actions, QWidget *logo, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    // Qt then does not clear the area before painting, which works only because paintEvent()
    // begins by filling all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    TrainingCenterTopBar::Inputs barInputs{inputs.cameraStatus,      inputs.displayStatus,
                                           inputs.calibrationReady,  m_actions.onOpenPanel,
                                           m_actions.onOpenBuilder,  m_actions.onOpenCalibration,
                                           m_actions.onOpenHistory};
    m_topBar = new TrainingCenterTopBar(std::move(barInputs), logo, this);
    outer->addWidget(m_topBar);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The body takes the width of the view, and the grid works out its card size from that.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Shown at all times so that the body's width does not depend on its height. The card width
    // sets the grid's height, and a bar that came and went would change the width again.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The page's picture shows through the scrolling body.
    QPalette clear = m_scroll->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    m_scroll->setPalette(clear);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setPalette(clear);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);
    // The scrolling body ends above a message that stays, which would otherwise lie over the cards' buttons.
    followStayingMessages(this, [this] { endAboveMessage(); });

    // Made without a parent, as setWidget() below gives it to the scroll area.
    auto *body = new QWidget;
    body->setPalette(clear);
    body->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(sideSpace, 20, sideSpace, 30);
    column->setSpacing(14);

    auto *header = new QWidget(body);
    header->setMaximumWidth(980);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(12);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(14);
    auto *title = new QLabel(localizedLiteral(QStringLiteral("Centrum treningu")), header);
    title->setStyleSheet(QStringLiteral("color:white;font-size:30px;font-weight:900"));
    auto *version = new QLabel(inputs.versionText, header);
    version->setStyleSheet(AppStyle::sheet(u"color:@mutedText;font-size:13px"));
    m_intro = new QPushButton(QStringLiteral("▶  ") + localizedLiteral(QStringLiteral("Obejrzyj intro")), header);
    m_intro->setFlat(true);
    m_intro->setStyleSheet(AppStyle::sheet(u"QPushButton{color:@accent;font-weight:700;border:none}"
                                           "QPushButton:disabled{color:@disabledText}"));
    // Without an action the button stays in place but is greyed out. The cast is needed because
    // std::function converts to bool only explicitly.
    m_intro->setEnabled(static_cast<bool>(m_actions.replayIntro));
    connect(m_intro, &QPushButton::clicked, this, [this] {
        if (m_actions.replayIntro)
            m_actions.replayIntro();
    });
    titleLine->addWidget(title);
    titleLine->addWidget(version);
    titleLine->addWidget(m_intro);
    titleLine->addStretch(1);
    headerColumn->addLayout(titleLine);
    auto *lead = new QLabel(
        localizedLiteral(QStringLiteral("Wybierz scenę, poznaj zasady i rozpocznij trening przyciskiem START.")),
        header);
    lead->setWordWrap(true);
    lead->setStyleSheet(AppStyle::sheet(u"color:@softText;font-size:14px"));
    headerColumn->addWidget(lead);

    auto *strip = new QWidget(header);
    // The style sheet selects by this name, so the shade and the border fall on the strip and not
    // on the labels inside it.
    strip->setObjectName(QStringLiteral("activeScenarioStrip"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(AppStyle::sheet(u"#activeScenarioStrip{background:@shade/210;border-radius:8px;"
                                         "border:1px solid rgba(255,255,255,40)}"));
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(14, 10, 14, 10);
    stripRow->setSpacing(12);
    auto *stripIcon = new QLabel(QStringLiteral("☰"), strip);
    stripIcon->setStyleSheet(AppStyle::sheet(u"color:@accent;font-size:22px;border:none"));
    auto *stripTexts = new QVBoxLayout;
    stripTexts->setSpacing(2);
    auto *stripLabel = new QLabel(localizedLiteral(QStringLiteral("AKTYWNA SCENA")), strip);
    stripLabel->setStyleSheet(AppStyle::sheet(u"color:@mutedText;font-size:11px;font-weight:700;border:none"));
    m_stripName = new QLabel(strip);
    m_stripName->setStyleSheet(QStringLiteral("color:white;font-size:16px;font-weight:800;border:none"));
    // An explicit minimum replaces the label's own, which would otherwise let a long scene name
    // force the header wider.
    m_stripName->setMinimumWidth(40);
    stripTexts->addWidget(stripLabel);
    stripTexts->addWidget(m_stripName);
    m_stripOpen = new QPushButton(QStringLiteral("⏎  ") + localizedLiteral(QStringLiteral("OTWÓRZ SCENĘ")), strip);
    m_stripOpen->setFixedHeight(38);
    m_stripOpen->setStyleSheet(amberButtonStyle());
    // The index is read when the button is clicked, so it follows inputs that came after the
    // button was made.
    connect(m_stripOpen, &QPushButton::clicked, this, [this] {
        if (m_actions.onSelectStage)
            m_actions.onSelectStage(m_model.selectedIndex());
    });
    stripRow->addWidget(stripIcon);
    stripRow->addLayout(stripTexts, 1);
    stripRow->addWidget(m_stripOpen);
    headerColumn->addWidget(strip);

    m_chipRow = new QWidget(header);
    auto *chipLayout = new QHBoxLayout(m_chipRow);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->setSpacing(10);
    headerColumn->addWidget(m_chipRow);
    column->addWidget(header);

    m_empty = new QLabel(localizedLiteral(QStringLiteral("Brak scen w wybranej kategorii")), body);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(AppStyle::sheet(u"color:@mutedText;font-size:16px;font-weight:700"));
    m_empty->setMinimumHeight(160);
    column->addWidget(m_empty);

    // The grid calls this for rows within the count given to setShape(), which is why that count
    // has to match the model before cards are placed.
    m_grid = new CentreCardGrid(
        m_scroll,
        [this](int row, QWidget *parent) {
            // The card's actions find their entry by its key when they are used: the card outlives new inputs.
            const int key = m_model.entryAt(row).key;
            auto *card = new TrainingScenarioCard(
                cardContents(row), [this, key] { toggleReview(key); }, [this, key] { open(key); }, parent);
            card->setObjectName(centreCardIdentity(key));
            return card;
        },
        body);
    column->addWidget(m_grid);
    column->addStretch(1);
    m_scroll->setWidget(body);

    m_model.setFilter(centre_filter::favourites);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &TrainingCenterScreen::refresh);
    connect(&m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &first, const QModelIndex &last) { refreshRows(first.row(), last.row()); });
    setInputs(std::move(inputs));
    // The first inputs need not reset the model: if they lead to the same keys and labels it
    // started with, no reset signal comes, and the grid would be left without a shape.
    refresh();
}

// The picture is sought in order: the scene's own for a built-in entry, then the bundled one, then
// the stage background. Each is tried only while the picture is still null, and it may stay null
// at the end.
TrainingScenarioCard::Contents TrainingCenterScreen::cardContents(int row) const
{
    const QModelIndex index = m_model.index(row);
    const CentreEntry &entry = m_model.entryAt(row);
    TrainingScenarioCard::Contents contents;
    contents.name = index.data(TrainingCentreListModel::NameRole).toString();
    contents.description = index.data(TrainingCentreListModel::DescriptionRole).toString();
    contents.category = entry.stage.category;
    contents.figures = centreCardFigures(entry.stage, m_inputs.targetTypes);
    contents.reviewed = index.data(TrainingCentreListModel::ReviewedRole).toBool();
    contents.selected = index.data(TrainingCentreListModel::SelectedRole).toBool();
    if (entry.isBuiltIn() && m_actions.modulePicture)
        contents.picture = m_actions.modulePicture(entry.key, QSize());
    if (contents.picture.isNull()) {
        if (const std::optional<QString> source = centreCardPictureSource(entry))
            contents.picture = centreCardPicture(*source, true);
    }
    const int background = index.data(TrainingCentreListModel::BackgroundIndexRole).toInt();
    if (contents.picture.isNull() && background >= 0) {
        // The index is in range because the model clamped it against its own list, which
        // setInputs() copies from this one.
        const StageBackground &stageBackground = m_inputs.backgrounds[background];
        contents.picture = centreCardPicture(stageBackground.source, stageBackground.isAsset);
    }
    return contents;
}

TrainingCenterScreen::~TrainingCenterScreen() = default;

// A status change concerns the top bar alone, so neither the model nor the cards are touched.
void TrainingCenterScreen::setStatuses(const QString &cameraStatus, const QString &displayStatus,
                                       bool calibrationReady)
{
    if (cameraStatus == m_inputs.cameraStatus && displayStatus == m_inputs.displayStatus &&
        calibrationReady == m_inputs.calibrationReady)
        return;
    m_inputs.cameraStatus = cameraStatus;
    m_inputs.displayStatus = displayStatus;
    m_inputs.calibrationReady = calibrationReady;
    m_topBar->setStatuses(cameraStatus, displayStatus, calibrationReady);
}

void TrainingCenterScreen::setInputs(Inputs inputs)
{
    const QString cameraStatus = inputs.cameraStatus;
    const QString displayStatus = inputs.displayStatus;
    const bool calibrationReady = inputs.calibrationReady;
    // Must be in place before the model gets its inputs: the model's signals arrive during that
    // call and lead to cardContents(), which reads the target types and backgrounds from here.
    m_inputs = std::move(inputs);
    m_topBar->setStatuses(cameraStatus, displayStatus, calibrationReady);
    CentreListInputs listInputs;
    listInputs.library = centreLibrary(m_inputs.stages, m_inputs.fallbackStages);
    listInputs.backgrounds = m_inputs.backgrounds;
    listInputs.targetTypes = m_inputs.targetTypes;
    listInputs.reviewMarks = m_inputs.reviewMarks;
    listInputs.selectedStageIndex = m_inputs.selectedStageIndex;
    m_model.setInputs(std::move(listInputs));

    const QList<StageConfiguration> &library = m_model.inputs().library;
    // With an empty library there is nothing to index, and the strip's name and the page picture
    // stay as they were.
    if (!library.isEmpty()) {
        const StageConfiguration &active = library[m_model.selectedIndex()];
        m_stripName->setText(displayedStageName(active));
        if (!m_inputs.backgrounds.isEmpty()) {
            const StageBackground &background =
                m_inputs.backgrounds[std::clamp(active.backgroundIndex, 0, int(m_inputs.backgrounds.size() - 1))];
            const QImage picture = cachedStagePicture(background.source, background.isAsset);
            // Copies that share one image have the same key, so a backdrop that is handed out
            // again causes no repaint, and no pixels have to be compared.
            if (picture.cacheKey() != m_pageBackground.cacheKey()) {
                m_pageBackground = picture;
                update();
            }
        }
    }
    rebuildChips();
}

void TrainingCenterScreen::rebuildChips()
{
    // A chip carries its untranslated label as object name, so it can be compared with the model's
    // labels and filter whatever language its text is in.
    QStringList shown;
    for (const QPushButton *chip : std::as_const(m_chips))
        shown.append(chip->objectName());
    const bool rebuilt = shown != m_model.filterLabels();
    if (rebuilt) {
        // A chip can be the sender of the click that got here: it goes after the click is done.
        for (QPushButton *chip : std::as_const(m_chips)) {
            chip->hide();
            chip->deleteLater();
        }
        m_chips.clear();
        // The cast relies on the constructor having given the row a QHBoxLayout; adding a stretch
        // needs that type.
        auto *layout = static_cast<QHBoxLayout *>(m_chipRow->layout());
        // Taking an item hands it to the caller. Deleting it frees the layout's entry or the
        // stretch at the end, not the chip, which is deleted on its own above.
        while (QLayoutItem *item = layout->takeAt(0))
            delete item;
        for (const QString &label : m_model.filterLabels()) {
            auto *chip = new QPushButton(localizedLiteral(label), m_chipRow);
            chip->setObjectName(label);
            chip->setFixedHeight(38);
            chip->setCursor(Qt::PointingHandCursor);
            // The label is captured by value, since the loop's reference points into a list that
            // the model can replace later.
            connect(chip, &QPushButton::clicked, this, [this, label] { setFilter(label); });
            layout->addWidget(chip);
            m_chips.append(chip);
        }
        layout->addStretch(1);
    }
    // A style sheet is parsed and the chip polished again each time one is set: only a new choice sets them.
    if (!rebuilt && m_chipsStyledFor == m_model.filter())
        return;
    m_chipsStyledFor = m_model.filter();
    for (QPushButton *chip : std::as_const(m_chips)) {
        const bool selected = chip->objectName() == m_model.filter();
        chip->setProperty("selected", selected);
        chip->setStyleSheet(selected ? AppStyle::sheet(u"QPushButton{background:@accent;color:@onAccentDeep;"
                                                       "border:1px solid @accent;border-radius:19px;padding:0 14px;"
                                                       "font-weight:900;font-size:12px}")
                                     : AppStyle::sheet(u"QPushButton{background:@page/190;color:white;"
                                                       "border:1px solid rgba(255,255,255,60);border-radius:19px;"
                                                       "padding:0 14px;font-weight:900;font-size:12px}"));
    }
}

void TrainingCenterScreen::setFilter(const QString &label)
{
    // A changed filter resets the model, so the grid has been refreshed by the time the chips are
    // restyled. Choosing the current filter again changes neither.
    m_model.setFilter(label);
    rebuildChips();
}

int TrainingCenterScreen::gridColumns() const
{
    // Counted from the width of the whole screen, not of the grid, so it does not depend on the
    // layout inside the scroll area.
    return centreGridColumns(width());
}

void TrainingCenterScreen::refresh()
{
    // The rows mean other entries now: the old cards go and the grid takes its new shape before showing or
    // hiding it can place cards again.
    m_grid->clearCards();
    m_grid->setShape(m_model.rowCount(), gridColumns());
    const bool empty = m_model.rowCount() == 0;
    m_empty->setVisible(empty);
    m_grid->setVisible(!empty);
    // Showing the grid places cards only when it was hidden before; a grid that was already
    // visible gets no show event.
    m_grid->placeCards();
}

// Rows out of view have no card and are passed over; they take their contents from the model when
// they scroll in.
void TrainingCenterScreen::refreshRows(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        if (TrainingScenarioCard *card = cardForRow(row))
            card->setContents(cardContents(row));
    }
}

// A bottom margin on the outer layout shortens the scroll area. It is set only when it differs,
// which spares a new layout on resizes that do not change it.
void TrainingCenterScreen::endAboveMessage()
{
    const int reach = stayingMessageReach(this);
    if (layout()->contentsMargins().bottom() != reach)
        layout()->setContentsMargins(0, 0, 0, reach);
}

// The rows still mean the same entries here, so the cards are kept and only moved. They are placed
// explicitly because a new column count need not change the grid's height.
void TrainingCenterScreen::resizeEvent(QResizeEvent *)
{
    endAboveMessage();
    m_grid->setShape(m_model.rowCount(), gridColumns());
    m_grid->placeCards();
}

void TrainingCenterScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The layers go from back to front: plain colour, picture, shade, glow. The plain colour alone
    // shows through where there is no picture.
    painter.fillRect(rect(), AppPalette::themePage);
    if (!m_pageBackground.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(fittedPictureRect(m_pageBackground.size(), QRectF(rect()), PictureFit::cover),
                          m_pageBackground);
    }
    // The alpha rises from 200 at the top to 245 at the bottom, so the picture fades out downwards
    // behind the cards.
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, AppPalette::withAlpha(AppPalette::themePage, 200));
    shade.setColorAt(1, AppPalette::withAlpha(AppPalette::themePage, 245));
    painter.fillRect(rect(), shade);
    // On a page of 1000 x 800 the glow is centred at (850, 80) with a radius of 600, and it fades
    // to nothing at its edge.
    QRadialGradient glow(QPointF(width() * 0.85, height() * 0.1), std::max(width(), height()) * 0.6);
    glow.setColorAt(0, AppPalette::withAlpha(AppPalette::accent, 40));
    glow.setColorAt(1, AppPalette::withAlpha(AppPalette::accent, 0));
    painter.fillRect(rect(), glow);
}

// In row order, as the map is sorted by row, and without the rows that have no card at the moment.
QList<TrainingScenarioCard *> TrainingCenterScreen::builtCards() const
{
    QList<TrainingScenarioCard *> cards;
    for (const auto &[row, card] : m_grid->cards())
        cards.append(card);
    return cards;
}

// Gives nullptr for a row out of view, so callers have to test the result.
TrainingScenarioCard *TrainingCenterScreen::cardForRow(int row) const
{
    const auto found = m_grid->cards().find(row);
    return found == m_grid->cards().end() ? nullptr : found->second;
}

// The key is looked up anew because the rows may have changed since the card was made; an entry
// that is no longer visible is ignored. The mark itself changes on screen only when the caller
// sends new inputs.
void TrainingCenterScreen::toggleReview(int key)
{
    const int row = m_model.rowOfKey(key);
    if (row >= 0 && m_actions.onToggleReview)
        m_actions.onToggleReview(centreReviewKey(m_model.entryAt(row)));
}

// Negative keys are built-in scenes, while 0 and above are positions in the library, so 0 opens
// its first stage. Without the matching action nothing happens.
void TrainingCenterScreen::open(int key)
{
    if (key < 0) {
        if (m_actions.onOpenModule)
            m_actions.onOpenModule(key);
    } else if (m_actions.onSelectStage) {
        m_actions.onSelectStage(key);
    }
}

} // namespace velkor
