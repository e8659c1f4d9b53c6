#include "training/one_shot_timers.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

namespace velkor {

namespace {

class QtOneShotTimers final : public OneShotTimers {
public:
    Id schedule(std::chrono::microseconds delay, std::function<void()> fire) override
    {
        const Id id = ++m_lastId;
        auto *timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // Rounded to the nearest millisecond, the resolution of Qt's timers.
        const auto milliseconds = std::chrono::round<std::chrono::milliseconds>(delay);
        timer->setInterval(std::max(milliseconds, std::chrono::milliseconds(0)));
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, fire = std::move(fire)] {
            m_timers.remove(id);
            timer->deleteLater();
            fire();
        });
        m_timers.insert(id, timer);
        timer->start();
        return id;
    }

    void cancel(Id id) override
    {
        if (QPointer<QTimer> timer = m_timers.take(id)) {
            timer->stop();
            timer->deleteLater();
        }
    }

private:
    Id m_lastId = 0;
    QHash<Id, QPointer<QTimer>> m_timers;
};

} // namespace

std::shared_ptr<OneShotTimers> OneShotTimers::system()
{
    static const std::shared_ptr<OneShotTimers> timers = std::make_shared<QtOneShotTimers>();
    return timers;
}

} // namespace velkor
