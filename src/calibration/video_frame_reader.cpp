#include "calibration/video_frame_reader.h"

#include <QDateTime>
#include <QVideoSink>

#include "calibration/qt_camera_capture.h"
#include "platform/shot_arrival.h"

namespace velkor {

void VideoFrameSlot::put(QVideoFrame frame, qint64 arrivalMs, qint64 arrivalMonotonicMs)
{
    QVideoFrame replaced; // released outside the lock: the last reference may return a buffer to the camera
    {
        const std::lock_guard lock(m_mutex);
        if (m_closed)
            return;
        if (m_entry) {
            replaced = std::move(m_entry->frame);
            m_dropped.fetch_add(1);
        }
        m_entry = Entry{std::move(frame), arrivalMs, arrivalMonotonicMs};
    }
    m_filled.notify_one();
}

std::optional<VideoFrameSlot::Entry> VideoFrameSlot::take()
{
    std::unique_lock lock(m_mutex);
    m_filled.wait(lock, [this] { return m_closed || m_entry.has_value(); });
    if (m_closed)
        return std::nullopt;
    return std::exchange(m_entry, std::nullopt);
}

void VideoFrameSlot::close()
{
    std::optional<Entry> left;
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        left = std::exchange(m_entry, std::nullopt);
    }
    m_filled.notify_all();
}

VideoFrameReader::VideoFrameReader(QVideoSink &sink, Callback callback, Clock wallClock, Clock monotonicClock)
    : m_slot(std::make_shared<VideoFrameSlot>()), m_callback(std::move(callback))
{
    if (!wallClock)
        wallClock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    if (!monotonicClock)
        monotonicClock = monotonicNowMs;
    // Direct: the sink signals on the thread that delivers the frame, and the frame must not wait for the
    // window thread. The slot is shared because a signal already under way may still arrive after the
    // disconnection in the destructor.
    m_connection = QObject::connect(&sink, &QVideoSink::videoFrameChanged, &sink,
                                    [slot = m_slot, wallClock = std::move(wallClock),
                                     monotonicClock = std::move(monotonicClock)](const QVideoFrame &frame) {
                                        slot->put(frame, wallClock(), monotonicClock());
                                    },
                                    Qt::DirectConnection);
    m_thread = std::thread([this] { run(); });
}

VideoFrameReader::~VideoFrameReader()
{
    QObject::disconnect(m_connection);
    m_slot->close();
    m_thread.join();
}

std::optional<QSize> VideoFrameReader::lastFrameSize() const
{
    const qint64 packed = m_lastSize.load();
    if (packed < 0)
        return std::nullopt;
    return QSize(static_cast<int>(packed >> 32), static_cast<int>(packed & 0xffffffff));
}

void VideoFrameReader::run()
{
    while (std::optional<VideoFrameSlot::Entry> entry = m_slot->take()) {
        QByteArray &buffer = m_buffers[m_nextBuffer];
        m_nextBuffer = 1 - m_nextBuffer;
        std::optional<CameraFrame> frame = videoFrameToBgra(entry->frame, buffer, &m_decoded);
        entry->frame = QVideoFrame(); // hand the camera's buffer back before the analysis
        if (!frame)
            continue;
        frame->arrivalMs = entry->arrivalMs;
        frame->arrivalMonotonicMs = entry->arrivalMonotonicMs;
        m_lastSize.store((qint64(frame->width) << 32) | qint64(frame->height));
        m_callback(*frame);
    }
}

} // namespace velkor
