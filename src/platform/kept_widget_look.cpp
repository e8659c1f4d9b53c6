/*
 * Filters the events of a widget and its parent, and answers the widget's paint events with stored
 * pictures where it can. Each paint at one pixel a unit builds a key of the current look and
 * searches a short list of stored looks with it. A miss lets the widget paint and may leave the
 * key pending for the parent's next paint, which fills the list. Paints at another scale or off
 * whole pixels take a separate path that remembers a single result. Both paths make the widget
 * paint itself through this same filter, so flags mark those paints to be let through.
 */
#include "platform/kept_widget_look.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {
// The list is ordered by last use, so a fifth look pushes out the one recorded or copied longest
// ago.
constexpr std::size_t keptLooksPerWidget = 4;

// A painter the kept pictures are copied to: one pixel a unit, moved by whole pixels.
bool atOneToOne(const QPainter &painter)
{
    const QTransform toDevice = painter.deviceTransform();
    // Transform types are ordered by complexity, so this admits the identity and pure
    // translations. A shift of 12.0 passes; 12.5 fails, because the pictures would fall between
    // device pixels.
    return toDevice.type() <= QTransform::TxTranslate && toDevice.dx() == std::floor(toDevice.dx())
           && toDevice.dy() == std::floor(toDevice.dy());
}
} // namespace

// The parent is filtered too, since its paint is the moment a pending look gets recorded. The
// object name is what of() searches for.
KeptWidgetLook::KeptWidgetLook(QWidget *widget) : QObject(widget), m_widget(widget)
{
    setObjectName(QStringLiteral("keptWidgetLook"));
    widget->installEventFilter(this);
    if (QWidget *parent = widget->parentWidget())
        parent->installEventFilter(this);
}

// Calling this again for the same widget returns the existing keeper, so a widget never gets a
// second one this way.
KeptWidgetLook *KeptWidgetLook::keep(QWidget *widget)
{
    if (KeptWidgetLook *kept = of(widget))
        return kept;
    return new KeptWidgetLook(widget);
}

void KeptWidgetLook::keepAllUnder(QWidget *parent)
{
    for (QAbstractButton *button : parent->findChildren<QAbstractButton *>())
        keep(button);
    for (QLabel *label : parent->findChildren<QLabel *>())
        keep(label);
}

// Only direct children are searched; otherwise the keeper of a nested widget would be taken for
// the container's own.
KeptWidgetLook *KeptWidgetLook::of(const QWidget *widget)
{
    return widget->findChild<KeptWidgetLook *>(QStringLiteral("keptWidgetLook"), Qt::FindDirectChildrenOnly);
}

bool KeptWidgetLook::keepable() const
{
    if (m_widget->autoFillBackground() || m_widget->devicePixelRatioF() != 1 || m_widget->size().isEmpty())
        return false;
    if (const auto *label = qobject_cast<const QLabel *>(m_widget)) {
        // A label's styled background (a badge's border) is painted before its paint event on every paint, kept
        // or not: only what the paint event draws is recorded and copied.
        const bool rich = label->textFormat() == Qt::RichText || label->textFormat() == Qt::MarkdownText
                          || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        // The selection is not part of the key, so a label with selected text cannot be told apart
        // from the same label without it and is left to paint itself.
        return !rich && !label->hasSelectedText();
    }
    return !m_widget->testAttribute(Qt::WA_StyledBackground)
           && qobject_cast<const QAbstractButton *>(m_widget) != nullptr;
}

// Anything that alters the painting must be in the key or clear the looks in eventFilter, or a
// stale picture is copied. The vectors are compared by position, which works because a keeper's
// keys all describe the same widget. The target format is left for the caller to fill in.
KeptWidgetLook::LookKey KeptWidgetLook::lookKey() const
{
    LookKey key;
    const QWidget *window = m_widget->window();
    key.size = m_widget->size();
    key.flags = {m_widget->isEnabled(),
                 m_widget->underMouse(),
                 m_widget->hasFocus(),
                 window->isActiveWindow(),
                 window->testAttribute(Qt::WA_KeyboardFocusChange),
                 m_widget->layoutDirection() == Qt::RightToLeft};
    key.palette = m_widget->palette().cacheKey();
    key.font = m_widget->font();
    key.styleSheet = m_widget->styleSheet();
    if (const auto *button = qobject_cast<const QAbstractButton *>(m_widget)) {
        key.text = button->text();
        // Cache keys stand in for comparing pixels: an equal key means the same contents, while an
        // identical icon loaded anew merely counts as another look.
        key.picture = button->icon().cacheKey();
        key.pictureSize = button->iconSize();
        key.kind = {button->isCheckable(), button->isChecked(), button->isDown()};
        if (const auto *push = qobject_cast<const QPushButton *>(m_widget)) {
            key.kind.insert(key.kind.end(),
                            {push->isDefault(), push->autoDefault(), push->isFlat(), push->menu() != nullptr});
        } else if (const auto *tool = qobject_cast<const QToolButton *>(m_widget)) {
            key.kind.insert(key.kind.end(), {tool->autoRaise(), tool->menu() != nullptr});
            key.layout = {int(tool->toolButtonStyle()), int(tool->arrowType()), int(tool->popupMode())};
        }
    } else if (const auto *label = qobject_cast<const QLabel *>(m_widget)) {
        key.text = label->text();
        key.picture = label->pixmap().cacheKey();
        key.kind = {label->wordWrap()};
        const QMargins margins = label->contentsMargins();
        key.layout = {int(label->alignment()), label->margin(),        label->indent(),
                      int(label->textFormat()), label->frameStyle(),   label->lineWidth(),
                      label->midLineWidth(),    margins.left(),        margins.top(),
                      margins.right(),          margins.bottom()};
    }
    return key;
}

std::optional<KeptLayers> KeptWidgetLook::record(QImage::Format target)
{
    ++m_recorded;
    std::optional<KeptLayers> layers = recordKeptLayers(m_widget->size(), target, [this](QPaintDevice *device) {
        // Rendered without its styled background, which is painted under the copy as it is under the paint event.
        const bool styled = m_widget->testAttribute(Qt::WA_StyledBackground);
        m_widget->setAttribute(Qt::WA_StyledBackground, false);
        // render() sends a paint event that passes through this filter; the flag lets it reach the
        // widget, so the recording shows the widget's own painting and not a stored copy.
        m_recording = true;
        // The empty flags leave out the window background and child widgets, which are not part of
        // this widget's paint event.
        m_widget->render(device, QPoint(), QRegion(), {});
        m_recording = false;
        m_widget->setAttribute(Qt::WA_StyledBackground, styled);
    });
    if (layers)
        ++m_matched;
    return layers;
}

// Returning true ends the event here and the widget does not paint; returning false hands it on.
bool KeptWidgetLook::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget->parentWidget() && event->type() == QEvent::Paint) {
        // A widget cannot be rendered again while it paints: a look is recorded as its parent paints, before it.
        if (m_pendingKey && !m_recording && keepable() && sameLook(lookKey(), *m_pendingKey)) {
            // A look that could not be kept is stored with empty layers, so it is remembered as
            // tried and not recorded again on later paints.
            m_looks.insert(m_looks.begin(), Look{*m_pendingKey, record(m_pendingKey->target).value_or(KeptLayers())});
            if (m_looks.size() > keptLooksPerWidget)
                m_looks.pop_back();
        }
        // Dropped even if nothing was recorded; m_lastKey stays, so an unchanged look becomes
        // pending again at its next paint.
        m_pendingKey.reset();
        return false;
    }
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    // At this event parentWidget() is still the old parent, and at ParentChange it is the new one.
    // The filter has to move along, or the new parent's paints would never trigger a recording.
    case QEvent::ParentAboutToChange:
        if (QWidget *parent = m_widget->parentWidget())
            parent->removeEventFilter(this);
        return false;
    case QEvent::ParentChange:
        if (QWidget *parent = m_widget->parentWidget())
            parent->installEventFilter(this);
        return false;
    // The style object is not in the key, so looks drawn under the old style would still be found
    // after a change; everything stored is dropped.
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::Polish:
        m_looks.clear();
        m_lastKey.reset();
        m_pendingKey.reset();
        m_overKey.reset();
        m_over.clear();
        return false;
    case QEvent::Paint:
        break;
    default:
        return false;
    }
    if (m_recording || m_paintingOver || !keepable())
        return false;
    QPainter painter(m_widget);
    if (!atOneToOne(painter))
        return paintOver(painter, event);
    LookKey key = lookKey();
    key.target = paintedPictureFormat(painter);
    const auto found = std::find_if(m_looks.begin(), m_looks.end(), [&](const Look &look) { return look.key == key; });
    if (found == m_looks.end()) {
        // Recorded only when shown twice in a row: a look that changes with every paint is painted as before.
        if (key == m_lastKey && key.target != QImage::Format_Invalid)
            m_pendingKey = key;
        m_lastKey = std::move(key);
        return false;
    }
    m_lastKey = std::move(key);
    // Moves the found look to the front and keeps the order of the rest: A B C D with C found
    // becomes C A B D. The iterator then points at another look, hence front() below.
    std::rotate(m_looks.begin(), found, found + 1);
    const Look &look = m_looks.front();
    if (look.layers.empty())
        return false;
    paintKeptLayers(painter, look.layers);
    ++m_copiedPaints;
    return true;
}

bool KeptWidgetLook::paintOver(QPainter &painter, QEvent *event)
{
    const std::optional<DrawnOverPixels::Place> place = DrawnOverPixels::placeOf(painter);
    // The place is read while the painter is still active. The painter must then end, because the
    // widget opens its own on the same device when the event is sent below.
    painter.end();
    if (!place)
        return false;
    LookKey key = lookKey();
    key.target = place->picture->format();
    if (key == m_overKey && m_over.lay(*place)) {
        ++m_laidPaints;
        return true;
    }
    // The widget paints here as it would without its looks kept, and its result is kept.
    m_over.keepBeneath(*place);
    m_paintingOver = true;
    // Delivered at once and through the filter again; m_paintingOver stops eventFilter from coming
    // back here endlessly.
    QCoreApplication::sendEvent(m_widget, event);
    m_paintingOver = false;
    m_over.keepResult(*place);
    m_overKey = std::move(key);
    // The widget has already painted, so returning false would make it paint a second time.
    return true;
}

} // namespace velkor
