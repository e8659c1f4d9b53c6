/*
 * Joins a run host and the view that shows it in one widget. The host is built first because the
 * view is constructed on it, and each resize stretches the view over the whole widget.
 */
#include "qualification/fbi_qualification_page.h"

#include "platform/app_shell.h"
#include "platform/navigator.h"
#include "qualification/qualification_screen_view.h"

#include <QResizeEvent>

namespace velkor {

FbiQualificationScreen::FbiQualificationScreen(QualificationScreenArguments arguments,
                                               QualificationScreenSeams seams, QWidget *calibrationBadge,
                                               QWidget *parent)
    : QWidget(parent),
      m_host(std::make_unique<QualificationRunHost>(std::move(arguments), this, std::move(seams)))
{
    m_view = new QualificationScreenView(*m_host, calibrationBadge, this);
    m_view->setGeometry(rect());
    // The focus the navigator gives the page goes to the view, which takes the screen's keys.
    setFocusProxy(m_view);
}

FbiQualificationScreen::~FbiQualificationScreen()
{
    // Left to QWidget's destructor, the child view would outlive m_host, the object it was
    // constructed on.
    delete m_view;
    m_host.reset();
}

void FbiQualificationScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
}

} // namespace velkor
