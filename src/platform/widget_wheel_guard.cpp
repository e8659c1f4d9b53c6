#include "platform/widget_wheel_guard.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QObject>
#include <QWidget>

namespace velkor {

namespace {

constexpr char wheelGuardProperty[] = "velkorWheelGuard";

// Owned by the control it watches, so it goes with it.
class WheelGuardFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            m_chosenByUser = true;
            return false;
        case QEvent::FocusIn:
            // Focus also arrives unasked: a shown window focuses its first control, and a focused button that
            // hides passes the focus on down the tab chain (as a Tab would). Only a click or a shortcut count.
            if (const auto reason = static_cast<QFocusEvent *>(event)->reason();
                reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason)
                m_chosenByUser = true;
            return false;
        case QEvent::FocusOut:
            // The control's own list opening, or another window in front for a while, does not end the choice.
            if (const auto reason = static_cast<QFocusEvent *>(event)->reason();
                reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                m_chosenByUser = false;
            return false;
        case QEvent::Wheel:
            break;
        default:
            return false;
        }
        const auto *control = static_cast<QWidget *>(watched);
        // A drop-down or spin box may hand its focus to its own line edit.
        const QWidget *focused = QApplication::focusWidget();
        const bool focusedHere = control->hasFocus() || (focused != nullptr && control->isAncestorOf(focused));
        if (focusedHere && m_chosenByUser)
            return false;
        // Handled here but not accepted: QApplication then offers the notch to the parent widgets, up to the
        // scroll area.
        event->ignore();
        return true;
    }

private:
    // The user clicked the control or used its keys since it last lost the focus.
    bool m_chosenByUser = false;
};

} // namespace

void installWheelGuard(QWidget *control)
{
    if (control == nullptr || hasWheelGuard(control))
        return;
    control->setProperty(wheelGuardProperty, true);
    // A control with wheel focus would be focused by the very notch the guard is to turn away.
    if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelGuardFilter(control));
}

bool hasWheelGuard(const QWidget *control)
{
    return control != nullptr && control->property(wheelGuardProperty).toBool();
}

} // namespace velkor
