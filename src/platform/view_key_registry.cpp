/*
 * Keeps guarded pointers to widgets by key, so looking up a widget after its destruction gives
 * null instead of a dangling pointer.
 */
#include "platform/view_key_registry.h"

namespace velkor {

void ViewKeyRegistry::registerView(const QString &key, QWidget *widget)
{
    if (!widget) {
        unregisterView(key);
        return;
    }
    m_views.insert(key, widget);
}

void ViewKeyRegistry::unregisterView(const QString &key)
{
    m_views.remove(key);
}

QWidget *ViewKeyRegistry::view(const QString &key) const
{
    return m_views.value(key).data();
}

std::optional<QRect> ViewKeyRegistry::rectInWindow(const QString &key) const
{
    QWidget *widget = view(key);
    if (!widget || !widget->isVisible())
        return std::nullopt;
    QWidget *window = widget->window();
    // mapTo expects a parent of the widget, so a widget that is its own window gets the origin
    // directly.
    const QPoint topLeft = widget == window ? QPoint(0, 0) : widget->mapTo(window, QPoint(0, 0));
    return QRect(topLeft, widget->size());
}

} // namespace velkor
