#pragma once

// Helpers of the home state tests: a camera facade whose answers the test scripts (holding chosen calls back and
// answering them in any order), and the state's services built on separate test objects, which can write the
// steps of the state's start and end into the call log.

#include "calibration/camera_calibration.h"
#include "calibration/camera_hardware_controller.h"
#include "calibration/laser_detection_runtime.h"
#include "home/home_record_keeper.h"
#include "home/home_run_records.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/trainer_home_state.h"
#include "platform/async_flow.h"
#include "platform/method_channel.h"
#include "support/fake_channel.h"
#include "support/session_history_file_probe.h"
#include "support/task_runner.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <ostream>

// GoogleTest prints QStrings as text in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace velkor {

// Reaches the concerns' fields, so that a test can set them as other operations would.
class TrainerHomeStateProbe {
public:
    static HomeBuilder &builder(TrainerHomeState &state) { return state.m_stageBuilder->m_builder; }
    static HomeLibrary &library(TrainerHomeState &state) { return state.m_stageLibrary->m_library; }
    static HomeRun &run(TrainerHomeState &state) { return state.m_run; }
    static HomeRecords &records(TrainerHomeState &state) { return state.m_recordKeeper->m_records; }
    // The history the home shows, in place of the history file's list as though its load had read it: nothing is
    // written.
    static void setStoredRuns(TrainerHomeState &state, QList<SessionRecord> runs)
    {
        HomeRecordKeeper &keeper = *state.m_recordKeeper;
        SessionHistoryFileProbe::setRecords(keeper.historyFile(), std::move(runs));
        keeper.m_shown.reset();
    }
    static HomeView &view(TrainerHomeState &state) { return state.m_view; }
    // How many times the stage builder has built the active stage.
    static int activeStageBuilds(TrainerHomeState &state) { return state.m_stageBuilder->m_activeStageBuilds; }
};

} // namespace velkor

namespace velkor::test {

using CallLog = std::shared_ptr<QStringList>;

inline CallLog newCallLog()
{
    return std::make_shared<QStringList>();
}

// ---- a scripted camera facade ------------------------------------------------------------------------------------

class ScriptedCameraPort {
public:
    // May throw MethodCallError or MethodNotImplemented, like the camera service.
    using Answer = std::function<ChannelValue(const ChannelValue &arguments)>;

    struct HeldCall {
        QString method;
        ChannelValue arguments;
        Answer answer;
        std::shared_ptr<Settlement> gate = std::make_shared<Settlement>();
    };

    // Shared with the calls in flight, which may outlive the port.
    struct State {
        CallLog log;
        std::vector<MethodCall> calls;
        std::map<QString, Answer> answers;
        std::set<QString> held;
        std::vector<std::shared_ptr<HeldCall>> heldCalls; // in call order, released ones included
        CameraEventHandler handler;
    };

    explicit ScriptedCameraPort(CallLog log = newCallLog()) : m_state(std::make_shared<State>())
    {
        m_state->log = std::move(log);
        answer("stopLaserDetector", ChannelValue(true));
    }

    HomeCameraPort port() const
    {
        const std::shared_ptr<State> state = m_state;
        return HomeCameraPort{
            [state](QString method, ChannelValue arguments) { return invoke(state, method, arguments); },
            [state](CameraEventHandler handler) {
                state->log->append(handler ? QStringLiteral("installHandler") : QStringLiteral("removeHandler"));
                state->handler = std::move(handler);
            },
        };
    }

    void answer(const QString &method, Answer answer) { m_state->answers[method] = std::move(answer); }
    void answer(const QString &method, ChannelValue value)
    {
        answer(method, [value](const ChannelValue &) { return value; });
    }
    void fail(const QString &method, const QString &message)
    {
        answer(method, [message](const ChannelValue &) -> ChannelValue {
            throw MethodCallError(ChannelError(QStringLiteral("error"), message));
        });
    }
    void leaveUnimplemented(const QString &method) { m_state->answers.erase(method); }

    // Later calls of `method` wait until release() answers them.
    void hold(const QString &method) { m_state->held.insert(method); }
    // Answers the held call at `index` (counting every held call so far, in call order).
    void release(std::size_t index, ChannelValue value)
    {
        const std::shared_ptr<HeldCall> &call = m_state->heldCalls.at(index);
        call->answer = [value](const ChannelValue &) { return value; };
        call->gate->settle();
    }
    std::size_t heldCount() const { return m_state->heldCalls.size(); }

    // Delivers an event as the camera service would; false when no handler is installed.
    bool send(const QString &method, ChannelValue argument = {}) const
    {
        if (!m_state->handler)
            return false;
        m_state->handler(MethodCall(method, std::move(argument)));
        return true;
    }
    bool hasHandler() const { return static_cast<bool>(m_state->handler); }

    const std::vector<MethodCall> &calls() const { return m_state->calls; }
    // The arguments of every call of `method`, in call order.
    std::vector<ChannelValue> argumentsOf(const QString &method) const
    {
        std::vector<ChannelValue> found;
        for (const MethodCall &call : m_state->calls) {
            if (call.method == method)
                found.push_back(call.arguments);
        }
        return found;
    }
    int count(const QString &method) const { return static_cast<int>(argumentsOf(method).size()); }

private:
    static QCoro::Task<ChannelValue> invoke(std::shared_ptr<State> state, QString method, ChannelValue arguments)
    {
        state->calls.emplace_back(method, arguments);
        state->log->append(method);
        if (state->held.count(method)) {
            auto call = std::make_shared<HeldCall>();
            call->method = method;
            call->arguments = arguments;
            state->heldCalls.push_back(call);
            SettlementAwaiter released{call->gate};
            co_await released;
            co_return call->answer(arguments);
        }
        co_await nextTurn(); // the camera service never answers inside the call
        const auto found = state->answers.find(method);
        if (found == state->answers.end())
            throw MethodNotImplemented(QStringLiteral("Nieznana funkcja kamery Windows: ") + method);
        co_return found->second(arguments);
    }

    std::shared_ptr<State> m_state;
};

// A listing reply of the camera service.
inline ChannelMap cameraListing(const QString &permission, const ChannelList &devices)
{
    return ChannelMap{{QStringLiteral("permission"), permission}, {QStringLiteral("devices"), devices}};
}

inline ChannelMap cameraDevice(const QString &id, ChannelList formats = {})
{
    return ChannelMap{{QStringLiteral("id"), id},
                      {QStringLiteral("name"), QStringLiteral("Kamera ") + id},
                      {QStringLiteral("formats"), formats}};
}

inline ChannelMap cameraFormat(qint64 width, qint64 height, qint64 fps)
{
    return ChannelMap{{QStringLiteral("width"), width},
                      {QStringLiteral("height"), height},
                      {QStringLiteral("maxFps"), fps},
                      {QStringLiteral("label"), QStringLiteral("%1×%2 @ %3 fps").arg(width).arg(height).arg(fps)}};
}

// ---- the state's services on test objects ---------------------------------------------------------------------------

// The calibration, hardware controller and laser runtime of one test; the camera facade is the test's.
struct HomeServices {
    explicit HomeServices(HomeCameraPort camera, CallLog log = newCallLog())
        : log(std::move(log)),
          calibration([](QString method, ChannelValue) -> QCoro::Task<ChannelValue> {
              throw MethodNotImplemented(method);
              co_return ChannelValue();
          }),
          controls(ChannelRegistry(), QStringLiteral("velkor/camera_controls")),
          hardware(CameraHardwareController::channelInvoke(controls.channel())),
          port(std::move(camera))
    {
    }

    TrainerHomeState::Services services()
    {
        const CallLog activations = log;
        TrainerHomeState::Services services;
        services.camera = port;
        services.calibration = &calibration;
        services.hardware = &hardware;
        services.laser = &laser;
        services.activateLaserTuning = [activations](std::optional<QString> sceneKey) -> QCoro::Task<> {
            activations->append(QStringLiteral("activateLaserTuning ") + sceneKey.value_or(QString()));
            co_return;
        };
        return services;
    }
    // The same, writing each step of the state's start and end into the log as it begins; `atStep` is called with
    // the step's name then, so that a test can look at the state at that moment.
    TrainerHomeState::Services tracedServices(std::function<void(const QString &step)> atStep = {})
    {
        TrainerHomeState::Services traced = services();
        traced.stepTrace = [steps = log, atStep = std::move(atStep)](const QString &step) {
            steps->append(step);
            if (atStep)
                atStep(step);
        };
        return traced;
    }

    CallLog log;
    CameraCalibration calibration;
    FakeChannel controls;
    CameraHardwareController hardware;
    LaserDetectionRuntime laser;
    HomeCameraPort port;
};

} // namespace velkor::test
