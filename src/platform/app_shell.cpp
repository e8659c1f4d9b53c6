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
    connect(m_overlays, &OverlayHost::overlaysChanged, this, &AppShell::restack);
    connect(m_navigator, &Navigator::currentPageChanged, this, &AppShell::restack);
    connect(m_messages, &MessageBar::shown, this, &AppShell::restack);
}

void AppShell::setTopLayer(QWidget *layer)
{
    if (m_topLayer && m_topLayer != layer)
        m_topLayer->deleteLater();
    m_topLayer = layer;
    if (layer) {
        layer->setParent(this);
        layer->setGeometry(rect());
        layer->show();
    }
    restack();
}

void AppShell::resizeEvent(QResizeEvent *)
{
    m_navigator->setGeometry(rect());
    m_overlays->setGeometry(rect());
    m_messages->placeInParent();
    if (m_topLayer)
        m_topLayer->setGeometry(rect());
}

void AppShell::restack()
{
    if (m_overlays->count() > 0)
        m_overlays->raise();
    m_messages->raise();
    if (m_topLayer)
        m_topLayer->raise();
}

} // namespace velkor
