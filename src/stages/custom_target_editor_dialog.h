#pragma once

// The custom target editor: an in-window modal in which the user draws the scoring, no-shoot and obstacle zones of
// a picture target over its picture, orders them by priority, sets their points and the target's rules, tries
// points on the picture, and saves the outcome as a new target type. The state and every rule live in
// CustomTargetEditorModel; the dialog shows it and turns input into its operations.

#include "stages/custom_target_editor_model.h"

#include <QCoroTask>
#include <QFrame>
#include <QImage>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace velkor {

class OverlayHost;
class TrText;

// The picture with the zone overlay, at the picture's own aspect ratio, centred in the widget. Pointer input on
// the picture goes to the model as picture points.
class TargetZonePictureView : public QWidget {
    Q_OBJECT

public:
    TargetZonePictureView(CustomTargetEditorModel &model, QWidget *parent = nullptr);

    void setPicture(QImage picture);
    // Where the picture is drawn; empty until it is there.
    QRectF pictureBox() const;
    // A widget position as a picture point, each part clamped to 0..1.
    QPointF point(QPointF position) const;

signals:
    // The model changed through pointer input.
    void edited();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    CustomTargetEditorModel &m_model;
    QImage m_picture;
    std::optional<QPointF> m_pressAt; // widget position of a press on the picture
    bool m_dragging = false;
};

class CustomTargetEditorDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int dialogWidth = 1120;

    // Starts reading the picture's mask at once.
    explicit CustomTargetEditorDialog(TargetTypeDefinition definition, QWidget *parent = nullptr);

    const CustomTargetEditorModel &model() const { return m_model; }
    TargetZonePictureView *pictureView() const { return m_picture; }
    QLineEdit *nameField() const { return m_name; }
    QComboBox *shapeChoice() const { return m_shape; }
    QPushButton *addZoneButton() const { return m_addZone; }
    QPushButton *redrawButton() const { return m_redraw; }
    QPushButton *cancelDrawingButton() const { return m_cancelDrawing; }
    QPushButton *closePolygonButton() const { return m_closePolygon; }
    QLabel *hintLine() const { return m_hint; }
    QLabel *previewLine() const { return m_preview; }
    QLabel *errorLine() const { return m_error; }
    // The zone list's rows, in list order.
    QList<QWidget *> zoneRows() const { return m_rows; }
    QLineEdit *zoneNameField() const { return m_zoneName; }
    QComboBox *roleChoice() const { return m_role; }
    QLineEdit *zonePointsField() const { return m_zonePoints; }
    QPushButton *removeZoneButton() const { return m_removeZone; }
    QCheckBox *outsideMissSwitch() const { return m_outsideMiss; }
    QLineEdit *outsidePointsField() const { return m_outsidePoints; }
    QComboBox *actionChoice() const { return m_action; }
    QComboBox *hitsChoice() const { return m_hits; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *closeButton() const { return m_close; }

signals:
    void saved(const TargetTypeDefinition &type);
    void cancelled();

private:
    void build();
    void loadPicture();
    void save();
    void refresh();
    void refreshTexts();
    void rebuildRows();
    QWidget *zoneRow(int index);
    bool eventFilter(QObject *watched, QEvent *event) override;

    CustomTargetEditorModel m_model;
    TargetZonePictureView *m_picture = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_shape = nullptr;
    QPushButton *m_addZone = nullptr;
    QPushButton *m_redraw = nullptr;
    QPushButton *m_cancelDrawing = nullptr;
    QPushButton *m_closePolygon = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_error = nullptr;
    QVBoxLayout *m_rowsColumn = nullptr;
    QList<QWidget *> m_rows;
    QString m_rowsShown; // what the rows show, to rebuild them only when it changes
    QWidget *m_zoneFields = nullptr;
    QLineEdit *m_zoneName = nullptr;
    QComboBox *m_role = nullptr;
    QWidget *m_pointsBlock = nullptr;
    QLineEdit *m_zonePoints = nullptr;
    QLabel *m_zoneNameError = nullptr;
    QLabel *m_zonePointsError = nullptr;
    QPushButton *m_removeZone = nullptr;
    QCheckBox *m_outsideMiss = nullptr;
    QWidget *m_outsideBlock = nullptr;
    QLineEdit *m_outsidePoints = nullptr;
    QLabel *m_outsidePointsError = nullptr;
    QComboBox *m_action = nullptr;
    TrText *m_keepNote = nullptr;
    QWidget *m_hitsBlock = nullptr;
    QComboBox *m_hits = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
    QList<TrText *> m_literals;
    int m_fieldFillShown = -1;
};

// Shows the editor over `host`, 90 % of its height; completes with the saved type, or nothing when it was closed,
// cancelled or dismissed with Escape. A click beside it does not close it.
QCoro::Task<std::optional<TargetTypeDefinition>> showCustomTargetEditor(OverlayHost &host,
                                                                        const TargetTypeDefinition &definition);

} // namespace velkor
