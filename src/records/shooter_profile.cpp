#include "records/shooter_profile.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace velkor {

const ShooterProfile &ShooterProfile::defaultProfile()
{
    static const ShooterProfile profile{
        QStringLiteral("default"),
        QStringLiteral("Strzelec"),
        QString(),
        Timestamp::fromDateTime(QDateTime(QDate(2026, 7, 9), QTime(0, 0), Qt::LocalTime)),
    };
    return profile;
}

} // namespace velkor
