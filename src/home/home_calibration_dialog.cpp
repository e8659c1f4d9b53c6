/*
 * Shows the camera calibration panel in a scrolling modal and returns at once, leaving the modal
 * to run as a detached task. The dialog's size hint follows the window's width and the panel's
 * height.
 */
#include "home/home_calibration_dialog.h"

#include "calibration/camera_calibration_panel.h"
#include "platform/modal_dialog.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace velkor {

namespace {

// The panel fits its own width to the window; the scroll area asks for that width and the panel's height.
class CalibrationDialog : public QScrollArea {
public:
    CalibrationDialog(OverlayHost &host, CameraCalibration &calibration)
    {
        setObjectName(QStringLiteral("homeCalibrationDialog"));
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setStyleSheet(QStringLiteral("QScrollArea#homeCalibrationDialog { background: transparent; }"));
        // The scroll area takes ownership of the panel.
        setWidget(new CameraCalibrationPanel(host, calibration));
    }

    QSize sizeHint() const override
    {
        const QWidget *top = window();
        // Leaves 48 pixels of the window free: a 600-pixel window offers 552, cut to the panel's
        // maximum if that is smaller. A window under 48 gives 0, not a negative width.
        const int panelWidth = std::min(std::max(0, top->width() - 48), CameraCalibrationPanel::maximumBoxWidth);
        // The bar's width is added so that it does not take room from the panel, which cannot
        // scroll sideways.
        const int scrollBar = verticalScrollBar()->sizeHint().width();
        return {panelWidth + scrollBar, widget()->sizeHint().height()};
    }
};

} // namespace

void showHomeCalibrationDialog(OverlayHost &host, CameraCalibration &calibration)
{
    auto *dialog = new CalibrationDialog(host, calibration);
    runDetached(showModalUntilClosed(host, dialog), QStringLiteral("calibration dialog"));
}

} // namespace velkor
