/*
 * Fills the page edge to edge with the splash, which is handed the home screen, and sets the
 * page's locale at construction and again on each language change.
 */
#include "home/velkor_app_view.h"

#include "home/home_screen_view.h"
#include "home/sight_logo_view.h"
#include "l10n/app_language.h"
#include "startup/app_startup_splash_view.h"

#include <QVBoxLayout>

namespace velkor {

VelkorApp::VelkorApp(TrainerHomeScreen *home, QWidget *parent)
    : QWidget(parent), m_home(home ? home : new TrainerHomeScreen)
{
    setObjectName(QStringLiteral("velkorApp"));
    m_splash = new AppStartupSplash(m_home, new SightLogoView, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splash);

    // The signal reports only later changes, so the language already selected is applied by hand.
    applyLocale(AppLanguage::selected().value());
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &VelkorApp::applyLocale);
}

void VelkorApp::applyLocale(const QLocale &locale)
{
    // Children without a locale of their own take it from here.
    setLocale(locale);
}

} // namespace velkor
