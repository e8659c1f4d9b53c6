#pragma once

// The expandable section "Ustawienia kamery": the camera's image properties as the camera hardware controller
// holds them, each with an editor that suits its kind, and the "ODCZYTAJ" button that reads them again. Every
// change goes to the controller, which writes it to the camera and remembers it for the active scene. Editing
// waits while the controller is busy and while a calibration runs.
//
// The section holds no state of its own beyond what is open and a drag in progress: it refreshes from the
// controller and the calibration whenever either changes, and from the language when it changes.

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace velkor {

class CameraCalibration;
class CameraHardwareController;
class TrText;

namespace hardware_panel_detail {
class HardwareEditor;
}

class CameraHardwarePanel : public QFrame {
    Q_OBJECT

public:
    CameraHardwarePanel(CameraHardwareController &controller, CameraCalibration &calibration,
                        QWidget *parent = nullptr);
    ~CameraHardwarePanel() override;

    bool isExpanded() const;
    void setExpanded(bool expanded);
    bool isOtherSectionExpanded() const;

    // For tests and the surrounding panel.
    QToolButton *header() const { return m_header; }
    QLabel *subtitle() const { return m_subtitle; }
    QPushButton *refreshButton() const { return m_refresh; }
    QToolButton *otherHeader() const { return m_otherHeader; }
    // The editor of a property shown now, or nothing.
    QWidget *editor(const QString &id) const;
    // Ids of the editors shown now, main ones first.
    QStringList editorIds() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void refreshSubtitle();
    void headerToggled(bool open);
    bool editingAllowed() const;

    CameraHardwareController &m_controller;
    CameraCalibration &m_calibration;
    QToolButton *m_header;
    QLabel *m_subtitle;
    QString m_subtitleText;
    QPushButton *m_refresh;
    QWidget *m_body;
    TrText *m_note;
    QLabel *m_warning;
    QWidget *m_mainEditors;
    QVBoxLayout *m_mainLayout;
    QWidget *m_other;
    QToolButton *m_otherHeader;
    QWidget *m_otherBody;
    QVBoxLayout *m_otherLayout;
    // Editors by device key, scene key and property id: another camera or scene replaces them.
    QHash<QString, QPointer<hardware_panel_detail::HardwareEditor>> m_editors;
};

} // namespace velkor
