#pragma once

// A dialog in which the user clicks on a target type's picture and reads the zone and points a shot there would
// score, exactly as a run scores it. Nothing is recorded. The target's mask is loaded first, so that picture
// targets score by their outline; clicks wait until it is there.

#include "targets/gong_definition.h"
#include "targets/target_type_definition.h"

#include <QCoroTask>
#include <QFrame>
#include <QFutureWatcher>
#include <QPointF>
#include <QString>

#include <optional>

class QLabel;
class QToolButton;

namespace velkor {

class ActiveTarget;
class CameraCalibration;
class OverlayHost;
class TrText;

class TargetScoringPreview : public QFrame {
    Q_OBJECT

public:
    static constexpr int dialogWidth = 720;
    static constexpr double heightFraction = 0.88;
    static constexpr double dotDiameter = 10;

    TargetScoringPreview(TargetTypeDefinition targetType, GongDefinition gong, QWidget *parent = nullptr,
                         CameraCalibration *calibration = nullptr);

    // Shows the dialog as an in-window modal over `host`, 720 wide and 0.88 of the host's height; finishes when
    // it closes.
    static QCoro::Task<> open(OverlayHost &host, TargetTypeDefinition targetType, GongDefinition gong);

    const TargetTypeDefinition &targetType() const { return m_targetType; }
    const GongDefinition &gong() const { return m_gong; }
    const std::optional<QPointF> &tapPoint() const { return m_tapPoint; }
    const std::optional<QString> &error() const { return m_error; }
    bool loading() const { return m_loading; }
    bool acceptsClicks() const { return !m_loading && !m_error; }

    // The status line as shown.
    QString statusText() const;

    // The area holding the target, the target itself, and where its box lies in the area.
    QWidget *targetArea() const { return m_area; }
    ActiveTarget *target() const { return m_target; }
    QRectF targetBox() const;
    QLabel *statusLabel() const { return m_status; }
    QToolButton *closeButton() const { return m_close; }

    // A click at `position` of the target area; outside the target's box, or while not accepting clicks, nothing.
    void tapAt(QPointF position);

signals:
    void closeRequested();

private:
    friend class PreviewTargetArea;
    void loadFinished();
    void refresh();
    void layoutTarget();

    TargetTypeDefinition m_targetType;
    GongDefinition m_gong;
    std::optional<QPointF> m_tapPoint;
    std::optional<QString> m_error;
    bool m_loading = false;

    QWidget *m_area;
    ActiveTarget *m_target;
    QWidget *m_dot;
    QLabel *m_status;
    QToolButton *m_close;
    QFutureWatcher<void> m_maskLoad;
};

} // namespace velkor
