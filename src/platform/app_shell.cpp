/*
 * Builds the shell's layers as child widgets and keeps their size and stacking right as they
 * change. Signals from the overlays, the navigator and the message bar all end in restack, and
 * resizeEvent gives the layers the shell's new size. The free functions work the other way,
 * climbing from a widget through its parents to the shell and handing out one of its parts.
 */
#include "platform/app_shell.h"

#include "platform/message_bar.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"

#include <QEvent>

namespace velkor {

AppShell::AppShell(QWidget *parent)
    : QWidget(parent)
    , m_navigator(new Navigator(this))
    , m_overlays(new OverlayHost(this))
    , m_messages(new MessageBar(this))
{
    setObjectName(QStringLiteral("appShell"));
    connect(m_overlays, &OverlayHost::overlaysChanged, this, [this] {
        // The bar learns whether a modal overlay covers the page before the layers are put in
        // order again.
        m_messages->setPageCovered(m_overlays->showsModal());
        restack();
    });
    connect(m_navigator, &Navigator::currentPageChanged, this, [this] {
        // The shown page's controls are the ones the bar stands clear of.
        m_messages->placeInParent();
        restack();
    });
    connect(m_messages, &MessageBar::shown, this, &AppShell::restack);
}

// The connections are cut first because a signal sent during the deletions would run the
// constructor's lambdas or restack, which use pointers to layers that may be gone already. The top
// layer may be null here, which delete accepts.
AppShell::~AppShell()
{
    // In the order they were made, as QWidget would delete them, but while the view keys and laser shot receivers
    // still live.
    m_navigator->disconnect(this);
    m_overlays->disconnect(this);
    m_messages->disconnect(this);
    delete m_navigator;
    delete m_overlays;
    delete m_messages;
    delete m_topLayer.data();
}

AppShell *AppShell::of(const QWidget *widget)
{
    for (const QWidget *ancestor = widget; ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *shell = qobject_cast<const AppShell *>(ancestor))
            return const_cast<AppShell *>(shell);
    }
    return nullptr;
}

OverlayHost *overlayHostOf(const QWidget *widget)
{
    // The nearest host wins, so a widget inside an overlay gets the host that shows it. A widget
    // on a page meets no host on its way up and falls through to the shell's own.
    for (const QWidget *ancestor = widget; ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *host = qobject_cast<const OverlayHost *>(ancestor))
            return const_cast<OverlayHost *>(host);
    }
    AppShell *shell = AppShell::of(widget);
    return shell ? &shell->overlays() : nullptr;
}

Navigator *navigatorOf(const QWidget *widget)
{
    AppShell *shell = AppShell::of(widget);
    return shell ? &shell->navigator() : nullptr;
}

MessageBar *messageBarOf(const QWidget *widget)
{
    AppShell *shell = AppShell::of(widget);
    return shell ? &shell->messages() : nullptr;
}

ViewKeyRegistry *viewKeysOf(const QWidget *widget)
{
    AppShell *shell = AppShell::of(widget);
    return shell ? &shell->viewKeys() : nullptr;
}

LaserShotReceivers *laserShotReceiversOf(const QWidget *widget)
{
    AppShell *shell = AppShell::of(widget);
    return shell ? &shell->laserShots() : nullptr;
}

void AppShell::setTopLayer(QWidget *layer)
{
    // Setting the same layer again must not delete it, hence the comparison. A null `layer` just
    // removes the current one.
    if (m_topLayer && m_topLayer != layer)
        m_topLayer->deleteLater();
    m_topLayer = layer;
    if (layer) {
        // setParent hides a widget, so show has to follow it.
        layer->setParent(this);
        layer->setGeometry(rect());
        layer->show();
    }
    restack();
}

void AppShell::resizeEvent(QResizeEvent *)
{
    // The pages first: the bar stands clear of their controls where they have just been laid out.
    m_navigator->setGeometry(rect());
    m_overlays->setGeometry(rect());
    m_messages->placeInParent();
    if (m_topLayer)
        m_topLayer->setGeometry(rect());
}

// Each raise puts a widget above all its siblings, so the last call ends on top and the order here
// is the stacking from bottom to top.
void AppShell::restack()
{
    if (m_overlays->count() > 0)
        m_overlays->raise();
    m_messages->raise();
    if (m_topLayer)
        m_topLayer->raise();
}

} // namespace velkor
