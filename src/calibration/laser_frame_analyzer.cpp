/*
 * Runs camera frames through the detector under two locks: m_detectorMutex for the whole analysis,
 * m_mutex for the short exchanges with other callers. analyse takes m_mutex while it holds
 * m_detectorMutex, so code here must not nest them the other way round. The stream number is
 * checked before the detector runs and again before its result is forwarded.
 */
#include "calibration/laser_frame_analyzer.h"

#include "platform/shot_arrival.h"

namespace velkor {

LaserFrameAnalyzer::LaserFrameAnalyzer(LaserSpotDetector::Clock clock) : m_detector(std::move(clock))
{
}

void LaserFrameAnalyzer::setForward(Forward forward)
{
    const std::lock_guard lock(m_mutex);
    m_forward = std::move(forward);
}

void LaserFrameAnalyzer::setSettings(const LaserSpotSettings &settings)
{
    const std::lock_guard lock(m_mutex);
    m_settings = settings;
}

LaserSpotSettings LaserFrameAnalyzer::settings() const
{
    const std::lock_guard lock(m_mutex);
    return m_settings;
}

std::optional<CameraFrame> LaserFrameAnalyzer::lastFrame() const
{
    const std::lock_guard lock(m_mutex);
    return m_lastFrame;
}

bool LaserFrameAnalyzer::hasPlanes() const
{
    const std::lock_guard lock(m_detectorMutex);
    return m_detector.hasPlanes();
}

quint64 LaserFrameAnalyzer::openStream()
{
    quint64 stream = 0;
    {
        const std::lock_guard lock(m_mutex);
        // Counting starts at 1, which keeps 0 free for "no open stream": the first open gives 1, a
        // close sets 0, the next open gives 2.
        stream = m_openStream = ++m_streams;
        m_lastFrame.reset();
    }
    // Outside the block above on purpose: a running analysis holds the detector lock and still
    // needs m_mutex to finish, so waiting for it with m_mutex held would deadlock.
    dropPlanes();
    return stream;
}

void LaserFrameAnalyzer::closeStream()
{
    {
        const std::lock_guard lock(m_mutex);
        m_openStream = 0;
        m_lastFrame.reset();
    }
    dropPlanes();
}

void LaserFrameAnalyzer::dropPlanes()
{
    // Waits for a frame under analysis; that frame's result is not forwarded, as its stream has ended.
    const std::lock_guard lock(m_detectorMutex);
    m_detector.dropPlanes();
}

void LaserFrameAnalyzer::analyse(quint64 stream, const CameraFrame &frame)
{
    const std::lock_guard analysing(m_detectorMutex);
    {
        const std::lock_guard lock(m_mutex);
        if (stream != m_openStream || stream == 0)
            return;
        m_lastFrame = frame;
        m_detector.setSettings(m_settings);
    }
    // A BGRA pixel takes 4 bytes, so a shorter plane does not hold even one.
    if (frame.planes.isEmpty() || frame.planes.front().bytes.size() < 4)
        return;
    const CameraPlane &plane = frame.planes.front();
    LaserSpotResult result = m_detector.processBgraFrame(
        reinterpret_cast<const uchar *>(plane.bytes.constData()), static_cast<std::size_t>(plane.bytes.size()),
        frame.width, frame.height, plane.bytesPerRow,
        frame.arrivalMs > 0 ? std::optional<qint64>(frame.arrivalMs) : std::nullopt);
    if (!result.diagnostics && !result.hit && result.alternatives().empty())
        return;
    result.frameArrivalMonotonicMs = frame.arrivalMonotonicMs ? *frame.arrivalMonotonicMs : monotonicNowMs();
    const std::lock_guard lock(m_mutex);
    // The stream may have ended during the analysis. The forward function runs with m_mutex held,
    // so it must not call back into methods that lock it, such as setSettings or lastFrame.
    if (stream == m_openStream && m_forward)
        m_forward(result);
}

} // namespace velkor
