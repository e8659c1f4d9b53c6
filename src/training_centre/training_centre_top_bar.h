#pragma once

// The training centre's top bar: the logo tile, the camera, display and calibration pills and the four buttons
// that leave the centre for the projection panel. Narrower than 1040 pixels it drops the camera and display pills
// and puts the buttons on a second line; wider, the buttons stand beside the pills while the pills' whole texts
// leave them room, else on a second line, and only a line too short for the pills cuts them.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QPushButton;

namespace velkor {

class TrainingStatusPill;

class TrainingCenterTopBar : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString cameraStatus;
        QString displayStatus;
        bool calibrationReady = false;
        std::function<void()> onOpenPanel;
        std::function<void()> onOpenBuilder;
        std::function<void()> onOpenCalibration;
        std::function<void()> onOpenHistory;
    };

    static constexpr int compactBelowWidth = 1040;

    // `logo` (may be null) is shown at the left and taken over.
    TrainingCenterTopBar(Inputs inputs, QWidget *logo, QWidget *parent = nullptr);

    // The pills follow the home state while the centre stays shown.
    void setStatuses(const QString &cameraStatus, const QString &displayStatus, bool calibrationReady);

    bool isCompact() const { return m_compact; }
    TrainingStatusPill *cameraPill() const { return m_camera; }
    TrainingStatusPill *displayPill() const { return m_display; }
    TrainingStatusPill *calibrationPill() const { return m_calibration; }
    QPushButton *panelButton() const { return m_buttons[0]; }
    QPushButton *builderButton() const { return m_buttons[1]; }
    QPushButton *calibrationButton() const { return m_buttons[2]; }
    QPushButton *historyButton() const { return m_buttons[3]; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void arrange();

    QWidget *m_logo;
    TrainingStatusPill *m_camera;
    TrainingStatusPill *m_display;
    TrainingStatusPill *m_calibration;
    QPushButton *m_buttons[4];
    bool m_compact = false;
};

// A status box at most 210 pixels wide: icon, a small grey label and the status value, both cut with an ellipsis
// when longer; a cut value is whole in the tool tip.
class TrainingStatusPill : public QWidget {
    Q_OBJECT

public:
    TrainingStatusPill(QString icon, QString label, QString value, QColor color, QWidget *parent = nullptr);

    QString labelText() const;
    QString valueText() const;
    void setValue(QString value);
    void setLook(QString icon, QColor color);
    QSize sizeHint() const override;
    // Whether the value is cut with an ellipsis at the pill's width; then its tool tip holds it whole.
    bool valueCut() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int textWidth() const;
    int wholeTextWidth(const QFont &font, const QString &text) const;
    void refreshToolTip();

    QString m_icon;
    QString m_label;
    QString m_value;
    QColor m_color;
};

} // namespace velkor
