#pragma once

// Helpers of the calibration controller tests: running a task to its end, a camera facade whose answers the test
// scripts (and can hold back), views placed on a pretend screen, and picks that click where a known camera would
// see the markers; and what the camera hardware and laser preset tests share.

#include "calibration/camera_calibration.h"
#include "calibration/laser_preset_store.h"
#include "calibration_test_pairs.h"
#include "platform/async_flow.h"
#include "platform/method_channel.h"
#include "platform/write_chain.h"
#include "support/task_runner.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTest>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

namespace velkor::test {

// ---- a scripted camera facade ------------------------------------------------------------------------------------

struct CameraCall {
    QString method;
    ChannelValue arguments;
};

class ScriptedCamera {
public:
    // An answer may throw MethodCallError or MethodNotImplemented like the real facade.
    using Answer = std::function<ChannelValue(const ChannelValue &arguments)>;

    // Everything the calls need lives here, shared with the calls in flight: a call may outlive this object and
    // the controller that made it.
    struct State {
        std::vector<CameraCall> calls;
        std::map<QString, Answer> answers;
        std::set<QString> held;
        int released = 0; // held calls let through so far
        int heldCalls = 0;
        bool closed = false; // the test's camera is gone: nothing is held any more
        // Snapshot meta of the default snapshot answer.
        ChannelMap meta{{"deviceId", "Kamera testowa"}, {"width", 1280}, {"height", 720}};
    };

    ScriptedCamera() : m_state(std::make_shared<State>())
    {
        answer("setScreenMapping", [](const ChannelValue &) { return ChannelValue(true); });
        answer("cancelCalibration", [](const ChannelValue &) { return ChannelValue(true); });
        answer("calibrationMarkers", [](const ChannelValue &arguments) {
            ChannelList markers;
            const qint64 count = arguments[u"count"].toInt().value_or(0);
            for (qint64 i = 1; i <= count; ++i)
                markers.append(QByteArray("png-") + QByteArray::number(i));
            return ChannelValue(markers);
        });
        answer("cameraSnapshot", [state = std::weak_ptr<State>(m_state)](const ChannelValue &) {
            const std::shared_ptr<State> alive = state.lock();
            return alive ? snapshot(alive->meta) : ChannelValue();
        });
        answer("setLaserFilterStrength", [](const ChannelValue &) -> ChannelValue {
            throw MethodNotImplemented(QStringLiteral("Nieznana funkcja kamery Windows: setLaserFilterStrength"));
        });
    }

    ScriptedCamera(const ScriptedCamera &) = delete;
    ScriptedCamera &operator=(const ScriptedCamera &) = delete;
    // Held calls still waiting are let through: they answer into whatever is left of their callers.
    ~ScriptedCamera() { m_state->closed = true; }

    const ChannelMap &meta() const { return m_state->meta; }
    void setMeta(ChannelMap meta) { m_state->meta = std::move(meta); }

    static ChannelValue snapshot(const ChannelMap &meta)
    {
        return ChannelMap{{"image", QByteArray("\x89PNG-snapshot")}, {"meta", meta}};
    }

    void answer(const QString &method, Answer answer) { m_state->answers[method] = std::move(answer); }
    // Calls of `method` wait until release() lets them through, oldest first.
    void hold(const QString &method) { m_state->held.insert(method); }
    void release(int count = 1) { m_state->released += count; }
    int heldCount() const { return m_state->heldCalls - m_state->released; }

    CameraCalibration::CameraMethod method() const
    {
        return [state = m_state](QString method, ChannelValue arguments) {
            return call(state, std::move(method), std::move(arguments));
        };
    }

    const std::vector<CameraCall> &calls() const { return m_state->calls; }
    QStringList methods() const
    {
        QStringList names;
        for (const CameraCall &call : m_state->calls)
            names << call.method;
        return names;
    }
    int count(const QString &method) const { return static_cast<int>(methods().count(method)); }
    // Arguments of the last call of `method` (null when it was not called).
    ChannelValue lastArguments(const QString &method) const
    {
        for (auto it = m_state->calls.rbegin(); it != m_state->calls.rend(); ++it) {
            if (it->method == method)
                return it->arguments;
        }
        return {};
    }

private:
    static QCoro::Task<ChannelValue> call(std::shared_ptr<State> state, QString method, ChannelValue arguments)
    {
        state->calls.push_back({method, arguments});
        if (state->held.count(method)) {
            const int ticket = state->heldCalls++;
            while (!state->closed && state->released <= ticket)
                co_await sleepFor(std::chrono::milliseconds(1));
        } else {
            co_await nextTurn(); // like a channel: never answered inside the call
        }
        const auto answer = state->answers.find(method);
        if (answer == state->answers.end())
            throw MethodNotImplemented(QStringLiteral("Nieznana funkcja kamery Windows: ") + method);
        co_return answer->second(arguments);
    }

    std::shared_ptr<State> m_state;
};

// ---- picks -------------------------------------------------------------------------------------------------------

// Where the test camera sees a scene point: the fixed perspective of calibration_test_pairs.h seen through a lens
// with coefficient `radial`.
inline QPointF cameraPointOf(QPointF scene, double radial = 0, double aspect = 16.0 / 9.0)
{
    return uncorrected(cameraCorrectedOf(scene), radial, aspect);
}

// Records what each pick was given.
struct PickLog {
    std::vector<std::vector<QPointF>> points;
    std::vector<QSizeF> sizes;
    std::vector<QByteArray> images;
};

struct PickScript {
    double radial = 0;
    double noisePixels = 0; // uniform, in snapshot pixels
    unsigned seed = 11;
    // Scene offset (normalised) added before the camera point is taken, per marker; only for the check grid.
    std::vector<QPointF> checkOffsets;
};

inline QCoro::Task<std::optional<std::vector<QPointF>>> scriptedPick(QByteArray image, std::vector<QPointF> scene,
                                                                      QSizeF size, PickScript script,
                                                                      std::shared_ptr<PickLog> log,
                                                                      std::shared_ptr<std::mt19937> random)
{
    co_await nextTurn(); // the user takes a moment
    const bool checkGrid = !log->points.empty();
    log->points.push_back(scene);
    log->sizes.push_back(size);
    log->images.push_back(image);
    std::uniform_real_distribution<double> noise(-script.noisePixels, script.noisePixels);
    const double aspect = size.width() / size.height();
    std::vector<QPointF> clicked;
    for (std::size_t i = 0; i < scene.size(); ++i) {
        QPointF target = scene[i];
        if (checkGrid && i < script.checkOffsets.size())
            target += script.checkOffsets[i];
        QPointF camera = cameraPointOf(target, script.radial, aspect);
        if (script.noisePixels > 0)
            camera += QPointF(noise(*random) / size.width(), noise(*random) / size.height());
        clicked.push_back(camera);
    }
    co_return clicked;
}

inline CameraCalibration::PickCallback pickLike(PickScript script, std::shared_ptr<PickLog> log = nullptr)
{
    if (!log)
        log = std::make_shared<PickLog>();
    auto random = std::make_shared<std::mt19937>(script.seed);
    return [script, log, random](QByteArray image, std::vector<QPointF> scene, QSizeF size) {
        return scriptedPick(std::move(image), std::move(scene), size, script, log, random);
    };
}

// A pick that waits until the test lets it answer; `answer` none stands for the user cancelling.
struct HeldPick {
    bool released = false;
    bool called = false;
    std::optional<std::vector<QPointF>> answer;
};

inline QCoro::Task<std::optional<std::vector<QPointF>>> heldPick(std::vector<QPointF> scene,
                                                                  std::shared_ptr<HeldPick> held)
{
    held->called = true;
    while (!held->released)
        co_await sleepFor(std::chrono::milliseconds(1));
    if (held->answer)
        co_return held->answer;
    std::vector<QPointF> clicked;
    for (const QPointF &point : scene)
        clicked.push_back(cameraPointOf(point));
    co_return clicked;
}

inline CameraCalibration::PickCallback pickHeld(std::shared_ptr<HeldPick> held)
{
    return [held](QByteArray, std::vector<QPointF> scene, QSizeF) { return heldPick(std::move(scene), held); };
}

inline QCoro::Task<std::optional<std::vector<QPointF>>> cancelledPick(QByteArray, std::vector<QPointF>, QSizeF)
{
    co_return std::nullopt;
}

// ---- views on a pretend screen -----------------------------------------------------------------------------------

// The rectangles the program's view registry would report, by key, in window coordinates.
class ViewRects {
public:
    void place(const QString &key, QRectF rect) { (*m_rects)[key] = rect; }
    void remove(const QString &key) { m_rects->erase(key); }

    ViewRectLookup lookup() const
    {
        return [rects = m_rects](const QString &key) -> std::optional<QRectF> {
            const auto found = rects->find(key);
            if (found == rects->end())
                return std::nullopt;
            return found->second;
        };
    }

private:
    std::shared_ptr<std::map<QString, QRectF>> m_rects = std::make_shared<std::map<QString, QRectF>>();
};

// A controller over `camera` with a fixed clock and no pause before the snapshot, on a 1280 x 720 window; it finds
// views through `views` (none by default).
inline std::unique_ptr<CameraCalibration> makeController(const ScriptedCamera &camera, ViewRectLookup views = {})
{
    if (!views)
        views = [](const QString &) -> std::optional<QRectF> { return std::nullopt; };
    auto controller = std::make_unique<CameraCalibration>(camera.method(), std::move(views));
    controller->setBoardSettleTime(std::chrono::milliseconds(0));
    controller->setClock([] { return std::int64_t(1'700'000'000'123'456); });
    controller->run().setViewport(QSizeF(1280, 720), 1.0);
    return controller;
}

// Runs a calibration with exact picks; the controller ends calibrated.
inline void calibrateExactly(CameraCalibration &controller)
{
    await(controller.run().calibrate(pickLike({}), std::nullopt));
    ASSERT_TRUE(controller.run().mapping().has_value()) << controller.run().status().toStdString();
}

// ---- camera hardware, laser presets and write chains -------------------------------------------------------------

// The device id of the webcam the camera hardware tests connect to.
inline const QString webcam = QStringLiteral("USB Camera (/dev/video0)");

// The profile names of `presets`, in their order.
inline QStringList presetNames(const LaserPresetList &presets)
{
    QStringList result;
    for (const auto &preset : presets)
        result << preset->profileName;
    return result;
}

// Runs on a write chain's worker, holding every job queued after it (and so every load) until `released` turns true.
inline WriteResult holdChain(const std::shared_ptr<std::atomic<bool>> &released)
{
    while (!*released)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return WriteResult::success();
}

} // namespace velkor::test
