#include "records/shooter_profiles_card.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_style.h"
#include "records/record_figures.h"
#include "records/records_card_parts.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

const QString chipStyle = AppStyle::sheet(
    u"QPushButton { color: @text; background: @raised; border: 1px solid @controlLine; border-radius: 14px;"
    " padding: 4px 12px; }"
    " QPushButton:checked { background: @accent; color: @onBright; border-color: @accent; font-weight: bold; }"
    " QPushButton:hover { border-color: @accent; }");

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

    auto *chipRow = new QWidget(this);
    auto *chips = new WrapRowLayout(6, chipRow);
    for (int index = 0; index < m_inputs.profiles.size(); ++index) {
        auto *chip = new QPushButton(m_inputs.profiles[index].name, chipRow);
        chip->setObjectName(QStringLiteral("shooterProfileChip%1").arg(index));
        chip->setCheckable(true);
        chip->setChecked(index == m_inputs.selectedIndex);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(chipStyle);
        // A chip shows the selection the panel passed in; a press only reports the choice, so choosing the
        // selected chip again reports it again and it stays selected.
        connect(chip, &QPushButton::clicked, this, [this, chip, index] {
            chip->setChecked(index == m_inputs.selectedIndex);
            if (m_inputs.onSelect)
                m_inputs.onSelect(index);
        });
        chips->addWidget(chip);
        m_chips << chip;
    }
    m_add = new QPushButton(records_card::standardIcon(QStyle::SP_FileDialogNewFolder),
                            localizedLiteral(QStringLiteral("DODAJ PROFIL")), chipRow);
    m_add->setObjectName(QStringLiteral("shooterProfileAdd"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setStyleSheet(chipStyle);
    connect(m_add, &QPushButton::clicked, this, [this] { callIfSet(m_inputs.onAdd); });
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, m_add,
            [add = m_add] { add->setText(localizedLiteral(QStringLiteral("DODAJ PROFIL"))); });
    chips->addWidget(m_add);
    column->addWidget(chipRow);

    const ShooterProfile &active = activeProfile();
    m_active = new InfoRow(QStringLiteral("Aktywny strzelec"), active.name, this);
    m_count = new InfoRow(QStringLiteral("Sesje strzelca"),
                          QString::number(shooterSessionCount(m_inputs.sessions, active.name)), this);
    m_record = new InfoRow(QStringLiteral("Rekord strzelca"),
                           QString::number(shooterBestScore(m_inputs.sessions, active.name)), this);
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

const ShooterProfile &ShooterProfilesCard::activeProfile() const
{
    const int last = static_cast<int>(m_inputs.profiles.size()) - 1;
    return m_inputs.profiles[std::clamp(m_inputs.selectedIndex, 0, last)];
}

} // namespace velkor
