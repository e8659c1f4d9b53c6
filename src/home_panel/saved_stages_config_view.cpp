/*
 * Builds the card that lists the saved stages below its save, export and import buttons, and keeps
 * it in step with the inputs it is handed. SavedStagesConfig passes the library and the current
 * filter to savedStagesListing, gets library indexes back, and rebuildList turns them into
 * quick-start cards, chips and tiles under one replaceable widget, m_rows. Cards and tiles show
 * what they were built with and report clicks through functions given at construction. Those
 * functions read m_inputs at the click, so new callbacks need no new widgets, while changed data
 * needs a rebuild. A click can lead back into rebuildList while the clicked button is still
 * handling it.
 */
#include "home_panel/saved_stages_config_view.h"

#include "home_panel/panel_menu_card.h"
#include "home_panel/stage_thumbnail_view.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/wrap_row_layout.h"
#include "records/records_card_parts.h"
#include "targets/displayed_stage_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace velkor {

namespace {

// Ties the button's enabled state to whether there is an action, so an empty function gives a
// visible but dead button. The state is set once, here: a caller whose action may come or go later
// must call setEnabled itself, as SavedStagesConfig does for its header buttons.
void connectAction(QAbstractButton *button, std::function<void()> action)
{
    button->setEnabled(static_cast<bool>(action));
    button->setCursor(Qt::PointingHandCursor);
    // The button is also the connection's context, so the stored action goes when the button does.
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
}

// A filled button: gold with a dark label, or green with a white one.
QPushButton *filledButton(const QString &literal, const QIcon &icon, bool goldFill, std::function<void()> action,
                          QWidget *parent)
{
    auto *button = new QPushButton(icon, localizedLiteral(literal), parent);
    // The untranslated literal serves as the object name, so the name stays the same whatever
    // language the label is shown in.
    button->setObjectName(literal);
    button->setMinimumHeight(36);
    button->setStyleSheet(AppStyle::sheet(u"QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                                          " padding: 0 14px; font-weight: 900; }"
                                          " QPushButton:disabled { background: @line; color: @dimText; }")
                              .arg(AppPalette::css(goldFill ? AppPalette::accent : AppPalette::success),
                                   goldFill ? AppPalette::css(AppPalette::onAccentDeep) : QStringLiteral("white")));
    // Enables or disables the button too, which selects between the two style rules above.
    connectAction(button, std::move(action));
    return button;
}

QLabel *oneLine(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new ElidedLabel(text, parent);
    label->setStyleSheet(style);
    return label;
}

// Whether `a` and `b` list the same stages the same way: the list is made again only when they do not.
bool sameListing(const SavedStagesConfig::Inputs &a, const SavedStagesConfig::Inputs &b)
{
    // Two std::function values cannot be compared, so only the presence of each stage action
    // counts. That is enough: a replaced action is picked up at the click through m_inputs, while
    // one that appears or vanishes changes which buttons are enabled and needs new rows. The save,
    // export and import actions are left out because setInputs updates their buttons directly.
    const auto present = [](const SavedStagesConfig::Inputs &inputs) {
        return std::array{static_cast<bool>(inputs.onApplyStageConfiguration),
                          static_cast<bool>(inputs.onStartStageConfiguration),
                          static_cast<bool>(inputs.onDeleteStageConfiguration),
                          static_cast<bool>(inputs.onToggleStageFavorite)};
    };
    return a.stageConfigurations == b.stageConfigurations && a.backgrounds == b.backgrounds &&
           a.distanceOptions == b.distanceOptions && a.targetTypes == b.targetTypes && a.gongs == b.gongs &&
           present(a) == present(b);
}

} // namespace

// Takes the background and target type already resolved by savedStageEntries, so it never looks
// into the catalogues itself. The texts are fixed here and there is no setter: a changed stage is
// shown by building a new card.
QuickStartScenarioCard::QuickStartScenarioCard(const StageConfiguration &stage, const StageBackground &background,
                                               const TargetTypeDefinition &targetType, std::function<void()> onOpen,
                                               QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("quickStartCard"));
    stylePanelCard(*this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    m_thumbnail = new StageThumbnailView(background, QSize(112, 62), this);
    row->addWidget(m_thumbnail);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_name = oneLine(displayedStageName(stage), QStringLiteral("color: white; font-weight: bold;"), this);
    m_summary = oneLine(quickStartSummaryLine(stage, targetType),
                        AppStyle::sheet(u"color: @paleText; font-size: 12px;"), this);
    m_limits = oneLine(quickStartLimitsLine(stage), AppStyle::sheet(u"color: @accent; font-size: 12px;"), this);
    texts->addWidget(m_name);
    texts->addWidget(m_summary);
    texts->addWidget(m_limits);
    // Only the text column stretches, so the thumbnail and the button keep their widths and the
    // labels take what is left.
    row->addLayout(texts, 1);

    m_open = filledButton(QStringLiteral("OTWÓRZ SCENĘ"), QIcon(), false, std::move(onOpen), this);
    // The arrow is put before the label afterwards, so that neither the translated literal nor the
    // object name contains it.
    m_open->setText(QStringLiteral("▶  ") + m_open->text());
    row->addWidget(m_open);
}

// Like the quick-start card, a snapshot of one stage. Each of the three actions may be empty,
// which disables its own button and leaves the other two alone.
SavedStageTile::SavedStageTile(const StageConfiguration &stage, const SavedStageEntries &entries,
                               std::function<void()> onUse, std::function<void()> onToggleFavorite,
                               std::function<void()> onDelete, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("savedStageTile"));
    stylePanelCard(*this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    m_thumbnail = new StageThumbnailView(entries.background, QSize(124, 68), this);
    row->addWidget(m_thumbnail);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = oneLine(displayedStageName(stage), QStringLiteral("color: white; font-weight: bold;"), this);
    m_description = oneLine(displayedStageDescription(stage), AppStyle::sheet(u"color: @faintText; font-size: 12px;"),
                            this);
    auto *badgeRow = new QHBoxLayout;
    badgeRow->setSpacing(8);
    m_badge = new QLabel(localizedLiteral(stage.category), this);
    m_badge->setObjectName(QStringLiteral("categoryBadge"));
    m_badge->setStyleSheet(AppStyle::sheet(u"#categoryBadge { color: @text; background: rgba(255,255,255,22);"
                                           " border-radius: 6px; padding: 1px 7px; font-size: 11px;"
                                           " font-weight: bold; }"));
    // A category of nothing but spaces counts as none. The hidden badge takes no room in the row,
    // so the detail text moves to the left edge.
    m_badge->setVisible(!stage.category.trimmed().isEmpty());
    m_detail = oneLine(savedStageDetailLine(entries), AppStyle::sheet(u"color: @accent; font-size: 12px;"), this);
    badgeRow->addWidget(m_badge);
    badgeRow->addWidget(m_detail, 1);
    texts->addWidget(m_name);
    texts->addWidget(m_description);
    texts->addLayout(badgeRow);
    row->addLayout(texts, 1);

    // Shared by the favourite and delete buttons: arg() returns a new string, so %1 stays open
    // here and each button fills in its own colour.
    const QString square = QStringLiteral(
        "QToolButton { border: 1px solid rgba(255,255,255,50); border-radius: 8px; background: transparent;"
        " color: %1; font-size: 18px; } QToolButton:disabled { border-color: rgba(255,255,255,18); }");
    m_favourite = new QToolButton(this);
    m_favourite->setObjectName(QStringLiteral("favouriteButton"));
    m_favourite->setFixedSize(36, 36);
    // The star and its tooltip follow the state at construction; a click only calls the action.
    // The other star appears once the home hands over a changed library and the tile is built
    // anew.
    m_favourite->setText(stage.favorite ? QStringLiteral("★") : QStringLiteral("☆"));
    m_favourite->setToolTip(localizedLiteral(stage.favorite ? QStringLiteral("Usuń z ulubionych")
                                                            : QStringLiteral("Dodaj do ulubionych")));
    m_favourite->setStyleSheet(square.arg(AppPalette::css(AppPalette::accent)));
    connectAction(m_favourite, std::move(onToggleFavorite));
    row->addWidget(m_favourite);

    m_use = filledButton(QStringLiteral("UŻYJ"), QIcon(), false, std::move(onUse), this);
    row->addWidget(m_use);

    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setFixedSize(36, 36);
    m_delete->setIcon(records_card::standardIcon(QStyle::SP_TrashIcon));
    m_delete->setToolTip(localizedLiteral(QStringLiteral("Usuń stage")));
    m_delete->setStyleSheet(square.arg(AppPalette::css(AppPalette::danger)));
    connectAction(m_delete, std::move(onDelete));
    row->addWidget(m_delete);
}

// The inputs are stored before the body runs, since the enabled states and rebuildList read
// m_inputs. The width is fixed here for good: setInputs takes no window width, so another width
// calls for another card.
SavedStagesConfig::SavedStagesConfig(Inputs inputs, int windowWidth, QWidget *parent)
    : QFrame(parent), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("savedStagesConfig"));
    stylePanelCard(*this);
    setFixedWidth(PanelMenuCard::widthFor(preferredWidth, windowWidth));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *title = new TrText(QStringLiteral("Wybierz zapisaną konfigurację"), this);
    title->setOverflow(TextOverflow::ellipsis);
    title->setMaxLines(1);
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 16px;"));
    m_save = filledButton(QStringLiteral("ZAPISZ BIEŻĄCY"), records_card::standardIcon(QStyle::SP_DialogSaveButton),
                          true, headerAction(&Inputs::onSaveCurrentStageConfiguration), this);
    // headerAction returns a callable even when the input is missing, so filledButton has just
    // enabled the button; its real state has to be set after that.
    m_save->setEnabled(static_cast<bool>(m_inputs.onSaveCurrentStageConfiguration));
    header->addWidget(title, 1);
    header->addWidget(m_save);
    column->addLayout(header);

    auto *transfers = new QHBoxLayout;
    transfers->setSpacing(10);
    m_export = new SmallActionButton(localizedLiteral(QStringLiteral("EKSPORTUJ SCENĘ")),
                                     records_card::standardIcon(QStyle::SP_ArrowUp),
                                     headerAction(&Inputs::onExportTrainingLibrary), this);
    m_import = new SmallActionButton(localizedLiteral(QStringLiteral("IMPORTUJ SCENĘ")),
                                     records_card::standardIcon(QStyle::SP_ArrowDown),
                                     headerAction(&Inputs::onImportTrainingLibrary), this);
    // Set by hand for the same reason as the save button.
    m_export->setEnabled(static_cast<bool>(m_inputs.onExportTrainingLibrary));
    m_import->setEnabled(static_cast<bool>(m_inputs.onImportTrainingLibrary));
    transfers->addWidget(m_export, 1);
    transfers->addWidget(m_import, 1);
    column->addLayout(transfers);

    m_list = new QWidget(this);
    m_list->setObjectName(QStringLiteral("savedStagesList"));
    // This layout must exist before rebuildList runs, because the rows are added through
    // m_list->layout().
    auto *listLayout = new QVBoxLayout(m_list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_list);

    auto *hint = new TrText(QStringLiteral("Plik .vkscene zawiera jedną zapisaną scenę wraz z tłem i własnymi "
                                           "celami. Możesz go wysłać innej osobie lub zaimportować paczkę pobraną "
                                           "ze strony Brenwick."),
                            this);
    hint->setWordWrap(true);
    hint->setStyleSheet(AppStyle::sheet(u"color: @faintText; font-size: 11px;"));
    column->addWidget(hint);

    // The filter is chosen before the first build, since rebuildList reads it from m_listing and
    // hands it to savedStagesListing.
    m_listing.filter = SavedStagesListing::allFilter();
    rebuildList();
}

void SavedStagesConfig::setInputs(Inputs inputs)
{
    // Compared before the move below, while the old inputs are still there to compare with.
    const bool sameList = sameListing(inputs, m_inputs);
    m_inputs = std::move(inputs);
    m_save->setEnabled(static_cast<bool>(m_inputs.onSaveCurrentStageConfiguration));
    m_export->setEnabled(static_cast<bool>(m_inputs.onExportTrainingLibrary));
    m_import->setEnabled(static_cast<bool>(m_inputs.onImportTrainingLibrary));
    // Skipping the rebuild keeps the existing rows, and with them the focus inside them. Their
    // buttons still reach the new actions, because they look them up in m_inputs when clicked.
    if (!sameList)
        rebuildList();
}

// Takes a pointer to the member and not the function itself, so that the returned lambda finds
// whichever action m_inputs holds at the click. An absent action gives an empty function, which
// connectAction turns into a disabled button. The index is fixed at build time and stays right
// because a changed library makes the rows anew.
std::function<void()> SavedStagesConfig::stageAction(std::function<void(int)> Inputs::*action, int index)
{
    if (!(m_inputs.*action))
        return {};
    // A copy is called: the action may hand the card new inputs while it runs.
    return [this, action, index] {
        if (const std::function<void(int)> call = m_inputs.*action)
            call(index);
    };
}

// Unlike stageAction, never returns an empty function: the header buttons outlive every setInputs,
// so one that starts without an action must work once an action arrives, with no new connection.
std::function<void()> SavedStagesConfig::headerAction(std::function<void()> Inputs::*action)
{
    return [this, action] {
        if (const std::function<void()> call = m_inputs.*action)
            call();
    };
}

void SavedStagesConfig::selectFilter(const QString &filter)
{
    m_listing.filter = filter;
    rebuildList();
}

// Replaces all rows below the header, using the inputs and filter held now. It runs at
// construction, on a chip's click and when setInputs finds a different listing, so it must not
// assume that the old widgets are idle.
void SavedStagesConfig::rebuildList()
{
    // The returned filter may differ from the one passed in: a category no longer in the library
    // falls back to the filter for all stages, and the chips below mark that one.
    m_listing = savedStagesListing(m_inputs.stageConfigurations, m_listing.filter);
    // Emptied before the old rows go, so that the accessors do not hand out widgets awaiting
    // deletion.
    m_quickStart.clear();
    m_chips.clear();
    m_tiles.clear();
    m_empty = nullptr;
    // A chip's own click rebuilds the list it sits in: the old rows go once the click has been handled.
    if (m_rows) {
        // Hidden at once, so the old rows take no space beside the new ones until they are
        // deleted.
        m_rows->hide();
        m_rows->deleteLater();
    }
    m_rows = new QWidget(m_list);
    m_list->layout()->addWidget(m_rows);

    const QList<StageConfiguration> &stages = m_inputs.stageConfigurations;
    auto *column = new QVBoxLayout(m_rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *quickTitle = new TrText(QStringLiteral("Szybki start"), m_rows);
    quickTitle->setStyleSheet(AppStyle::sheet(u"color: @accent; font-weight: bold;"));
    column->addWidget(quickTitle);
    // These are library indexes from the listing just made of the same list, so at() stays in
    // range, and the index can go to the action unchanged.
    for (int index : m_listing.quickStart) {
        const StageConfiguration &stage = stages.at(index);
        const SavedStageEntries entries = savedStageEntries(stage, m_inputs.backgrounds, m_inputs.distanceOptions,
                                                            m_inputs.targetTypes, m_inputs.gongs);
        auto *card = new QuickStartScenarioCard(stage, entries.background, entries.targetType,
                                                stageAction(&Inputs::onStartStageConfiguration, index), m_rows);
        column->addWidget(card);
        m_quickStart.append(card);
    }

    auto *chipBox = new QWidget(m_rows);
    auto *chipRow = new WrapRowLayout(8, chipBox);
    chipRow->setContentsMargins(0, 4, 0, 4);
    for (const QString &value : m_listing.filters) {
        auto *chip = new QPushButton(localizedLiteral(value), chipBox);
        // Compares the untranslated value, as the click handler passes it on; only the chip's
        // label is localized.
        const bool selected = value == m_listing.filter;
        chip->setCheckable(true);
        chip->setChecked(selected);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumHeight(30);
        chip->setStyleSheet(selected ? AppStyle::sheet(u"QPushButton { background: @accent; color: @onAccentDeep;"
                                                       " border: none; border-radius: 15px; padding: 0 12px;"
                                                       " font-weight: bold; }")
                                     : AppStyle::sheet(u"QPushButton { background: transparent; color: @text;"
                                                       " border: 1px solid @controlLine; border-radius: 15px;"
                                                       " padding: 0 12px; font-weight: bold; }"));
        // The value is captured by copy, as the listing it comes from is replaced during the
        // click. Clicking the selected chip unchecks it for a moment, but the rebuild puts a
        // checked one in its place.
        connect(chip, &QPushButton::clicked, this, [this, value] { selectFilter(value); });
        chipRow->addWidget(chip);
        m_chips.append(chip);
    }
    column->addWidget(chipBox);

    // The library keeps at least one stage: the bin shows only while another would remain.
    const bool canDelete = stages.size() >= 2;
    for (int index : m_listing.tiles) {
        const StageConfiguration &stage = stages.at(index);
        const SavedStageEntries entries = savedStageEntries(stage, m_inputs.backgrounds, m_inputs.distanceOptions,
                                                            m_inputs.targetTypes, m_inputs.gongs);
        // With a single stage the delete action is left empty, which disables the bin. The count
        // is that of the whole library, not of the tiles shown: one favourite out of three stages,
        // shown alone under the favourites filter, can still be deleted.
        auto *tile = new SavedStageTile(stage, entries, stageAction(&Inputs::onApplyStageConfiguration, index),
                                        stageAction(&Inputs::onToggleStageFavorite, index),
                                        canDelete ? stageAction(&Inputs::onDeleteStageConfiguration, index)
                                                  : std::function<void()>{},
                                        m_rows);
        column->addWidget(tile);
        m_tiles.append(tile);
    }
    // Reached with an empty library, or for example under the favourites filter when no stage is a
    // favourite. Otherwise m_empty stays null from the reset above.
    if (m_tiles.isEmpty()) {
        m_empty = new TrText(QStringLiteral("Brak scenariuszy w tej kategorii."), m_rows);
        m_empty->setStyleSheet(AppStyle::textColour(AppPalette::faintText));
        column->addWidget(m_empty);
    }
    // Shown at once: a widget added to a shown parent would wait for the event loop.
    m_rows->show();
}

} // namespace velkor
