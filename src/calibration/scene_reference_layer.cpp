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
    if (!isVisible() || !m_captureEnabled || m_busy || !m_child)
        return;
    const QSize logical = m_child->size();
    if (logical.width() <= 0 || logical.height() <= 0)
        return;

    m_busy = true;
    const int generation = m_generation;
    const std::int64_t time = m_guard.now();

    const double ratio = double(frameLongerSide) / std::max(logical.width(), logical.height());
    QImage image(std::max(1, int(std::lround(logical.width() * ratio))),
                 std::max(1, int(std::lround(logical.height() * ratio))), QImage::Format_RGBA8888);
    if (image.isNull()) {
        m_guard.clear();
        m_busy = false;
        return;
    }
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.scale(ratio, ratio);
        m_child->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    // The picture is taken now; handing it over waits a turn, so a switch of capture in between drops it.
    QMetaObject::invokeMethod(
        this, [this, image, generation, time] { finishCapture(image, generation, time); }, Qt::QueuedConnection);
}

void SceneReferenceLayer::finishCapture(const QImage &image, int generation, std::int64_t time)
{
    // RGBA8888 rows are width × 4 bytes, already a multiple of four, so the buffer carries no padding.
    QByteArray bytes;
    if (image.format() == QImage::Format_RGBA8888 && image.bytesPerLine() == image.width() * 4)
        bytes = QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    if (bytes.isEmpty()) {
        m_guard.clear();
    } else if (isVisible() && m_captureEnabled && generation == m_generation) {
        m_guard.add(std::move(bytes), image.width(), image.height(), time);
    }
    m_busy = false;
}

} // namespace velkor
