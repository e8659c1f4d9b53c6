#pragma once

// The dialog in which the user changes the target zoom of the current scene and saves it. Shown as an
// in-window modal: a click beside it does not close it, and while it saves neither does Escape.

#include <QCoroTask>
#include <QFrame>
#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QSlider;
class QToolButton;

namespace velkor {

class OverlayHost;
class TargetZoomStore;
class TrText;

class TargetZoomDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr double step = 0.05;

    TargetZoomDialog(std::shared_ptr<TargetZoomStore> store, QString sceneKey, double initialScale,
                     bool qualification, QWidget *parent = nullptr);

    double scale() const { return m_scale; }
    bool isSaving() const { return m_saving; }
    // The failure text (Polish literal) of the last save, or empty.
    const QString &error() const { return m_error; }

    // Stores the normalised scale.
    void setScale(double scale);
    // Saves the scale under the scene key; on success `applied` follows, on failure the dialog shows its
    // message and stays usable for another attempt.
    void save();

    QLabel *sizeLabel() const { return m_sizeLabel; }
    QToolButton *zoomOutButton() const { return m_zoomOut; }
    QSlider *slider() const { return m_slider; }
    QToolButton *zoomInButton() const { return m_zoomIn; }
    QPushButton *resetButton() const { return m_reset; }
    TrText *qualificationNote() const { return m_qualificationNote; }
    TrText *errorLabel() const { return m_errorLabel; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *applyButton() const { return m_apply; }

signals:
    void applied(double scale);
    void cancelled();

private:
    QCoro::Task<> writeScale();
    void saveFinished(bool ok);
    void refresh();

    std::shared_ptr<TargetZoomStore> m_store;
    QString m_sceneKey;
    double m_scale;
    bool m_saving = false;
    QString m_error;
    bool m_refreshing = false;

    QLabel *m_sizeLabel;
    QToolButton *m_zoomOut;
    QSlider *m_slider;
    QToolButton *m_zoomIn;
    QPushButton *m_reset;
    TrText *m_qualificationNote = nullptr;
    TrText *m_errorLabel;
    QPushButton *m_cancel;
    QPushButton *m_apply;
};

// Shows the dialog over `host`. Completes with the saved scale, or with nothing when the user cancelled
// (nothing is written then).
QCoro::Task<std::optional<double>> showTargetZoom(OverlayHost &host, const QString &sceneKey,
                                                  std::shared_ptr<TargetZoomStore> store, double currentScale,
                                                  bool qualification = false);

} // namespace velkor
