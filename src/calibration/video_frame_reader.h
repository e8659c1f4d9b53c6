#pragma once

#include <QByteArray>
#include <QImage>
#include <QMetaObject>
#include <QVideoFrame>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "calibration/camera_capture.h"

class QVideoSink;

namespace velkor {

// The newest frame a video sink has given and not yet handed on. Putting a frame while another waits
// replaces it (the older one is dropped), so the slot never holds more than one frame.
class VideoFrameSlot {
public:
    struct Entry {
        QVideoFrame frame;
        qint64 arrivalMs = 0;          // wall clock
        qint64 arrivalMonotonicMs = 0; // monotonic clock
    };

    // Any thread. Ignored once closed.
    void put(QVideoFrame frame, qint64 arrivalMs, qint64 arrivalMonotonicMs);
    // Waits for a frame and takes it; none once closed.
    std::optional<Entry> take();
    void close();
    // Frames replaced before anyone took them.
    quint64 dropped() const { return m_dropped.load(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_filled;
    std::optional<Entry> m_entry;
    bool m_closed = false;
    std::atomic<quint64> m_dropped{0};
};

// Reads the frames of a QVideoSink on a thread of its own: each frame is stamped with its arrival time on the
// thread that delivers it (on the wall clock for the time its hit reports, on the monotonic clock for how long it
// waited), waits in a VideoFrameSlot, and is converted to BGRA and handed to the callback
// on the reader's thread. Conversion buffers are reused from frame to frame. The window thread never sees a
// frame, and a frame that the callback is too slow for is dropped before it costs a conversion.
class VideoFrameReader {
public:
    using Callback = std::function<void(const CameraFrame &frame)>;
    // Milliseconds: since the epoch on the wall clock, or of the monotonic clock (shot_arrival.h).
    using Clock = std::function<qint64()>;

    VideoFrameReader(QVideoSink &sink, Callback callback, Clock wallClock = {}, Clock monotonicClock = {});
    // Stops reading: returns once no callback runs and none will.
    ~VideoFrameReader();

    VideoFrameReader(const VideoFrameReader &) = delete;
    VideoFrameReader &operator=(const VideoFrameReader &) = delete;

    quint64 droppedFrames() const { return m_slot->dropped(); }
    // Size of the last frame converted; none before the first.
    std::optional<QSize> lastFrameSize() const;

private:
    void run();

    std::shared_ptr<VideoFrameSlot> m_slot;
    Callback m_callback;
    QMetaObject::Connection m_connection;
    // Two BGRA buffers taken in turn: the receiver may keep the last frame, so the one before it is free
    // again and steady streaming allocates nothing.
    QByteArray m_buffers[2];
    int m_nextBuffer = 0;
    QImage m_decoded;
    std::atomic<qint64> m_lastSize{-1};
    std::thread m_thread;
};

} // namespace velkor
