#include "records/shooter_profiles_card.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_style.h"
#include "records/record_figures.h"
#include "records/records_card_parts.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

// The selected chip's bold letters come from its font, not from the sheet: a font set by a sheet's :checked rule
// paints the label but leaves the chip sized for regular letters, so a long name lost its ends.
const QString chipStyle = AppStyle::sheet(
    u"QPushButton { color: @text; background: @raised; border: 1px solid @controlLine; border-radius: 14px;"
    " padding: 4px 12px; }"
    " QPushButton:checked { background: @accent; color: @page; border-color: @accent; }"
    " QPushButton:hover { border-color: @accent; }");

void boldWhenChecked(QPushButton &chip, bool checked)
{
    QFont font = chip.font();
    if (font.bold() == checked)
        return;
    font.setBold(checked);
    chip.setFont(font);
}

void callIfSet(const std::function<void()> &callback)
{
    if (callback)
        callback();
}

} // namespace

ShooterProfilesCard::ShooterProfilesCard(Inputs inputs, QWidget *parent) : QFrame(parent), m_inputs(std::move(inputs))
{
    if (m_inputs.profiles.isEmpty())
        m_inputs.profiles.append(ShooterProfile::defaultProfile()); // the home screen's list is never empty
    setObjectName(QStringLiteral("shooterProfilesCard"));
    records_card::frame(*this, QStringLiteral("Profile i biblioteka"));
    auto *column = static_cast<QVBoxLayout *>(layout());

    m_chipRow = new QWidget(this);
    auto *chips = new WrapRowLayout(6, m_chipRow);
    m_add = new QPushButton(records_card::standardIcon(QStyle::SP_FileDialogNewFolder),
                            localizedLiteral(QStringLiteral("DODAJ PROFIL")), m_chipRow);
    m_add->setObjectName(QStringLiteral("shooterProfileAdd"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setStyleSheet(chipStyle);
    connect(m_add, &QPushButton::clicked, this, [this] { callIfSet(m_inputs.onAdd); });
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, m_add,
            [add = m_add] { add->setText(localizedLiteral(QStringLiteral("DODAJ PROFIL"))); });
    chips->addWidget(m_add);
    showChips();
    column->addWidget(m_chipRow);

    m_active = new InfoRow(QStringLiteral("Aktywny strzelec"), {}, this);
    m_count = new InfoRow(QStringLiteral("Sesje strzelca"), {}, this);
    m_record = new InfoRow(QStringLiteral("Rekord strzelca"), {}, this);
    showActiveProfile();
    column->addWidget(m_active);
    column->addWidget(m_count);
    column->addWidget(m_record);

    auto *actionRow = new QWidget(this);
    auto *actions = new WrapRowLayout(6, actionRow);
    const struct {
        const char *label;
        QStyle::StandardPixmap icon;
        std::function<void()> *callback;
    } buttons[] = {
        {"EKSPORT PROFILI", QStyle::SP_ArrowUp, &m_inputs.onExportProfilesAndHistory},
        {"IMPORT PROFILI", QStyle::SP_ArrowDown, &m_inputs.onImportProfilesAndHistory},
        {"EKSPORTUJ SCENĘ", QStyle::SP_DialogSaveButton, &m_inputs.onExportTrainingLibrary},
        {"IMPORTUJ SCENĘ", QStyle::SP_DialogOpenButton, &m_inputs.onImportTrainingLibrary},
    };
    for (const auto &button : buttons) {
        std::function<void()> *callback = button.callback;
        auto *action = new SmallActionButton(QString::fromUtf8(button.label), records_card::standardIcon(button.icon),
                                             [callback] { callIfSet(*callback); }, actionRow);
        actions->addWidget(action);
        m_actions << action;
    }
    column->addWidget(actionRow);
}

void ShooterProfilesCard::setInputs(Inputs inputs)
{
    if (inputs.profiles.isEmpty())
        inputs.profiles.append(ShooterProfile::defaultProfile());
    m_inputs = std::move(inputs);
    showChips();
    showActiveProfile();
}

void ShooterProfilesCard::showChips()
{
    auto *chips = static_cast<WrapRowLayout *>(m_chipRow->layout());
    // A chip per profile before the add chip; the chips there are kept and only their names and selection change.
    const bool sameCount = m_chips.size() == m_inputs.profiles.size();
    while (m_chips.size() > m_inputs.profiles.size()) {
        QPushButton *chip = m_chips.takeLast();
        // Its own press may have led here: it goes once the press has been handled.
        chip->hide();
        chip->deleteLater();
    }
    while (m_chips.size() < m_inputs.profiles.size()) {
        const int index = static_cast<int>(m_chips.size());
        auto *chip = new QPushButton(m_chipRow);
        chip->setObjectName(QStringLiteral("shooterProfileChip%1").arg(index));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(chipStyle);
        connect(chip, &QPushButton::toggled, chip, [chip](bool checked) { boldWhenChecked(*chip, checked); });
        // A chip shows the selection the panel passed in; a press only reports the choice, so choosing the
        // selected chip again reports it again and it stays selected.
        connect(chip, &QPushButton::clicked, this, [this, chip, index] {
            chip->setChecked(index == m_inputs.selectedIndex);
            if (const std::function<void(int)> select = m_inputs.onSelect)
                select(index);
        });
        m_chips << chip;
    }
    for (qsizetype index = 0; index < m_chips.size(); ++index) {
        QPushButton *chip = m_chips.at(index);
        chip->setText(m_inputs.profiles.at(index).name);
        chip->setChecked(index == m_inputs.selectedIndex);
    }
    if (sameCount && chips->count() > 0)
        return;
    // Laid out again in order, the add chip last.
    while (QLayoutItem *item = chips->takeAt(0))
        delete item;
    for (QPushButton *chip : std::as_const(m_chips))
        chips->addWidget(chip);
    chips->addWidget(m_add);
}

void ShooterProfilesCard::showActiveProfile()
{
    const ShooterProfile &active = activeProfile();
    m_active->valueText()->setLiteral(active.name);
    m_count->valueText()->setLiteral(QString::number(shooterSessionCount(m_inputs.sessions, active.name)));
    m_record->valueText()->setLiteral(QString::number(shooterBestScore(m_inputs.sessions, active.name)));
}

const ShooterProfile &ShooterProfilesCard::activeProfile() const
{
    const int last = static_cast<int>(m_inputs.profiles.size()) - 1;
    return m_inputs.profiles[std::clamp(m_inputs.selectedIndex, 0, last)];
}

} // namespace velkor
