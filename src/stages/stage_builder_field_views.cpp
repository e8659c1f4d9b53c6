/*
 * Builds the form fields of the stage builder as Qt widgets that are made once and then refreshed
 * in place. Most constructors create the child widgets and then call the same setter that later
 * refreshes use. User input leaves through callbacks kept in members: a button or drop-down is
 * connected once, to the member rather than to its content, and a setter merely swaps what the
 * member holds. The parts that cost more or vary in shape, such as the background picture, the
 * details of a target type and the feature rows, are made again only when what they show has
 * changed.
 */
#include "stages/stage_builder_field_views.h"

#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_shell.h"
#include "platform/app_style.h"
#include "platform/line_icon_painter.h"
#include "platform/overlay_host.h"
#include "stages/stage_builder_rules.h"
#include "stages/stage_builder_texts.h"
#include "targets/active_target_view.h"
#include "targets/stage_background_image_view.h"
#include "targets/target_scoring_engine.h"
#include "targets/target_scoring_preview_panel.h"
#include "platform/widget_wheel_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace texts = stage_builder_texts;

namespace {


// With an `owner` the layout is installed on that widget. With a null one it belongs to nobody yet
// and has to be added to another layout, as the details card does with its column of facts. The
// margins are zero so that nested fields line up with their parent's edge.
QVBoxLayout *column(QWidget *owner, int spacing = 6)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// `literal` goes to TrText as it is, while the plain QLabel texts in these fields are passed
// through localizedLiteral() first.
TrText *mutedText(const QString &literal, QWidget *parent)
{
    auto *label = new TrText(literal, parent);
    label->setWordWrap(true);
    label->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    return label;
}

// Calls a copy of `action`: what the action changes may hand the field a new one while it runs.
template <typename... Args>
void callCopy(const std::function<void(Args...)> &action, Args... args)
{
    // Assigning to a std::function destroys the closure it held, captures included, so running the
    // member itself could pull them away in the middle of the call. An empty action is skipped,
    // where calling it would throw std::bad_function_call.
    if (const std::function<void(Args...)> call = action)
        call(args...);
}

// A press calls whatever `onPress` holds then: the field hands its button new actions in place.
QToolButton *stepButton(const QString &sign, const QString &tip, const std::function<void()> &onPress, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(sign);
    button->setToolTip(localizedLiteral(tip));
    button->setFixedSize(30, 30);
    button->setCursor(Qt::PointingHandCursor);
    // The lambda holds a reference to the caller's std::function, so that object has to live as
    // long as the button can be pressed. Callers pass a member of the field that owns the button,
    // not a temporary.
    QObject::connect(button, &QToolButton::clicked, button, [&onPress] { callCopy(onPress); });
    return button;
}

// `activated` comes only from the user's choice; a drop-down closed without one sends nothing. The choice goes to
// whatever `onChosen` holds then.
void fillChoice(QComboBox &box, const QStringList &options, int selectedIndex, const IndexCallback &onChosen)
{
    // Filling is left to showChoices(), which also serves later refreshes, while the wheel guard
    // and the connection below are set up once per box. Calling this again for the same box would
    // connect it twice and report each choice twice.
    showChoices(box, options, selectedIndex);
    installWheelGuard(&box);
    // `onChosen` is captured by reference, with the same lifetime rule as in stepButton(): it must
    // be a member of the widget that is, or owns, the box.
    QObject::connect(&box, &QComboBox::activated, &box, [&onChosen](int index) { callCopy(onChosen, index); });
}

// A press that steps by `delta`; nothing without a callback.
std::function<void()> stepBy(IndexCallback step, int delta)
{
    // The returned function is never empty, even around an empty `step`; the check happens at the
    // press. What is passed on is the difference and not a new value: stepBy(onChange, -1) ends in
    // onChange(-1), so the field needs no idea of ranges or limits.
    return [step = std::move(step), delta] {
        if (step)
            step(delta);
    };
}

} // namespace

// Brings the drop-down to the given entries and selection with as few changes as possible. Setting
// the index from code does not emit QComboBox::activated, so a refresh is not reported as a choice
// of the user.
void showChoices(QComboBox &box, const QStringList &options, int selectedIndex)
{
    // The sizes are compared first, so itemText() is only asked for rows that exist. [A, B]
    // against [A, C] stops at i = 1 and refills the box; equal lists leave the entries alone.
    bool same = box.count() == options.size();
    for (int i = 0; same && i < options.size(); ++i)
        same = box.itemText(i) == options.at(i);
    if (!same) {
        box.clear();
        box.addItems(options);
    }
    // An empty list has no entry to select, so the index is not clamped and the cleared box stays
    // without a current one.
    if (!options.isEmpty()) {
        const int index = clampedListIndex(selectedIndex, options.size());
        if (box.currentIndex() != index)
            box.setCurrentIndex(index);
    }
}

// ---- FieldLabel ---------------------------------------------------------------------------------------------------

FieldLabel::FieldLabel(const QString &caption, QWidget *parent) : QWidget(parent), m_label(new TrText(caption, this))
{
    QFont font = m_label->font();
    font.setBold(true);
    // Relative to the font the label came with: 10 pt becomes 9 pt.
    font.setPointSizeF(font.pointSizeF() * 0.9);
    m_label->setFont(font);
    m_label->setStyleSheet(AppStyle::textColour(AppPalette::accent));
    column(this)->addWidget(m_label);
}

QString FieldLabel::text() const
{
    return m_label->text();
}

void FieldLabel::setCaption(const QString &caption)
{
    // The cast relies on the constructor having created m_label as a TrText; giving the member a
    // label of another class would make it invalid.
    static_cast<TrText *>(m_label)->setLiteral(caption);
}

// ---- StepperPreviewField ----------------------------------------------------------------------------------------------

StepperPreviewField::StepperPreviewField(const QString &label, const QString &value, std::function<void()> decrease,
                                         std::function<void()> increase, QWidget *parent)
    : QWidget(parent), m_label(new TrText(label, this)), m_value(new QLabel(this)),
      m_decrease(stepButton(QStringLiteral("−"), QStringLiteral("Zmniejsz"), m_onDecrease, this)),
      m_increase(stepButton(QStringLiteral("+"), QStringLiteral("Zwiększ"), m_onIncrease, this)),
      m_onDecrease(std::move(decrease)), m_onIncrease(std::move(increase))
{
    m_label->setOverflow(TextOverflow::ellipsis);
    m_label->setMaxLines(1);
    // Ignored takes the text's own width out of the layout, so a long label is shortened instead
    // of pushing the buttons out. The rest of the row is fixed: 30 + 70 + 30 pixels and three gaps
    // of 6 make 148, and the label gets what remains.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setFixedWidth(70);
    // The unscaled font is kept because setValue() starts from it each time; scaling the label's
    // current font would make the text smaller with each long value and not bring it back. It has
    // to be set before the setValue() call below.
    m_valueFont = m_value->font();
    m_valueFont.setBold(true);
    setValue(value);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_label, 1);
    row->addWidget(m_decrease);
    row->addWidget(m_value);
    row->addWidget(m_increase);
}

void StepperPreviewField::setValue(const QString &value)
{
    // An empty value goes on even if the label is empty already, so that a field built without a
    // value still gets its bold font.
    if (m_value->text() == value && !value.isEmpty())
        return;
    // The value is scaled down to fit its box rather than cut.
    QFont font = m_valueFont;
    // Of the box's 70 pixels, 4 stay free on each side of the centred text.
    const int room = 62;
    const int natural = QFontMetrics(font).horizontalAdvance(value);
    // Text width grows roughly in step with point size. At 10 pt, a value 124 pixels wide gets 10
    // * 62 / 124 = 5 pt. One 200 pixels wide would need 3.1 pt and stops at 5, the smallest size
    // used.
    if (natural > room)
        font.setPointSizeF(std::max(5.0, font.pointSizeF() * room / natural));
    m_value->setFont(font);
    m_value->setText(value);
}

void StepperPreviewField::setActions(std::function<void()> decrease, std::function<void()> increase)
{
    // The buttons' connections refer to these members, so assigning is all it takes. This may
    // happen during a press of the same buttons, which is why the press runs a copy.
    m_onDecrease = std::move(decrease);
    m_onIncrease = std::move(increase);
}

// ---- CompactSelectField -----------------------------------------------------------------------------------------------

CompactSelectField::CompactSelectField(int selectedIndex, const QStringList &options, IndexCallback onChanged,
                                       QWidget *parent)
    : QComboBox(parent), m_onChanged(std::move(onChanged))
{
    // The field is its own drop-down. The connection made here refers to m_onChanged, so
    // setChoices() can replace the callback without connecting again.
    fillChoice(*this, options, selectedIndex, m_onChanged);
}

void CompactSelectField::setChoices(int selectedIndex, const QStringList &options, IndexCallback onChanged)
{
    // Replaced even when the entries turn out equal, since the new callback can carry other
    // captured values than the old one.
    m_onChanged = std::move(onChanged);
    showChoices(*this, options, selectedIndex);
}

// ---- TickRow ------------------------------------------------------------------------------------------------------

TickRow::TickRow(const QString &caption, bool ticked, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_ticked(ticked), m_onTap(std::move(onTap)), m_caption(new TrText(caption, this))
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(28);
    m_caption->setWordWrap(true);
    // Clicks on the text fall through to the row, which handles them in mouseReleaseEvent(), so
    // the caption works as part of the target area.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    // The 28 pixels on the left keep the caption clear of the box, which paintEvent() draws from x
    // = 3 to x = 19.
    row->setContentsMargins(28, 2, 0, 2);
    row->addWidget(m_caption, 1);
}

void TickRow::setTicked(bool ticked, std::function<void()> onTap)
{
    // Stored before the early return: an action may have captured the state it was made for, as
    // the toggles of the series field do, and would send the wrong value if an old one were kept.
    // Only the repaint depends on the tick having changed.
    m_onTap = std::move(onTap);
    if (ticked == m_ticked)
        return;
    m_ticked = ticked;
    update();
}

QString TickRow::caption() const
{
    return m_caption->text();
}

void TickRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred on the height of the row: at the minimum of 28 pixels it runs from y = 6 to y = 22.
    // A wrapped caption makes the row taller and the box moves down with its middle.
    const QRectF box(3, height() / 2.0 - 8, 16, 16);
    painter.setPen(QPen(m_ticked ? AppPalette::accent : AppPalette::mutedText, 1.6));
    painter.setBrush(m_ticked ? AppPalette::accent : QColor(Qt::transparent));
    painter.drawRoundedRect(box, 3, 3);
    if (m_ticked) {
        painter.setPen(QPen(AppPalette::panel, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The points are offsets from the corner of the 16 pixel box: a short stroke down to (7,
        // 12), then a long one up to the right.
        const QPointF tick[] = {box.topLeft() + QPointF(3.5, 8.5), box.topLeft() + QPointF(7, 12),
                                box.topLeft() + QPointF(12.5, 4.5)};
        painter.drawPolyline(tick, 3);
    }
}

void TickRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the row abandons the click, as with a push button. The row does not flip
    // its own tick; it only reports the press, and the new state arrives through setTicked().
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        callCopy(m_onTap);
}

// ---- SelectPreviewField -----------------------------------------------------------------------------------------------

SelectPreviewField::SelectPreviewField(const QList<StageBackground> &backgrounds, int selectedIndex,
                                       IndexCallback onSelect, QWidget *parent)
    : QWidget(parent), m_choice(new QComboBox(this)), m_preview(new QWidget(this)), m_onSelect(std::move(onSelect))
{
    // Connects the still empty drop-down once; the entries follow with setBackgrounds() below.
    fillChoice(*m_choice, {}, 0, m_onSelect);
    m_preview->setFixedHeight(118);
    // A grid with a single cell for the picture. showPreview() casts m_preview's layout to this
    // type, so it has to be in place before setBackgrounds() runs.
    auto *fill = new QGridLayout(m_preview);
    fill->setContentsMargins(0, 0, 0, 0);
    // The callback parameter is taken by value, so passing the member hands over a copy, which the
    // setter then moves back into the same member.
    setBackgrounds(backgrounds, selectedIndex, m_onSelect);

    auto *layout = column(this);
    layout->addWidget(m_choice);
    layout->addWidget(m_preview);
}

void SelectPreviewField::setBackgrounds(const QList<StageBackground> &backgrounds, int selectedIndex,
                                        IndexCallback onSelect)
{
    m_onSelect = std::move(onSelect);
    QStringList names;
    // Only the texts of asset backgrounds are looked up for translation; other names are shown as
    // they are stored, even if one happens to equal a literal. The description in showPreview()
    // follows the same rule.
    for (const StageBackground &background : backgrounds)
        names.append(background.isAsset ? localizedLiteral(background.name) : background.name);
    showChoices(*m_choice, names, selectedIndex);
    // Uses the same clamping as showChoices(), so the picture belongs to the name selected in the
    // drop-down even when `selectedIndex` is out of range.
    showPreview(backgrounds.isEmpty()
                    ? std::nullopt
                    : std::optional(backgrounds[clampedListIndex(selectedIndex, backgrounds.size())]));
}

void SelectPreviewField::showPreview(const std::optional<StageBackground> &background)
{
    // The picture is decoded again only for another background.
    if (background == m_previewed && (m_previewContent || !background))
        return;
    // Kept as a copy, not a pointer into the caller's list, so that the next call can compare
    // against it after that list has changed or gone.
    m_previewed = background;
    // Deleting the widget takes its children along and removes it from the grid, which frees the
    // cell for the next one. On the first run the pointer is null and the delete does nothing.
    delete m_previewContent;
    m_previewContent = nullptr;
    // The old picture is gone by now, so having no background leaves an empty area of unchanged
    // height and the form below does not jump.
    if (!background)
        return;
    const StageBackground &shown = *background;
    m_previewContent = new QWidget(m_preview);
    auto *image = new StageBackgroundImage(shown, PictureFit::cover, m_previewContent);
    auto *veil = new QWidget(m_previewContent);
    veil->setAttribute(Qt::WA_StyledBackground);
    // An alpha of 51 out of 255 is 20 percent black, which darkens the picture enough to set off
    // the white description.
    veil->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 51);"));
    auto *description = new QLabel(shown.isAsset ? localizedLiteral(shown.description) : shown.description, veil);
    description->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    auto *stack = new QVBoxLayout(veil);
    stack->setContentsMargins(10, 6, 10, 8);
    // The stretch takes the free height above the description and so holds it at the bottom edge.
    stack->addStretch(1);
    stack->addWidget(description, 0, Qt::AlignLeft | Qt::AlignBottom);
    auto *fill = new QGridLayout(m_previewContent);
    fill->setContentsMargins(0, 0, 0, 0);
    // Picture and veil share one cell and therefore cover the same area. Siblings are stacked in
    // the order they are created, so the veil, made second, lies over the picture.
    fill->addWidget(image, 0, 0);
    fill->addWidget(veil, 0, 0);
    static_cast<QGridLayout *>(m_preview->layout())->addWidget(m_previewContent, 0, 0);
}

// ---- StageTargetSelectField and DistanceSelectField ---------------------------------------------------------------------

StageTargetSelectField::StageTargetSelectField(const QList<StageTargetInstance> &targets,
                                               const QList<TargetTypeDefinition> &types,
                                               const QList<double> &distances, int selectedIndex,
                                               IndexCallback onSelect, QWidget *parent)
    : QComboBox(parent), m_onSelect(std::move(onSelect))
{
    // Only connects the empty box; setTargets() fills it from here on, in the constructor as in
    // later refreshes.
    fillChoice(*this, {}, 0, m_onSelect);
    setTargets(targets, types, distances, selectedIndex, m_onSelect);
}

void StageTargetSelectField::setTargets(const QList<StageTargetInstance> &targets,
                                        const QList<TargetTypeDefinition> &types, const QList<double> &distances,
                                        int selectedIndex, IndexCallback onSelect)
{
    m_onSelect = std::move(onSelect);
    // With no targets placed, one default instance stands in, so the drop-down shows a first entry
    // instead of being blank.
    const QList<StageTargetInstance> shown = targets.isEmpty() ? QList{StageTargetInstance{}} : targets;
    QStringList entries;
    // Entries are numbered from 1 for the reader, while the callback gets the index from 0:
    // choosing target 3 reports 2.
    for (qsizetype i = 0; i < shown.size(); ++i)
        entries.append(texts::placedTargetEntry(static_cast<int>(i) + 1, shown[i], types, distances));
    showChoices(*this, entries, selectedIndex);
}

DistanceSelectField::DistanceSelectField(const QList<double> &distances, int selectedIndex, IndexCallback onSelect,
                                         QWidget *parent)
    : QComboBox(parent), m_onSelect(std::move(onSelect))
{
    fillChoice(*this, {}, 0, m_onSelect);
    setDistances(distances, selectedIndex, m_onSelect);
}

void DistanceSelectField::setDistances(const QList<double> &distances, int selectedIndex, IndexCallback onSelect)
{
    m_onSelect = std::move(onSelect);
    QStringList entries;
    // Unlike the target field, nothing stands in for an empty list here: without distances the
    // drop-down has no entries.
    for (double meters : distances)
        entries.append(texts::distanceEntry(meters));
    showChoices(*this, entries, selectedIndex);
}

// ---- TargetMetaRow and TargetHitboxRow ----------------------------------------------------------------------------------

TargetMetaRow::TargetMetaRow(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent), m_label(new QLabel(this)), m_value(new QLabel(this)), m_labelText(localizedLiteral(label)),
      m_valueText(value)
{
    m_label->setFixedWidth(labelWidth);
    m_label->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    // The value must not ask for the width of its text: the text is cut to the label's width, so a
    // width that followed the text would feed back into the cut and let long values widen the
    // card.
    m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_value->setMinimumWidth(40);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_label);
    row->addWidget(m_value, 1);
    elide();
}

// An unchanged value returns early; otherwise the full text is stored first, since elide() reads
// it from the member.
void TargetMetaRow::setValue(const QString &value)
{
    if (value == m_valueText)
        return;
    m_valueText = value;
    elide();
}

void TargetMetaRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base handler has run, but what matters is the new width: both texts are cut afresh for
    // it.
    elide();
}

// Cuts from the full texts in the members, never from what the labels show, so that a row made
// wider again gets back the part that was cut off.
void TargetMetaRow::elide()
{
    m_label->setText(m_label->fontMetrics().elidedText(m_labelText, Qt::ElideRight, m_label->width()));
    // The floor of 40 equals the minimum width set in the constructor, so a label not laid out yet
    // is not cut to less than it will get.
    m_value->setText(m_value->fontMetrics().elidedText(m_valueText, Qt::ElideRight, std::max(40, m_value->width())));
}

TargetHitboxRow::TargetHitboxRow(const TargetHitboxDefinition &hitbox, bool builtIn, QWidget *parent)
    : QWidget(parent)
{
    auto *name = new QLabel(builtIn ? localizedLiteral(hitbox.name) : hitbox.name, this);
    // The fixed width makes the descriptions of successive rows start at the same place, although
    // each row has a layout of its own.
    name->setFixedWidth(58);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto *description = new QLabel(builtIn ? localizedLiteral(hitbox.description) : hitbox.description, this);
    description->setWordWrap(true);
    description->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    // The class has a method texts() as well, but a name in front of :: is looked up among
    // namespaces and types only, so this still means the namespace alias.
    auto *score = new QLabel(texts::hitboxScore(hitbox, builtIn), this);
    // Kept in the order shown, which is the order texts() returns: name, description, score.
    m_labels = {name, description, score};
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(name);
    row->addWidget(description, 1);
    row->addWidget(score);
}

QStringList TargetHitboxRow::texts() const
{
    QStringList shown;
    for (QLabel *label : m_labels)
        shown.append(label->text());
    return shown;
}

// ---- TargetTypeDetailsCard ----------------------------------------------------------------------------------------------

TargetTypeDetailsCard::TargetTypeDetailsCard(const TargetTypeDefinition &type, const GongDefinition &gong,
                                             QWidget *parent)
    : QWidget(parent)
{
    // The target at its kind's natural size, scaled down to fit the box and centred.
    auto *box = new QWidget(this);
    box->setFixedSize(previewWidth, previewHeight);
    // The target is a child of `box`, which has no layout; setGeometry() below is what places it.
    m_target = new ActiveTarget(type, gong, false, box);
    const QSizeF natural = TargetScoringEngine::naturalSize(type.kind);
    // The smaller ratio keeps both sides inside the box, and the 1.0 keeps small targets from
    // being enlarged. In a box of 100 by 100, a target of 200 by 400 gets min(1, 0.5, 0.25) =
    // 0.25, so it becomes 50 by 100 and starts 25 pixels from the left.
    const double scale = std::min({1.0, previewWidth / natural.width(), previewHeight / natural.height()});
    const QSizeF fitted = natural * scale;
    m_target->setGeometry(QRectF(QPointF((previewWidth - fitted.width()) / 2, (previewHeight - fitted.height()) / 2),
                                 fitted)
                              .toRect());

    m_dimensions = new TargetMetaRow(QStringLiteral("Wymiary"), texts::dimensions(type, gong), this);
    m_scoring = new TargetMetaRow(QStringLiteral("Punktacja"),
                                  type.isAsset ? localizedLiteral(type.scoringModel) : type.scoringModel, this);
    auto *check = new QPushButton(localizedLiteral(QStringLiteral("Sprawdź tarczę")), this);
    check->setIcon(line_icons::zoom(AppPalette::text));
    check->setCursor(Qt::PointingHandCursor);
    m_check = check;
    // The type and the gong are captured by value because the constructor's references need not
    // outlive it. The host is looked up at the press, when the card sits in its window; if there
    // is none, the press does nothing.
    connect(check, &QPushButton::clicked, this, [this, type, gong] {
        if (OverlayHost *host = overlayHostOf(this))
            TargetScoringPreview::open(*host, type, gong);
    });

    // Built without an owner and handed to the outer row by addLayout() below. The widgets in it
    // already have the card as their parent.
    auto *facts = column(nullptr, 4);
    facts->addWidget(m_dimensions);
    facts->addWidget(m_scoring);
    auto *heading = new QLabel(localizedLiteral(QStringLiteral("HITBOXY")), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    facts->addWidget(heading);
    for (const TargetHitboxDefinition &hitbox : type.hitboxes) {
        // `isAsset` decides for the hitbox texts too: those of an asset type are translated, those
        // of other types shown as stored.
        auto *row = new TargetHitboxRow(hitbox, type.isAsset, this);
        m_hitboxes.append(row);
        facts->addWidget(row);
    }
    facts->addWidget(check, 0, Qt::AlignLeft);
    // Takes up the height left over, so the facts stay together at the top beside the preview.
    facts->addStretch(1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(box, 0, Qt::AlignTop);
    row->addLayout(facts, 1);
}

// ---- GongConfigField and TargetTypeSelectField --------------------------------------------------------------------------

GongConfigField::GongConfigField(const QList<GongDefinition> &gongs, int gongIndex, IndexCallback onSelect,
                                 QWidget *parent)
    : QWidget(parent), m_choice(new QComboBox(this)), m_sound(new TargetMetaRow(QStringLiteral("Dźwięk"), {}, this)),
      m_onSelect(std::move(onSelect))
{
    // Connects the box while it is empty; setGongs() fills it and sets the sound.
    fillChoice(*m_choice, {}, 0, m_onSelect);
    setGongs(gongs, gongIndex, m_onSelect);

    auto *layout = column(this);
    layout->addWidget(new FieldLabel(QStringLiteral("Rozmiar gongu"), this));
    layout->addWidget(m_choice);
    // This row is not kept in a member, since its text does not change after construction.
    layout->addWidget(new TargetMetaRow(QStringLiteral("Dystans"),
                                        localizedLiteral(QStringLiteral("ustawiany polem powyżej")), this));
    layout->addWidget(m_sound);
}

void GongConfigField::setGongs(const QList<GongDefinition> &gongs, int gongIndex, IndexCallback onSelect)
{
    m_onSelect = std::move(onSelect);
    QStringList entries;
    for (const GongDefinition &gong : gongs)
        entries.append(texts::gongEntry(gong));
    // The index is limited twice, first to the range of threeOptions and then, inside
    // showChoices(), to the list. The sound below goes through the same two steps, so it describes
    // the gong that is selected.
    showChoices(*m_choice, entries, StageBuilderRanges::threeOptions.clamp(gongIndex));
    m_sound->setValue(
        gongs.isEmpty()
            ? QString()
            : localizedLiteral(gongs[clampedListIndex(StageBuilderRanges::threeOptions.clamp(gongIndex), gongs.size())]
                                   .sound));
}

TargetTypeSelectField::TargetTypeSelectField(const QList<TargetTypeDefinition> &types, int typeIndex,
                                             const QList<GongDefinition> &gongs, int gongIndex, IndexCallback onType,
                                             IndexCallback onGong, QWidget *parent)
    : QWidget(parent), m_choice(new QComboBox(this)), m_body(new QWidget(this)), m_onType(std::move(onType)),
      m_onGong(std::move(onGong))
{
    // As in the other fields, the box is connected empty and filled by setTypes() at the end, once
    // the body and its layout exist.
    fillChoice(*m_choice, {}, 0, m_onType);
    // The description, details and gong field sit in a column of their own, spaced as the outer one, so that they
    // can be made again below the drop-down.
    column(m_body, 8);
    m_body->setVisible(false); // until there is a type to describe
    auto *layout = column(this, 8);
    layout->addWidget(m_choice);
    layout->addWidget(m_body);
    setTypes(types, typeIndex, gongs, gongIndex, m_onType, m_onGong);
}

void TargetTypeSelectField::setTypes(const QList<TargetTypeDefinition> &types, int typeIndex,
                                     const QList<GongDefinition> &gongs, int gongIndex, IndexCallback onType,
                                     IndexCallback onGong)
{
    // Both callbacks are stored before the comparison below, so they are up to date even when the
    // body stays as it is.
    m_onType = std::move(onType);
    m_onGong = std::move(onGong);
    QStringList names;
    for (const TargetTypeDefinition &type : types)
        names.append(texts::typeName(type));
    showChoices(*m_choice, names, typeIndex);

    // What the body describes: the selected type together with the gong used for its details. It
    // is compared with the pair shown last to decide whether the widgets below the drop-down have
    // to be made again.
    std::optional<Shown> shown;
    if (!types.isEmpty()) {
        // Copies are taken, since m_shown outlives the caller's lists. Without any gongs a default
        // one fills the pair, and the gong index goes through the same two limits as in
        // GongConfigField.
        shown = Shown{types[clampedListIndex(typeIndex, types.size())],
                      gongs.isEmpty() ? GongDefinition{}
                                      : gongs[clampedListIndex(StageBuilderRanges::threeOptions.clamp(gongIndex),
                                                               gongs.size())]};
    }
    // An equal pair keeps the widgets. The gong field, if there is one, still gets its list and
    // callback, because other gongs may have changed while the selected one stayed equal. `!shown`
    // covers a list that was empty before and still is.
    if (shown == m_shown && (m_details || !shown)) {
        if (m_gong)
            m_gong->setGongs(gongs, gongIndex, m_onGong);
        return;
    }
    m_shown = shown;
    auto *layout = static_cast<QVBoxLayout *>(m_body->layout());
    // takeAt() hands over the layout item, and deleting that item does not delete the widget it
    // manages, so both are deleted.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Both pointed to widgets just deleted. Clearing them also covers the cases that make no new
    // ones: no type at all, or a type without a gong field.
    m_details = nullptr;
    m_gong = nullptr;
    m_body->setVisible(shown.has_value());
    if (!shown)
        return;
    const TargetTypeDefinition &type = shown->type;
    auto *description = new QLabel(texts::typeDescription(type), m_body);
    description->setWordWrap(true);
    description->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    layout->addWidget(description);
    m_details = new TargetTypeDetailsCard(type, shown->gong, m_body);
    layout->addWidget(m_details);
    // Only steel targets have a gong size to choose; for other kinds m_gong stays null, which the
    // refresh above checks.
    if (type.kind == TargetKind::steel) {
        // The lambda reads m_onGong at the press, so the field built here need not hold the
        // callback that was current when it was made.
        m_gong = new GongConfigField(gongs, gongIndex, [this](int index) { callCopy(m_onGong, index); }, m_body);
        layout->addWidget(m_gong);
    }
}

// ---- FeatureChecklist ---------------------------------------------------------------------------------------------

FeatureChecklist::FeatureChecklist(const QList<StageFeatureDefinition> &features, bool timedTargets,
                                   bool movingTargets, std::function<void(const QString &)> onToggle, QWidget *parent)
    : QWidget(parent), m_summary(new QLabel(this)), m_onToggle(std::move(onToggle))
{
    auto *layout = column(this, 2);
    layout->addWidget(new FieldLabel(QStringLiteral("Funkcje stage’a"), this));
    m_summary->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    // Makes the first rows. The summary has to be in the layout by then, because the rows are
    // inserted at its position.
    setFeatures(features, timedTargets, movingTargets, m_onToggle);
}

void FeatureChecklist::setFeatures(const QList<StageFeatureDefinition> &features, bool timedTargets,
                                   bool movingTargets, std::function<void(const QString &)> onToggle)
{
    m_onToggle = std::move(onToggle);
    // Pointers into `features`, used only during this call. The names are copied, because m_names
    // keeps them for the next comparison.
    QList<const StageFeatureDefinition *> shown;
    QStringList names;
    for (const StageFeatureDefinition &feature : features) {
        if (texts::featureShownInChecklist(feature.name)) {
            shown.append(&feature);
            names.append(feature.name);
        }
    }
    // Compares names and their order, not the ticks. Switching a feature on or off therefore keeps
    // the rows and only updates them, while a feature added, removed or moved makes them again.
    if (names != m_names) {
        // Another set of features: their rows are made again, above the summary.
        qDeleteAll(m_rows);
        m_rows.clear();
        auto *layout = static_cast<QVBoxLayout *>(this->layout());
        for (const StageFeatureDefinition *feature : shown) {
            auto *row = new TickRow(feature->name, feature->enabled, toggle(feature->name), this);
            // Each insertion pushes the summary down by one, so the rows come out in list order:
            // with the label at 0 and the summary at 1, the first row goes to 1, the next to 2.
            layout->insertWidget(layout->indexOf(m_summary), row);
            m_rows.append(row);
        }
        m_names = names;
    } else {
        // Equal names mean that row i belongs to entry i of `shown`, so the index alone is enough
        // to pair them.
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            m_rows.at(i)->setTicked(shown.at(i)->enabled, toggle(names.at(i)));
    }
    // Set on each call, since the two flags can change while the list of features does not.
    m_summary->setText(texts::featureSummary(timedTargets, movingTargets));
}

std::function<void()> FeatureChecklist::toggle(const QString &name)
{
    // The name is captured by value because the row outlives the list it came from, and m_onToggle
    // is read at the press. The template argument is spelled out because deduction would find
    // const QString & in the callback's type and QString in the argument, and fail on the
    // mismatch.
    return [this, name] { callCopy<const QString &>(m_onToggle, name); };
}

// ---- AudioVisualConfigField ---------------------------------------------------------------------------------------

AudioVisualConfigField::AudioVisualConfigField(double hitMarkerDiameter, IndexCallback onChange,
                                               std::function<void()> openTimerSettings, QWidget *parent)
    : QWidget(parent)
{
    auto *timer = new QPushButton(localizedLiteral(QStringLiteral("TIMER I WIDOK · TOVAN")), this);
    timer->setIcon(line_icons::sliders(AppPalette::text));
    connect(timer, &QPushButton::clicked, this, [this] { callCopy(m_openTimerSettings); });
    m_timer = timer;
    // Made without value or actions; setValues() supplies both and needs m_timer and m_marker to
    // exist.
    m_marker = new StepperPreviewField(QStringLiteral("Przestrzelina"), {}, {}, {}, this);
    setValues(hitMarkerDiameter, std::move(onChange), std::move(openTimerSettings));

    auto *layout = column(this);
    layout->addWidget(new FieldLabel(QStringLiteral("Dźwięk / ślady"), this));
    layout->addWidget(timer);
    layout->addWidget(mutedText(QStringLiteral("Dźwięk strzału i jego głośność ustawisz wspólnie w TIMER I WIDOK."), this));
    layout->addWidget(m_marker);
}

void AudioVisualConfigField::setValues(double hitMarkerDiameter, IndexCallback onChange,
                                       std::function<void()> openTimerSettings)
{
    m_openTimerSettings = std::move(openTimerSettings);
    // Without a callback the button is disabled, so it does not look as if it could open
    // something.
    m_timer->setEnabled(static_cast<bool>(m_openTimerSettings));
    // Rounded to the nearest whole number, halves away from zero: 7.5 is shown as "8 px". Only the
    // text is rounded; the steps pass on differences.
    m_marker->setValue(QString::number(std::lround(hitMarkerDiameter)) + QStringLiteral(" px"));
    // `onChange` is copied into both actions, so each button holds its own.
    m_marker->setActions(stepBy(onChange, -1), stepBy(onChange, +1));
}

// ---- MotionConfigField ----------------------------------------------------------------------------------------------

MotionConfigField::MotionConfigField(const MotionFieldInputs &inputs, MotionFieldActions actions, QWidget *parent)
    : QWidget(parent)
{
    // Generic over the list, so that objects, paths and speeds can share it; all it needs is that
    // the entries have a `name`.
    const auto names = [](const auto &entries) {
        QStringList shown;
        for (const auto &entry : entries)
            shown.append(localizedLiteral(entry.name));
        return shown;
    };
    auto *layout = column(this);
    layout->addWidget(new FieldLabel(QStringLiteral("Cel ruchomy"), this));
    m_object = new CompactSelectField(inputs.objectIndex, names(inputs.objects), actions.selectObject, this);
    layout->addWidget(m_object);
    layout->addWidget(new FieldLabel(QStringLiteral("Tor ruchu"), this));
    m_path = new CompactSelectField(inputs.pathIndex, names(inputs.paths), actions.selectPath, this);
    layout->addWidget(m_path);
    layout->addWidget(new FieldLabel(QStringLiteral("Prędkość"), this));
    m_speed = new CompactSelectField(inputs.speedIndex, names(inputs.speeds), actions.selectSpeed, this);
    layout->addWidget(m_speed);
    const IndexCallback delay = actions.changeDelay;
    const IndexCallback passes = actions.changePasses;
    // The buttons send -1 and +1 and leave the shown number alone; it changes when setInputs()
    // brings the new value.
    m_delay = new StepperPreviewField(QStringLiteral("Opóźnienie"),
                                      QString::number(inputs.delaySeconds) + QStringLiteral(" s"), stepBy(delay, -1),
                                      stepBy(delay, +1), this);
    layout->addWidget(m_delay);
    m_passes = new StepperPreviewField(QStringLiteral("Przejazdy ruchu"), QString::number(inputs.passes),
                                       stepBy(passes, -1), stepBy(passes, +1), this);
    layout->addWidget(m_passes);
}

// Refreshes the five fields in place and recreates none of them, so a control the user is working
// with stays the same widget.
void MotionConfigField::setInputs(const MotionFieldInputs &inputs, MotionFieldActions actions)
{
    const auto names = [](const auto &entries) {
        QStringList shown;
        for (const auto &entry : entries)
            shown.append(localizedLiteral(entry.name));
        return shown;
    };
    // Each select callback is moved into its one field. The two step callbacks below are needed by
    // two buttons each and are copied instead.
    m_object->setChoices(inputs.objectIndex, names(inputs.objects), std::move(actions.selectObject));
    m_path->setChoices(inputs.pathIndex, names(inputs.paths), std::move(actions.selectPath));
    m_speed->setChoices(inputs.speedIndex, names(inputs.speeds), std::move(actions.selectSpeed));
    m_delay->setValue(QString::number(inputs.delaySeconds) + QStringLiteral(" s"));
    m_delay->setActions(stepBy(actions.changeDelay, -1), stepBy(actions.changeDelay, +1));
    m_passes->setValue(QString::number(inputs.passes));
    m_passes->setActions(stepBy(actions.changePasses, -1), stepBy(actions.changePasses, +1));
}

// ---- ScenarioSeriesConfigField ------------------------------------------------------------------------------------

ScenarioSeriesConfigField::ScenarioSeriesConfigField(const SeriesFieldInputs &inputs, SeriesFieldActions actions,
                                                     QWidget *parent)
    : QWidget(parent)
{
    // The stepper and the two rows start without actions, which a press tolerates; setInputs() at
    // the end supplies them.
    m_limit = new StepperPreviewField(QStringLiteral("Strzały w serii"), {}, {}, {}, this);
    m_randomize = new TickRow(QStringLiteral("Losowe położenie celów"), inputs.randomize, {}, this);
    m_autoRepeat = new TickRow(QStringLiteral("Auto-start kolejnych powtórzeń"), inputs.autoRepeat, {}, this);

    auto *layout = column(this);
    layout->addWidget(new FieldLabel(QStringLiteral("Seria scenariusza"), this));
    layout->addWidget(m_limit);
    layout->addWidget(m_randomize);
    layout->addWidget(m_autoRepeat);
    // Comes after the layout is filled, because setInputs() may append the break stepper, which
    // belongs below the auto-repeat row.
    setInputs(inputs, std::move(actions));
}

void ScenarioSeriesConfigField::setInputs(const SeriesFieldInputs &inputs, SeriesFieldActions actions)
{
    const IndexCallback limit = actions.changeShotLimit;
    // A limit of 0 stands for no limit and is shown in words; other values are shown as numbers.
    m_limit->setValue(inputs.shotLimit == 0 ? localizedLiteral(QStringLiteral("bez limitu"))
                                            : QString::number(inputs.shotLimit));
    m_limit->setActions(stepBy(limit, -1), stepBy(limit, +1));
    // The closure remembers the state now shown and asks for its opposite: with `on` true it calls
    // toggle(false). It is therefore made afresh at each refresh, together with the tick.
    m_randomize->setTicked(inputs.randomize, [toggle = actions.toggleRandomize, on = inputs.randomize] {
        if (toggle)
            toggle(!on);
    });
    m_autoRepeat->setTicked(inputs.autoRepeat, [toggle = actions.toggleAutoRepeat, on = inputs.autoRepeat] {
        if (toggle)
            toggle(!on);
    });
    // The break stepper exists only while auto-repeat is on. It is made once when that turns on,
    // and further refreshes with it on reuse the same widget.
    if (inputs.autoRepeat && !m_break) {
        m_break = new StepperPreviewField(QStringLiteral("Przerwa serii"), {}, {}, {}, this);
        layout()->addWidget(m_break);
    } else if (!inputs.autoRepeat && m_break) {
        // Its own press cannot have led here (only the auto-repeat row turns it off), but the delete waits anyway.
        m_break->hide();
        m_break->deleteLater();
        // Cleared right away although the widget lives until the event loop deletes it, so that
        // the block below skips it and turning auto-repeat on again makes a new one.
        m_break = nullptr;
    }
    // Serves a stepper made just above as well as one kept from before, which is why the new one
    // could be created empty.
    if (m_break) {
        const IndexCallback pause = actions.changeBreak;
        m_break->setValue(QString::number(inputs.breakSeconds) + QStringLiteral(" s"));
        m_break->setActions(stepBy(pause, -1), stepBy(pause, +1));
    }
}

} // namespace velkor
