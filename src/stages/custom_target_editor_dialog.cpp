/*
 * Lets the user draw scoring zones on a target's picture and set their rules, then hands back the
 * edited definition. The picture view turns mouse input into calls on the dialog's model and emits
 * edited(); the form's controls call the same model, and refresh() copies the model's state back
 * into the widgets. The picture is loaded after the dialog is built, and until its mask is there
 * the view shows a message and takes no drawing. save() emits the finished definition, which a
 * coroutine awaits as the dialog's answer, and a small prompts class offers that coroutine to
 * callers for as long as the overlay host exists.
 */
#include "stages/custom_target_editor_dialog.h"

#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/modal_dialog.h"
#include "stages/custom_target_prompts.h"
#include "stages/image_name_dialog.h"
#include "stages/target_zone_painter.h"
#include "targets/target_picture.h"
#include "training/dialog_parts.h"
#include "platform/widget_wheel_guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace velkor {

namespace {

constexpr QRgb pictureBackground = 0xFF16262E;
constexpr QRgb previewColour = 0xFF93D3C7;

// The order of each array is the order of the combo box items and of the literals below: item 1 of
// the shape box is the ellipse in both. A new value has to go into the array, its literals, the
// item loops of 3 and the clamps to 2 together.
const CustomZoneShape zoneShapes[] = {CustomZoneShape::rectangle, CustomZoneShape::ellipse, CustomZoneShape::polygon};
const CustomZoneRole zoneRoles[] = {CustomZoneRole::score, CustomZoneRole::noShoot, CustomZoneRole::obstacle};
const CustomHitAction hitActions[] = {CustomHitAction::inherit, CustomHitAction::hide, CustomHitAction::keep};

QStringList shapeLiterals()
{
    return {QStringLiteral("Prostokąt"), QStringLiteral("Elipsa / koło"), QStringLiteral("Wielokąt")};
}
QStringList roleLiterals()
{
    return {QStringLiteral("Punktowana"), QStringLiteral("No-shoot — kara"), QStringLiteral("Przeszkoda — blokuje strzał")};
}
QStringList actionLiterals()
{
    return {QStringLiteral("Według zasad sceny"), QStringLiteral("Ukryj tarczę"), QStringLiteral("Pozostaw tarczę")};
}

// Gives N, one past the last item, for a value that is not listed, so the arrays must name every
// value the model can hold.
template <typename T, std::size_t N>
int indexIn(const T (&values)[N], T value)
{
    return static_cast<int>(std::find(values, values + N, value) - values);
}

// A label for texts shown as written in both languages.
QLabel *plainLine(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

// Starts hidden; showError() brings it up when the model reports a fault in the field.
QLabel *fieldErrorLine(QWidget *parent)
{
    QLabel *label = plainLine(parent, QString());
    label->setStyleSheet(AppStyle::textColour(AppPalette::error));
    label->hide();
    return label;
}

// No value hides the line, so that it takes no room in the layout.
void showError(QLabel *line, const std::optional<QString> &text)
{
    line->setText(text.value_or(QString()));
    line->setVisible(text.has_value());
}

// Text such as "-" or "4-2" gets through, because a minus has to be typed before its digits. The
// content must therefore be handled as text and not taken for a number.
QLineEdit *pointsField(QWidget *parent, const QString &objectName)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    // Minus and digits only; the value is checked when it parses, and on save.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9]*")), field));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

} // namespace

// ---- the picture ------------------------------------------------------------------------------------------------

TargetZonePictureView::TargetZonePictureView(CustomTargetEditorModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("targetZonePicture"));
    setMinimumSize(200, 160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The image is only for painting. The geometry comes from the model's mask, so an image set
// without a mask is not shown.
void TargetZonePictureView::setPicture(QImage picture)
{
    m_picture = std::move(picture);
    update();
}

// The empty rectangle given without a mask is the sign for "not loaded": it switches paintEvent()
// to the message and makes mousePressEvent() refuse the press.
QRectF TargetZonePictureView::pictureBox() const
{
    const TargetAlphaMask *mask = m_model.mask();
    if (!mask)
        return {};
    return fittedPictureRect(QSizeF(mask->width(), mask->height()), QRectF(rect()), PictureFit::contain);
}

// Turns a widget position into fractions of the picture, which do not depend on the view's size.
// With the box at 100 and 400 wide, x = 300 gives 0.5. A drag may run past the edge: x = 600 would
// give 1.25 and is held at 1.0. An empty box is caught first, as it would divide by zero.
QPointF TargetZonePictureView::point(QPointF position) const
{
    const QRectF box = pictureBox();
    if (box.isEmpty())
        return {};
    return {std::clamp((position.x() - box.left()) / box.width(), 0.0, 1.0),
            std::clamp((position.y() - box.top()) / box.height(), 0.0, 1.0)};
}

void TargetZonePictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box = pictureBox();
    if (box.isEmpty()) {
        painter.fillRect(rect(), QColor::fromRgba(pictureBackground));
        // Without a picture the view tells a failed load from one still running by whether the
        // model holds an error.
        const std::optional<QString> &error = m_model.error();
        painter.setPen(error ? AppPalette::alert : QColor(Qt::white));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         error ? *error : QStringLiteral("Wczytywanie obrazu…"));
        return;
    }
    // Shows through the picture's transparent pixels, and fills the box while there is a mask but
    // no image.
    painter.fillRect(box, QColor::fromRgba(pictureBackground));
    if (!m_picture.isNull())
        painter.drawImage(box, m_picture);
    // Filled from the model on each paint, so the overlay has no state of its own that could fall
    // behind.
    TargetZonePainter overlay;
    overlay.zones = m_model.zones();
    overlay.selected = m_model.selectedZone();
    overlay.provisional = m_model.provisionalZone();
    overlay.polygon = m_model.polygon();
    // The overlay gets only a size, so the origin has to be moved to the picture's corner first.
    painter.translate(box.topLeft());
    overlay.paint(painter, box.size());
}

// The model hears of the press at once, before it is known whether a click or a drag follows. A
// press outside the picture leaves m_pressAt unset, so moving into the picture afterwards draws
// nothing.
void TargetZonePictureView::mousePressEvent(QMouseEvent *event)
{
    const QRectF box = pictureBox();
    if (event->button() != Qt::LeftButton || box.isEmpty() || !box.contains(event->position()))
        return;
    m_pressAt = event->position();
    m_dragging = false;
    m_model.press(point(event->position()));
    emit edited();
}

void TargetZonePictureView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton))
        return;
    if (!m_dragging) {
        // Small tremors still count as a click. With a start distance of 10, a move of 6 across
        // and 3 down adds up to 9 and is ignored; 6 and 4 starts the drag.
        if ((event->position() - *m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        // Begins at the pressed point and not at the present one, or the shape would start off by
        // the distance moved so far. The dragTo() below then carries it on to the pointer in the
        // same event.
        m_model.dragBegin(point(*m_pressAt));
    }
    m_model.dragTo(point(event->position()));
    emit edited();
}

void TargetZonePictureView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressAt)
        return;
    m_pressAt.reset();
    // dragEnd() answers a dragBegin(), so it is left out after a plain click, whose work was done
    // on the press.
    if (m_dragging) {
        m_dragging = false;
        m_model.dragEnd();
        emit edited();
    }
}

// ---- the dialog -------------------------------------------------------------------------------------------------

CustomTargetEditorDialog::CustomTargetEditorDialog(TargetTypeDefinition definition, QWidget *parent)
    : QFrame(parent), m_model(std::move(definition))
{
    setObjectName(QStringLiteral("customTargetEditorDialog"));
    dialog_parts::styleCard(*this);
    setFixedWidth(dialogWidth);
    // The order counts: build() makes the widgets the next two calls write to, and loadPicture()
    // comes last because a definition without an image calls refresh() straight away.
    build();
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &CustomTargetEditorDialog::refreshTexts);
    refreshTexts();
    refresh();
    loadPicture();
}

// Creates the controls once and connects them at the end. Most visibility and state is left to
// refresh() and most button and item texts to refreshTexts(), so that opening the dialog and
// changing it later follow the same path.
void CustomTargetEditorDialog::build()
{
    const auto literal = [this](const QString &text, QWidget *parent) {
        auto *label = new TrText(text, parent);
        label->setWordWrap(true);
        return label;
    };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(dialog_parts::title(QStringLiteral("Własna tarcza — strefy i reakcje"), this), 1);
    m_close = dialog_parts::textButton(this);
    m_close->setObjectName(QStringLiteral("customTargetClose"));
    m_close->setText(QStringLiteral("✕"));
    titleRow->addWidget(m_close);
    column->addLayout(titleRow);

    column->addWidget(literal(QStringLiteral("Nazwa własnej tarczy"), this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("customTargetName"));
    // Set ahead of the text, so a longer stored name is cut to the limit as it is filled in.
    m_name->setMaxLength(CustomTargetEditorModel::maxNameLength);
    // The one place where this field is filled: refresh() leaves it alone.
    m_name->setText(m_model.name());
    column->addWidget(m_name);

    auto *tools = new QHBoxLayout;
    m_shape = new QComboBox(this);
    installWheelGuard(m_shape);
    m_shape->setObjectName(QStringLiteral("zoneShapeChoice"));
    // Empty items hold the places; refreshTexts() sets their texts by index and adds none itself.
    for (int i = 0; i < 3; ++i)
        m_shape->addItem(QString());
    m_addZone = dialog_parts::primaryButton(this);
    m_redraw = dialog_parts::textButton(this);
    m_cancelDrawing = dialog_parts::textButton(this);
    m_closePolygon = dialog_parts::primaryButton(this);
    tools->addWidget(m_shape);
    tools->addWidget(m_addZone);
    tools->addWidget(m_redraw);
    tools->addWidget(m_cancelDrawing);
    tools->addWidget(m_closePolygon);
    tools->addStretch(1);
    column->addLayout(tools);

    m_hint = plainLine(this, QStringLiteral("customTargetHint"));
    m_hint->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    column->addWidget(m_hint);

    auto *sides = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    m_picture = new TargetZonePictureView(m_model, this);
    left->addWidget(m_picture, 1);
    m_preview = plainLine(this, QStringLiteral("customTargetPreview"));
    QFont bold = m_preview->font();
    bold.setBold(true);
    m_preview->setFont(bold);
    m_preview->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(previewColour).name()));
    left->addWidget(m_preview);
    sides->addLayout(left, 3);

    // Created without a parent; the scroll area takes it over in setWidget() below.
    auto *side = new QWidget;
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 8, 0);
    TrText *heading = literal(QStringLiteral("Strefy — pierwsza pasująca ma pierwszeństwo"), side);
    heading->setFont(bold);
    sideColumn->addWidget(heading);
    sideColumn->addWidget(dialog_parts::note(
        QStringLiteral("Wąskie strefy umieszczaj nad szerokimi. Przezroczyste piksele zawsze są poza tarczą."), side,
        true));
    // Stays empty here and keeps the rows' place between the note and the zone's fields;
    // rebuildRows() fills it.
    m_rowsColumn = new QVBoxLayout;
    m_rowsColumn->setSpacing(4);
    sideColumn->addLayout(m_rowsColumn);

    // One container for everything about the selected zone, so that refresh() can hide it whole
    // when none is selected.
    m_zoneFields = new QWidget(side);
    auto *fields = new QVBoxLayout(m_zoneFields);
    fields->setContentsMargins(0, 8, 0, 0);
    auto *divider = new QFrame(m_zoneFields);
    divider->setFrameShape(QFrame::HLine);
    fields->addWidget(divider);
    fields->addWidget(literal(QStringLiteral("Nazwa strefy"), m_zoneFields));
    m_zoneName = new QLineEdit(m_zoneFields);
    m_zoneName->setObjectName(QStringLiteral("zoneNameField"));
    m_zoneName->setMaxLength(CustomTargetEditorModel::maxZoneNameLength);
    fields->addWidget(m_zoneName);
    m_zoneNameError = fieldErrorLine(m_zoneFields);
    fields->addWidget(m_zoneNameError);
    fields->addWidget(literal(QStringLiteral("Rodzaj strefy"), m_zoneFields));
    m_role = new QComboBox(m_zoneFields);
    installWheelGuard(m_role);
    m_role->setObjectName(QStringLiteral("zoneRoleChoice"));
    for (int i = 0; i < 3; ++i)
        m_role->addItem(QString());
    fields->addWidget(m_role);
    // Label, field and error line in one block, hidden together for a zone that has no points.
    m_pointsBlock = new QWidget(m_zoneFields);
    auto *points = new QVBoxLayout(m_pointsBlock);
    points->setContentsMargins(0, 0, 0, 0);
    points->addWidget(literal(QStringLiteral("Punkty (−1000 do 1000)"), m_pointsBlock));
    m_zonePoints = pointsField(m_pointsBlock, QStringLiteral("zonePointsField"));
    points->addWidget(m_zonePoints);
    m_zonePointsError = fieldErrorLine(m_pointsBlock);
    points->addWidget(m_zonePointsError);
    fields->addWidget(m_pointsBlock);
    m_removeZone = dialog_parts::textButton(m_zoneFields);
    fields->addWidget(m_removeZone, 0, Qt::AlignLeft);
    sideColumn->addWidget(m_zoneFields);

    auto *rulesDivider = new QFrame(side);
    rulesDivider->setFrameShape(QFrame::HLine);
    sideColumn->addWidget(rulesDivider);
    m_outsideMiss = new QCheckBox(side);
    m_outsideMiss->setObjectName(QStringLiteral("outsideMissSwitch"));
    sideColumn->addWidget(m_outsideMiss);
    // Shown only while hits outside the zones score points; when they count as a miss there is no
    // number to enter.
    m_outsideBlock = new QWidget(side);
    auto *outside = new QVBoxLayout(m_outsideBlock);
    outside->setContentsMargins(0, 0, 0, 0);
    outside->addWidget(literal(QStringLiteral("Punkty poza strefami"), m_outsideBlock));
    m_outsidePoints = pointsField(m_outsideBlock, QStringLiteral("outsidePointsField"));
    outside->addWidget(m_outsidePoints);
    m_outsidePointsError = fieldErrorLine(m_outsideBlock);
    outside->addWidget(m_outsidePointsError);
    sideColumn->addWidget(m_outsideBlock);
    sideColumn->addWidget(literal(QStringLiteral("Po trafieniu tarczy"), side));
    m_action = new QComboBox(side);
    installWheelGuard(m_action);
    m_action->setObjectName(QStringLiteral("hitActionChoice"));
    for (int i = 0; i < 3; ++i)
        m_action->addItem(QString());
    sideColumn->addWidget(m_action);
    m_keepNote = dialog_parts::note(
        QStringLiteral("W sekwencji pozostawienie tarczy zatrzymuje przechodzenie do kolejnych celów."), side, true);
    sideColumn->addWidget(m_keepNote);
    // Takes turns with m_keepNote: a target that stays after a hit needs no count of hits to hide
    // it.
    m_hitsBlock = new QWidget(side);
    auto *hits = new QVBoxLayout(m_hitsBlock);
    hits->setContentsMargins(0, 0, 0, 0);
    hits->addWidget(literal(QStringLiteral("Liczba trafień potrzebna do ukrycia"), m_hitsBlock));
    m_hits = new QComboBox(m_hitsBlock);
    installWheelGuard(m_hits);
    m_hits->setObjectName(QStringLiteral("hitsChoice"));
    // Item 0 stands for one hit, so the handler adds 1 to the index and refresh() takes 1 off.
    for (int i = 1; i <= CustomTargetEditorModel::maxHits; ++i)
        m_hits->addItem(QString::number(i));
    hits->addWidget(m_hits);
    sideColumn->addWidget(m_hitsBlock);
    sideColumn->addStretch(1);

    // The dialog's height is fixed when it is shown, so the settings scroll where they need more
    // room than that.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("customTargetSide"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(side);
    sides->addWidget(scroll, 2);
    column->addLayout(sides, 1);

    m_error = plainLine(this, QStringLiteral("customTargetError"));
    m_error->setStyleSheet(AppStyle::textColour(AppPalette::alert));
    column->addWidget(m_error);

    auto *actionsRow = new QHBoxLayout;
    actionsRow->addStretch(1);
    m_cancel = dialog_parts::textButton(this);
    m_save = dialog_parts::primaryButton(this);
    actionsRow->addWidget(m_cancel);
    actionsRow->addWidget(m_save);
    column->addLayout(actionsRow);

    // Both buttons only emit cancelled(); the model is not asked, and what was edited is dropped.
    connect(m_close, &QPushButton::clicked, this, &CustomTargetEditorDialog::cancelled);
    connect(m_cancel, &QPushButton::clicked, this, &CustomTargetEditorDialog::cancelled);
    connect(m_save, &QPushButton::clicked, this, &CustomTargetEditorDialog::save);
    connect(m_picture, &TargetZonePictureView::edited, this, &CustomTargetEditorDialog::refresh);
    // textEdited fires for typing and not for setText(), so filling a field from code does not
    // come back here as input. This holds for the other text fields below as well.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setName(text); });
    // activated fires for the user's pick and not for setCurrentIndex(), so refresh() can set the
    // box without starting another round.
    connect(m_shape, &QComboBox::activated, this, [this](int index) {
        m_model.chooseShape(zoneShapes[std::clamp(index, 0, 2)]);
        refresh();
    });
    connect(m_addZone, &QPushButton::clicked, this, [this] {
        m_model.begin();
        refresh();
    });
    connect(m_redraw, &QPushButton::clicked, this, [this] {
        m_model.begin(true);
        refresh();
    });
    connect(m_cancelDrawing, &QPushButton::clicked, this, [this] {
        m_model.cancelDrawing();
        refresh();
    });
    connect(m_closePolygon, &QPushButton::clicked, this, [this] {
        m_model.closePolygon();
        refresh();
    });
    // The model gets the raw text even when it is not acceptable; refresh() then shows its error
    // line and brings the zone's row up to date.
    connect(m_zoneName, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_model.setZoneNameText(text);
        refresh();
    });
    connect(m_role, &QComboBox::activated, this, [this](int index) {
        m_model.setZoneRole(zoneRoles[std::clamp(index, 0, 2)]);
        refresh();
    });
    connect(m_zonePoints, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_model.setZonePointsText(text);
        refresh();
    });
    connect(m_removeZone, &QPushButton::clicked, this, [this] {
        m_model.removeSelectedZone();
        refresh();
    });
    // clicked and not toggled: setChecked() in refresh() emits toggled, which would feed the
    // program's own change back into the model.
    connect(m_outsideMiss, &QCheckBox::clicked, this, [this](bool on) {
        m_model.setOutsideMiss(on);
        refresh();
    });
    connect(m_outsidePoints, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_model.setOutsidePointsText(text);
        refresh();
    });
    connect(m_action, &QComboBox::activated, this, [this](int index) {
        m_model.setAction(hitActions[std::clamp(index, 0, 2)]);
        refresh();
    });
    connect(m_hits, &QComboBox::activated, this, [this](int index) {
        m_model.setHits(index + 1);
        refresh();
    });
}

void CustomTargetEditorDialog::loadPicture()
{
    const QString source = m_model.definition().imageSource.value_or(QString());
    // Loading may end after the dialog has been closed, so both outcomes test this pointer before
    // they touch a member.
    QPointer<CustomTargetEditorDialog> self(this);
    const auto failed = [self] {
        if (!self)
            return;
        self->m_model.pictureFailed();
        self->refresh();
    };
    // With no image there is nothing to wait for; the failure is reported at once, by the same
    // path as a failed load.
    if (source.isEmpty()) {
        failed();
        return;
    }
    // The mask is decoded once per picture for the whole program; the editor reads the cached one.
    TargetAlphaMask::load(source)
        .then(this,
              [self, source] {
                  if (!self)
                      return;
                  // The continuation gets no result handed over; it looks the mask up under the
                  // key it was loaded with. The mask gives the view its geometry, the image read
                  // next is what gets painted.
                  self->m_model.setMask(TargetAlphaMask::cache().find(source));
                  self->m_picture->setPicture(readTargetPicture(source));
                  self->refresh();
              })
        .onFailed(this, failed);
}

// Refuses while a shape is being drawn. refresh() disables the button for that time too, but the
// rule is kept here, where the saving happens.
void CustomTargetEditorDialog::save()
{
    if (m_model.drawing())
        return;
    // Read from the field once more, so the name saved is the one on screen.
    m_model.setName(m_name->text());
    // No value means the model turned the definition down; the refresh() below then shows its
    // error and the dialog stays open.
    const std::optional<TargetTypeDefinition> result = m_model.save();
    // Comes before the signal, because saved() is the dialog's answer and nothing should be done
    // to its widgets after that.
    refresh();
    if (result)
        emit saved(*result);
}

// Builds a row for a valid `index` and leaves it without a parent until rebuildRows() puts it into
// the layout. The index is fixed in the row's handlers and property, which works because moving or
// selecting a zone leads to new rows.
QWidget *CustomTargetEditorDialog::zoneRow(int index)
{
    const CustomTargetZone &zone = m_model.zones()[index];
    auto *row = new QFrame;
    row->setObjectName(QStringLiteral("zoneRow"));
    const bool chosen = index == m_model.selectedZone();
    row->setStyleSheet(chosen ? AppStyle::sheet(u"#zoneRow { background: @highlight/46; border-radius: 6px; }")
                              : QString());
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 4, 4, 4);
    auto *texts = new QVBoxLayout;
    QLabel *title = plainLine(row, QStringLiteral("zoneRowTitle"));
    title->setText(CustomTargetEditorModel::zoneTitle(index, zone));
    QLabel *subtitle = plainLine(row, QStringLiteral("zoneRowSubtitle"));
    subtitle->setText(CustomTargetEditorModel::zoneSubtitle(zone));
    subtitle->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    const AppLocalizations &catalogue = AppLocalizations::of();
    auto *up = new QToolButton(row);
    up->setObjectName(QStringLiteral("zoneUp"));
    up->setArrowType(Qt::UpArrow);
    up->setToolTip(catalogue.literal665());
    // The first zone cannot go up and the last cannot go down; a single zone has both arrows
    // disabled. The order matters, since the first zone that matches a hit wins.
    up->setEnabled(index > 0);
    auto *down = new QToolButton(row);
    down->setObjectName(QStringLiteral("zoneDown"));
    down->setArrowType(Qt::DownArrow);
    down->setToolTip(catalogue.literal666());
    down->setEnabled(index < m_model.zones().size() - 1);
    line->addWidget(up);
    line->addWidget(down);
    // Queued: the row that was clicked is rebuilt by the refresh.
    connect(up, &QToolButton::clicked, this, [this, index] {
        m_model.moveZoneUp(index);
        refresh();
    }, Qt::QueuedConnection);
    connect(down, &QToolButton::clicked, this, [this, index] {
        m_model.moveZoneDown(index);
        refresh();
    }, Qt::QueuedConnection);
    // Clicks on the two labels climb up to the row and reach eventFilter() there, while an enabled
    // arrow button keeps its own.
    row->installEventFilter(this);
    // This property is how eventFilter() knows a row and its zone.
    row->setProperty("zoneIndex", index);
    return row;
}

// Makes the rows anew only when what they show has changed. refresh() runs on every step of a
// drag, and replacing the widgets each time would be wasteful and could take a row away under the
// pointer.
void CustomTargetEditorDialog::rebuildRows()
{
    // The selection is part of the comparison, as it decides which row is tinted: going from zone
    // 0 to zone 1 changes the first line from "0" to "1" and forces new rows.
    QString shown = QString::number(m_model.selectedZone());
    for (int i = 0; i < m_model.zones().size(); ++i)
        shown += QLatin1Char('\n') + CustomTargetEditorModel::zoneTitle(i, m_model.zones()[i])
            + CustomTargetEditorModel::zoneSubtitle(m_model.zones()[i]);
    // `shown` holds at least the selected index and so is not empty, which is why clearing
    // m_rowsShown is enough to force a rebuild.
    if (shown == m_rowsShown)
        return;
    m_rowsShown = shown;
    // Out of the layout at once; deleted later, since a row's own button may be what asked for this.
    for (QWidget *row : std::as_const(m_rows)) {
        m_rowsColumn->removeWidget(row);
        // Until the deferred deletion the widget is still a child of the panel and would be
        // painted over the new rows.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (int i = 0; i < m_model.zones().size(); ++i) {
        QWidget *row = zoneRow(i);
        m_rowsColumn->addWidget(row);
        m_rows.append(row);
    }
}

bool CustomTargetEditorDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Taken out as a value here, because the row may be gone when the queued call runs. An
        // object without the property is not a row, and its event goes on to the base class.
        const QVariant index = watched->property("zoneIndex");
        if (index.isValid()) {
            // Queued: the row is rebuilt by the refresh.
            QMetaObject::invokeMethod(this, [this, zone = index.toInt()] {
                m_model.selectZone(zone);
                refresh();
            }, Qt::QueuedConnection);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// The way back from the model to the controls, run after nearly every input. It does not set
// itself off again, because the handlers listen to signals that Qt emits for the user's actions
// and not for these setters.
void CustomTargetEditorDialog::refresh()
{
    const CustomTargetEditorModel &model = m_model;
    m_shape->setCurrentIndex(indexIn(zoneShapes, model.shape()));
    m_addZone->setEnabled(model.canAddZone());
    m_redraw->setVisible(model.canRedraw());
    m_cancelDrawing->setVisible(model.drawing());
    // Visible for as long as a polygon is being drawn, but enabled only once the model says that
    // it can be closed.
    m_closePolygon->setVisible(model.drawingPolygon());
    m_closePolygon->setEnabled(model.canClosePolygon());
    m_hint->setText(model.hintText());
    m_preview->setText(model.previewText().value_or(QString()));
    m_preview->setVisible(model.previewText().has_value());
    m_error->setText(model.error().value_or(QString()));
    m_error->setVisible(model.error().has_value());
    m_save->setEnabled(!model.drawing());

    rebuildRows();
    const CustomTargetZone *zone = model.selected();
    // `zone` is null while nothing is selected; the hidden role box then keeps its last item.
    m_zoneFields->setVisible(zone != nullptr);
    // The text fields are written only when the model's fieldFill() has changed, not on each
    // refresh. Setting them after every key would throw the cursor to the end and could replace
    // half-typed input such as a lone minus.
    if (model.fieldFill() != m_fieldFillShown) {
        m_fieldFillShown = model.fieldFill();
        const QSignalBlocker blockName(m_zoneName);
        const QSignalBlocker blockPoints(m_zonePoints);
        const QSignalBlocker blockOutside(m_outsidePoints);
        m_zoneName->setText(model.zoneNameText());
        m_zonePoints->setText(model.zonePointsText());
        m_outsidePoints->setText(model.outsidePointsText());
    }
    if (zone)
        m_role->setCurrentIndex(indexIn(zoneRoles, zone->role));
    m_pointsBlock->setVisible(model.selectedZoneHasPoints());
    showError(m_zoneNameError, model.zoneNameError());
    showError(m_zonePointsError, model.zonePointsError());

    // No value for the outside points means a miss. With a value, even 0, the box is unchecked and
    // the field appears.
    m_outsideMiss->setChecked(!model.outsidePoints().has_value());
    m_outsideBlock->setVisible(model.outsidePoints().has_value());
    showError(m_outsidePointsError, model.outsidePointsError());
    m_action->setCurrentIndex(indexIn(hitActions, model.action()));
    const bool keep = model.action() == CustomHitAction::keep;
    m_keepNote->setVisible(keep);
    m_hitsBlock->setVisible(!keep);
    // Three hits select index 2, the item reading "3".
    m_hits->setCurrentIndex(model.hits() - 1);
    // The view reads zones and selection from the model while painting, so a change made through
    // the form shows only after a repaint.
    m_picture->update();
}

// Sets the texts that do not translate themselves, at the start and on each change of language.
// Items are renamed in place and not added again, which keeps the current choice of each box.
void CustomTargetEditorDialog::refreshTexts()
{
    const QStringList shapeTexts = shapeLiterals();
    const QStringList roleTexts = roleLiterals();
    const QStringList actionTexts = actionLiterals();
    for (int i = 0; i < 3; ++i) {
        m_shape->setItemText(i, localizedLiteral(shapeTexts[i]));
        m_role->setItemText(i, localizedLiteral(roleTexts[i]));
        m_action->setItemText(i, localizedLiteral(actionTexts[i]));
    }
    m_addZone->setText(localizedLiteral(QStringLiteral("DODAJ STREFĘ")));
    m_redraw->setText(localizedLiteral(QStringLiteral("NARYSUJ PONOWNIE")));
    m_cancelDrawing->setText(localizedLiteral(QStringLiteral("ANULUJ RYSOWANIE")));
    m_closePolygon->setText(localizedLiteral(QStringLiteral("ZAMKNIJ WIELOKĄT")));
    m_removeZone->setText(localizedLiteral(QStringLiteral("USUŃ STREFĘ")));
    m_outsideMiss->setText(localizedLiteral(QStringLiteral("Poza strefami licz pudło")));
    m_cancel->setText(localizedLiteral(QStringLiteral("ANULUJ")));
    m_save->setText(localizedLiteral(QStringLiteral("ZAPISZ JAKO WŁASNĄ TARCZĘ")));
    m_rowsShown.clear(); // the tooltips follow the language
    rebuildRows();
}

QCoro::Task<std::optional<TargetTypeDefinition>> showCustomTargetEditor(OverlayHost &host,
                                                                        const TargetTypeDefinition &definition)
{
    // The definition is copied into the dialog before the first wait, so the reference is not read
    // after that.
    auto *dialog = new CustomTargetEditorDialog(definition);
    // Nine tenths of the host, but at least 320: a host 800 high gives 720, one 300 high gives
    // 320.
    dialog->setFixedHeight(std::max(320, static_cast<int>(host.height() * 0.9)));
    ModalDialogOptions options;
    // saved() carries the definition that becomes the result; cancelled() ends the wait without
    // one.
    options.answerOn(&CustomTargetEditorDialog::saved);
    options.dismissOn(&CustomTargetEditorDialog::cancelled);
    // A click beside the editor would throw away every zone drawn: only the buttons and Escape close it.
    options.dismissOnScrimClick = false;
    co_return co_await askModal<TargetTypeDefinition>(host, dialog, options);
}

// ---- the prompts over the window's dialogs ------------------------------------------------------------------------

namespace {

// Holds the host through a QPointer and so does not keep it alive. A request made after the host
// has been destroyed answers with no value, the same as a dialog that was cancelled.
class OverlayCustomTargetPrompts final : public CustomTargetPrompts {
public:
    explicit OverlayCustomTargetPrompts(OverlayHost &host) : m_host(&host) {}

    QCoro::Task<std::optional<QString>> askImageName(LibraryImageKind kind, QString suggestion) override
    {
        if (!m_host)
            co_return std::nullopt;
        QCoro::Task<std::optional<QString>> answered = showImageNameDialog(*m_host, kind, suggestion);
        co_return co_await answered;
    }

    QCoro::Task<std::optional<TargetTypeDefinition>> editCustomTarget(TargetTypeDefinition type) override
    {
        if (!m_host)
            co_return std::nullopt;
        // `type` is this coroutine's own parameter and lives in its frame until it ends, so the
        // reference passed on stays valid during the wait.
        QCoro::Task<std::optional<TargetTypeDefinition>> edited = showCustomTargetEditor(*m_host, type);
        co_return co_await edited;
    }

private:
    QPointer<OverlayHost> m_host;
};

} // namespace

// The returned object may outlive `host`; its requests then answer with no value.
std::shared_ptr<CustomTargetPrompts> overlayCustomTargetPrompts(OverlayHost &host)
{
    return std::make_shared<OverlayCustomTargetPrompts>(host);
}

} // namespace velkor
