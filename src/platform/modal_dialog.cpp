#include "platform/modal_dialog.h"

#include "platform/app_shell.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace velkor {

namespace {

// Keeps a modal dialog `margin` pixels clear of the top and bottom of the frame it is centred in.
class HeightLimit : public QObject {
public:
    HeightLimit(QWidget &dialog, int margin) : QObject(&dialog), m_dialog(dialog), m_margin(margin) {}

    void apply(const QWidget &frame) { m_dialog.setMaximumHeight(std::max(120, frame.height() - 2 * m_margin)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Runs before the frame lays its dialog out for the new size.
        if (event->type() == QEvent::Resize)
            apply(*static_cast<QWidget *>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &m_dialog;
    int m_margin;
};

// Swallows the frame's Escape and clicks while `busy()` holds.
class BusyGuard : public QObject {
public:
    BusyGuard(std::function<bool()> busy, QObject *parent) : QObject(parent), m_busy(std::move(busy)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_busy())
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::KeyPress:
            return static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true; // the frame only sees clicks that landed beside the dialog
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    std::function<bool()> m_busy;
};

} // namespace

void endModal(QWidget &dialog, const QVariant &answer)
{
    if (OverlayHost *host = overlayHostOf(&dialog))
        host->close(&dialog, answer);
}

void ModalDialogOptions::wireEndings(QWidget &dialog) const
{
    for (const auto &connectTo : m_endings)
        connectTo(dialog);
}

namespace detail {

std::shared_ptr<ModalEnd> showModalDialog(OverlayHost &host, QWidget *dialog, const ModalDialogOptions &options)
{
    auto end = std::make_shared<ModalEnd>();
    options.wireEndings(*dialog);
    // A dialog deleted by someone else never closes in the host: its wait ends all the same.
    QObject::connect(dialog, &QObject::destroyed, [end] { end->settle(); });
    QFuture<QVariant> closed = host.showModal(dialog, options);
    // Called inside OverlayHost::close (or as the host goes), while the dialog still exists.
    closed.then([end, dialog = QPointer<QWidget>(dialog), whenClosed = options.whenClosed](const QVariant &answer) {
        if (whenClosed && dialog)
            whenClosed();
        end->answer = answer;
        end->settle();
    });

    // The frame that `showModal` put the dialog in.
    QWidget *frame = dialog->parentWidget();
    if (options.holdWhile && frame)
        frame->installEventFilter(new BusyGuard(options.holdWhile, dialog));
    if (options.keepClearOfEdges && frame) {
        auto *limit = new HeightLimit(*dialog, options.edgeMargin);
        limit->apply(*frame);
        frame->installEventFilter(limit);
    }
    if (options.focus)
        options.focus->setFocus(Qt::OtherFocusReason);
    return end;
}

} // namespace detail

QCoro::Task<> showModalUntilClosed(OverlayHost &host, QWidget *dialog, ModalDialogOptions options)
{
    const std::shared_ptr<detail::ModalEnd> end = detail::showModalDialog(host, dialog, options);
    SettlementAwaiter ended{end};
    co_await ended;
}

} // namespace velkor
