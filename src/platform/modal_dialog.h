#pragma once

// The one way to ask a dialog and await its answer. askModal shows `dialog` modal in an OverlayHost (which deletes it
// after it closes) and completes with its answer, or with nothing when it was dismissed (Escape, a click beside it,
// a signal named by dismissOn) or when the host or the dialog went first:
//
//     auto *dialog = new TargetZoomDialog(...);
//     ModalDialogOptions options;
//     options.answerOn(&TargetZoomDialog::applied);
//     options.dismissOn(&TargetZoomDialog::cancelled);
//     options.dismissOnScrimClick = false;
//     const std::optional<double> answer = co_await askModal<double>(host, dialog, options);
//     if (!answer)
//         co_return;
//
// A dialog answers through a signal named in its options, or ends itself with endModal() (a dialog without signals
// of its own). The wait resumes on a later turn of the event loop and touches neither the host nor the dialog
// then: either may be gone.

#include "platform/async_flow.h"
#include "platform/overlay_host.h"

#include <QCoroTask>
#include <QMetaType>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace velkor {

// Closes the modal dialog that shows `dialog`, handing `answer` to whoever awaits it; an invalid answer dismisses.
// Does nothing when `dialog` is not shown.
void endModal(QWidget &dialog, const QVariant &answer = {});

// How a modal dialog is shown and how it ends; ModalOptions says which dismissals the scrim allows.
struct ModalDialogOptions : ModalOptions {
    ModalDialogOptions() {} // not an aggregate, so a default argument is safe next to co_await

    // Keeps the dialog `edgeMargin` pixels clear of the window's top and bottom edges; a taller dialog gets that
    // height and scrolls its content.
    bool keepClearOfEdges = false;
    int edgeMargin = 24;
    // While this holds, Escape and clicks beside the dialog do nothing, so that a save in progress is not
    // abandoned halfway.
    std::function<bool()> holdWhile;
    // Takes the keyboard focus once the dialog is shown.
    QPointer<QWidget> focus;
    // Runs the moment the dialog closes, however it closed, while it still exists (its deletion comes later).
    std::function<void()> whenClosed;

    // `signal` of the dialog ends it with its one argument as the answer.
    template <typename Dialog, typename Value>
    void answerOn(void (Dialog::*signal)(Value))
    {
        wire<Dialog>([signal](Dialog *dialog) {
            QObject::connect(dialog, signal, dialog, [dialog](Value value) {
                endModal(*dialog, QVariant::fromValue<std::decay_t<Value>>(value));
            });
        });
    }

    // `signal` of the dialog ends it with what `answer()` gives at that moment.
    template <typename Dialog, typename Answer>
    void answerOn(void (Dialog::*signal)(), Answer answer)
    {
        wire<Dialog>([signal, answer](Dialog *dialog) {
            QObject::connect(dialog, signal, dialog,
                             [dialog, answer] { endModal(*dialog, QVariant::fromValue(answer())); });
        });
    }

    // `signal` of the dialog dismisses it.
    template <typename Dialog, typename... Args>
    void dismissOn(void (Dialog::*signal)(Args...))
    {
        wire<Dialog>([signal](Dialog *dialog) {
            QObject::connect(dialog, signal, dialog, [dialog] { endModal(*dialog); });
        });
    }

    // Connects the signals named above to the shown dialog.
    void wireEndings(QWidget &dialog) const;

private:
    template <typename Dialog>
    void wire(std::function<void(Dialog *)> connectTo)
    {
        m_endings.push_back([connectTo = std::move(connectTo)](QWidget &widget) {
            auto *dialog = qobject_cast<Dialog *>(&widget);
            Q_ASSERT_X(dialog, "ModalDialogOptions", "the signals belong to another kind of dialog");
            if (dialog)
                connectTo(dialog);
        });
    }

    std::vector<std::function<void(QWidget &)>> m_endings;
};

namespace detail {

// How a shown modal ended: settled once it closed (with what it closed with) or once its dialog was destroyed.
struct ModalEnd : Settlement {
    QVariant answer;
};

std::shared_ptr<ModalEnd> showModalDialog(OverlayHost &host, QWidget *dialog, const ModalDialogOptions &options);

template <typename T>
std::optional<T> answerAs(const QVariant &answer)
{
    if (answer.metaType() != QMetaType::fromType<T>()) {
        Q_ASSERT_X(!answer.isValid(), "askModal", "the dialog answered with another type");
        return std::nullopt;
    }
    return answer.value<T>();
}

} // namespace detail

// Shows `dialog` modal over `host` and completes with its answer, or with nothing (see the top of this file).
template <typename T>
QCoro::Task<std::optional<T>> askModal(OverlayHost &host, QWidget *dialog, ModalDialogOptions options = {})
{
    const std::shared_ptr<detail::ModalEnd> end = detail::showModalDialog(host, dialog, options);
    SettlementAwaiter ended{end};
    co_await ended;
    co_return detail::answerAs<T>(end->answer);
}

// The same for a dialog with nothing to answer: completes once it closed, however it closed.
QCoro::Task<> showModalUntilClosed(OverlayHost &host, QWidget *dialog, ModalDialogOptions options = {});

} // namespace velkor
