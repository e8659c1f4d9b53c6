/*
 * Answers file dialogs from a script, so that a test decides what was picked and when. A request
 * is recorded, then takes the oldest queued answer or, with none queued, waits in the open list
 * until the test finishes it. Open and save dialogs draw on the same two queues, kept in a state
 * shared with the waiting coroutines.
 */
#include "support/scripted_file_dialogs.h"

#include "platform/async_flow.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <deque>

namespace velkor::test {

struct ScriptedFileDialogs::State {
    std::deque<std::optional<QString>> answers;
    std::deque<std::shared_ptr<QPromise<std::optional<QString>>>> open;
    QList<OpenFileRequest> openRequests;
    QList<SaveLocationRequest> saveRequests;
};

namespace {

// Holds the state by shared pointer, so a dialog still waiting does not depend on the
// ScriptedFileDialogs that opened it.
QCoro::Task<std::optional<QString>> answer(std::shared_ptr<ScriptedFileDialogs::State> state)
{
    if (!state->answers.empty()) {
        std::optional<QString> path = state->answers.front();
        // Popped before the wait, so two dialogs opened in one turn get different answers.
        state->answers.pop_front();
        co_await nextTurn();
        co_return path;
    }
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    QFuture<std::optional<QString>> future = promise->future();
    promise->start();
    // From here queueAnswer no longer reaches this dialog; what it adds goes to a later one.
    state->open.push_back(promise);
    co_return co_await future;
}

} // namespace

ScriptedFileDialogs::ScriptedFileDialogs() : m_state(std::make_shared<State>()) {}

QCoro::Task<std::optional<QString>> ScriptedFileDialogs::openFile(OpenFileRequest request)
{
    m_state->openRequests << std::move(request);
    return answer(m_state);
}

QCoro::Task<std::optional<QString>> ScriptedFileDialogs::saveLocation(SaveLocationRequest request)
{
    m_state->saveRequests << std::move(request);
    return answer(m_state);
}

void ScriptedFileDialogs::queueAnswer(std::optional<QString> path)
{
    m_state->answers.push_back(std::move(path));
}

int ScriptedFileDialogs::openDialogCount() const
{
    return static_cast<int>(m_state->open.size());
}

bool ScriptedFileDialogs::finishOpenDialog(std::optional<QString> path)
{
    if (m_state->open.empty())
        return false;
    const auto promise = m_state->open.front();
    m_state->open.pop_front();
    promise->addResult(std::move(path));
    promise->finish();
    return true;
}

const QList<OpenFileRequest> &ScriptedFileDialogs::openRequests() const
{
    return m_state->openRequests;
}

const QList<SaveLocationRequest> &ScriptedFileDialogs::saveRequests() const
{
    return m_state->saveRequests;
}

} // namespace velkor::test
