#pragma once

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

namespace velkor {

// Finds views by key: a screen registers the widgets that other code must locate (the scene box for laser
// point mapping, a START control for laser presses) and asks for their place in the window later.
class ViewKeyRegistry {
public:
    // Registers `widget` under `key`, replacing an earlier widget of that key. The registry does not own
    // it; a destroyed widget simply stops being found.
    void registerView(const QString &key, QWidget *widget);
    void unregisterView(const QString &key);

    // The widget of `key`, or null when unknown or destroyed.
    QWidget *view(const QString &key) const;

    // The widget's rectangle in the coordinates of its top-level window; absent when the key is unknown,
    // the widget was destroyed or is not shown.
    std::optional<QRect> rectInWindow(const QString &key) const;

private:
    QHash<QString, QPointer<QWidget>> m_views;
};

} // namespace velkor
