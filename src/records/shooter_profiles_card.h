#pragma once

// The shooter profiles and the library transfers, on a card of the history section: a chip per profile and one
// to add a profile, the active shooter's name, runs and best score, and four buttons that export and import the
// profiles with their history and the training library.

#include "records/session_record.h"
#include "records/shooter_profile.h"

#include <QFrame>
#include <QList>

#include <functional>

class QPushButton;

namespace velkor {

class InfoRow;

class ShooterProfilesCard : public QFrame {
    Q_OBJECT

public:
    struct Inputs {
        QList<ShooterProfile> profiles; // never empty
        int selectedIndex = 0;
        QList<SessionRecord> sessions; // newest first
        std::function<void(int index)> onSelect;
        std::function<void()> onAdd;
        std::function<void()> onExportProfilesAndHistory;
        std::function<void()> onImportProfilesAndHistory;
        std::function<void()> onExportTrainingLibrary;
        std::function<void()> onImportTrainingLibrary;
    };

    explicit ShooterProfilesCard(Inputs inputs, QWidget *parent = nullptr);

    // Shows and calls the new inputs with the chips and rows the card has; chips come and go with the profiles.
    void setInputs(Inputs inputs);

    // The profile at the selected index, the index clamped to the list.
    const ShooterProfile &activeProfile() const;

    const QList<QPushButton *> &chips() const { return m_chips; }
    QPushButton *addChip() const { return m_add; }
    InfoRow *activeRow() const { return m_active; }
    InfoRow *sessionsRow() const { return m_count; }
    InfoRow *recordRow() const { return m_record; }
    // "EKSPORT PROFILI", "IMPORT PROFILI", "EKSPORTUJ SCENĘ", "IMPORTUJ SCENĘ", in this order.
    const QList<QPushButton *> &actions() const { return m_actions; }

private:
    void showChips();
    void showActiveProfile();

    Inputs m_inputs;
    QWidget *m_chipRow;
    QList<QPushButton *> m_chips;
    QPushButton *m_add;
    InfoRow *m_active;
    InfoRow *m_count;
    InfoRow *m_record;
    QList<QPushButton *> m_actions;
};

} // namespace velkor
