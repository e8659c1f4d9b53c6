#include "calibration/scene_reference_layer.h"

#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velkor {

SceneReferenceLayer::SceneReferenceLayer(bool captureEnabled, std::function<void()> onDiagnostics, QWidget *child,
                                         SceneLightGuard &guard, QWidget *parent)
    : QWidget(parent), m_child(child), m_guard(guard), m_onDiagnostics(std::move(onDiagnostics)),
      m_captureEnabled(captureEnabled)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_child)
        layout->addWidget(m_child);

    // Meta is the Super key here; Qt matches modifiers exactly, so Control or Alt held as well does not fire.
    auto *shortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::META | Qt::Key_D), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    shortcut->setAutoRepeat(true);
    connect(shortcut, &QShortcut::activated, this, [this] {
        if (m_onDiagnostics)
            m_onDiagnostics();
    });

    m_timer.setInterval(captureIntervalMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SceneReferenceLayer::captureTick);
}

SceneReferenceLayer::~SceneReferenceLayer()
{
    ++m_generation;
    m_timer.stop();
    m_guard.clear();
}

void SceneReferenceLayer::setCaptureEnabled(bool enabled)
{
    if (enabled == m_captureEnabled)
        return;
    m_captureEnabled = enabled;
    ++m_generation;
    m_guard.clear();
}

void SceneReferenceLayer::setOnDiagnostics(std::function<void()> onDiagnostics)
{
    m_onDiagnostics = std::move(onDiagnostics);
}

void SceneReferenceLayer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_timer.start();
    // The shortcut works wherever the focus is inside the layer; take it when nothing inside has it yet.
    QWidget *focused = window() ? window()->focusWidget() : nullptr;
    if (!focused || !isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
}

void SceneReferenceLayer::captureTick()
{
    if (!m_child)
        return;
    capture(m_child->size(), [this](QPainter &painter) {
        m_child->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    });
}

void SceneReferenceLayer::capture(QSize logical, const std::function<void(QPainter &)> &paint)
{
    if (!isVisible() || !m_captureEnabled || m_busy || logical.width() <= 0 || logical.height() <= 0)
        return;

    m_busy = true;
    const int generation = m_generation;
    const std::int64_t time = m_guard.now();

    const double ratio = double(frameLongerSide) / std::max(logical.width(), logical.height());
    const QSize size(std::max(1, int(std::lround(logical.width() * ratio))),
                     std::max(1, int(std::lround(logical.height() * ratio))));
    // Painted straight into the bytes the guard keeps: RGBA rows of width × 4 bytes, no padding. The picture is the
    // window's own pixels in RGBA8888, drawn as the raster engine draws into that format.
    QByteArray &buffer = freeBuffer(qsizetype(size.width()) * size.height() * 4);
    {
        QImage picture(reinterpret_cast<uchar *>(buffer.data()), size.width(), size.height(), size.width() * 4,
                       QImage::Format_RGBA8888);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.scale(ratio, ratio);
        paint(painter);
    }
    // The picture is taken now; handing it over waits a turn, so a switch of capture in between drops it.
    QMetaObject::invokeMethod(
        this,
        [this, pixels = buffer, size, generation, time]() mutable {
            finishCapture(std::move(pixels), size, generation, time);
        },
        Qt::QueuedConnection);
}

QByteArray &SceneReferenceLayer::freeBuffer(qsizetype bytes)
{
    std::erase_if(m_buffers, [bytes](const QByteArray &buffer) { return buffer.size() != bytes; });
    // A buffer nobody else holds is painted into. The others the guard let go stay for the next captures: when the
    // guard drops every frame at once (capture switched off and on), the frames that follow fill them again instead
    // of new pages. There are never more than the frames the guard held at once.
    const auto firstFree =
        std::find_if(m_buffers.begin(), m_buffers.end(), [](const QByteArray &buffer) { return buffer.isDetached(); });
    if (firstFree != m_buffers.end())
        return *firstFree;
    m_buffers.emplace_back(bytes, Qt::Uninitialized);
    return m_buffers.back();
}

void SceneReferenceLayer::finishCapture(QByteArray pixels, QSize size, int generation, std::int64_t time)
{
    if (isVisible() && m_captureEnabled && generation == m_generation)
        m_guard.add(std::move(pixels), size.width(), size.height(), time);
    m_busy = false;
}

} // namespace velkor
