#pragma once

// The page that runs an animated scene: it holds the host's state (reactive_host_state.h) and shows it through the
// host's view. Pushed on the navigator, it opens the host at once; leaving the navigator closes it.

#include "scene_framework/reactive_host_state.h"

#include <QWidget>

#include <memory>

namespace velkor {

class ReactiveHostView;

class ReactiveTrainingScreen : public QWidget {
    Q_OBJECT

public:
    ReactiveTrainingScreen(ReactiveSceneDefinition definition, ReactiveHostArguments arguments,
                           ReactiveHostSeams seams = {}, QWidget *parent = nullptr);
    // The view goes first, then the host closes.
    ~ReactiveTrainingScreen() override;

    ReactiveHostState &state() const { return *m_state; }
    ReactiveHostView &view() const { return *m_view; }

private:
    std::unique_ptr<ReactiveHostState> m_state;
    ReactiveHostView *m_view;
};

} // namespace velkor
