/*
 * Turns the figures of a run into the display's short texts and works out how high the shot list
 * may be, keeping no state between calls. Seconds without a value show a dash, not a zero.
 */
#include "training/training_hud_texts.h"

#include "platform/number_format.h"

#include <algorithm>
#include <cmath>

namespace velkor {

QString trainingHudSeconds(std::optional<double> seconds)
{
    if (!seconds)
        return QStringLiteral("—");
    return formatFixed(*seconds, 2) + QStringLiteral(" s");
}

QString trainingHudResultText(int shotCount, const QString &result, bool english)
{
    QString shown = result;
    const QString points = QStringLiteral(" pkt");
    if (english && shown.endsWith(points))
        shown = shown.chopped(points.size()) + QStringLiteral(" pts");
    return QString::number(shotCount) + QStringLiteral(" / ") + shown;
}

QString trainingHudAccuracyText(double accuracy, int shotCount)
{
    if (shotCount == 0)
        return QStringLiteral("—");
    return formatFixed(accuracy, 0) + QStringLiteral("%");
}

int trainingHudListHeight(int entries, double heightBudget)
{
    // A budget of 600 gives a limit of 425: 10 entries keep their 230, while 30 entries, 690 high,
    // are cut to 425. NaN is caught first because clamp would hand it back and the limit would no
    // longer hold.
    const double limit = std::isnan(heightBudget) ? 46.0 : std::clamp(heightBudget - 175, 46.0, 1500.0);
    const double rows = static_cast<double>(std::max(entries, 0)) * trainingHudShotRowHeight;
    return static_cast<int>(std::clamp(rows, 0.0, limit));
}

double trainingHudHeightBudget(std::optional<double> availableHeight, double screenHeight)
{
    return availableHeight.value_or(screenHeight - 240);
}

TrainingHudShotTexts trainingHudShotTexts(const TrainingHudShot &shot)
{
    return {
        QStringLiteral("#") + QString::number(shot.number).rightJustified(2, QLatin1Char('0')),
        trainingHudSeconds(shot.time),
        shot.split ? QStringLiteral("+") + formatFixed(*shot.split, 2) : QStringLiteral("START"),
    };
}

} // namespace velkor
