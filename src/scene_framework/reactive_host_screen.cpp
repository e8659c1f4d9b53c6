/*
 * Joins the host's state and its view into one page, building the state first because the view is
 * constructed from it.
 */
#include "scene_framework/reactive_host_screen.h"

#include "scene_framework/reactive_host_view.h"

#include <QVBoxLayout>

namespace velkor {

ReactiveTrainingScreen::ReactiveTrainingScreen(ReactiveSceneDefinition definition, ReactiveHostArguments arguments,
                                               ReactiveHostSeams seams, QWidget *parent)
    : QWidget(parent),
      m_state(std::make_unique<ReactiveHostState>(std::move(definition), std::move(arguments), this,
                                                  std::move(seams))),
      m_view(new ReactiveHostView(*m_state, this))
{
    setObjectName(QStringLiteral("reactiveTrainingScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
}

ReactiveTrainingScreen::~ReactiveTrainingScreen()
{
    // Deleted by hand because the QWidget destructor would delete this child only after m_state
    // was gone, while the view was built on that state.
    delete m_view;
    m_state.reset();
}

} // namespace velkor
