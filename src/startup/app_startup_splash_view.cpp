#include "startup/app_startup_splash_view.h"

#include <QVBoxLayout>

namespace velkor {

AppStartupSplash::AppStartupSplash(QWidget *home, QWidget *logo, QWidget *parent)
    : QWidget(parent), m_home(home), m_logo(logo)
{
    setObjectName(QStringLiteral("appStartupSplash"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (home)
        layout->addWidget(home);
    if (logo) {
        logo->setParent(this);
        logo->hide();
    }
}

std::function<void()> AppStartupSplash::replayOf(const QWidget *context)
{
    // Every splash passes straight through to its home screen: there is no intro to show again.
    Q_UNUSED(context);
    return {};
}

} // namespace velkor
