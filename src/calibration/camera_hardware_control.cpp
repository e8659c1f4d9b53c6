/*
 * Checks the description of one camera setting and does the arithmetic for showing it as a slider,
 * a choice or a switch. parse() is the gate: it returns a control only if the range is not empty,
 * the step is positive and the current value lies inside. The conversions between value and slider
 * position divide by the range and the step and rely on that without checking again. Values stay
 * whole numbers throughout, while positions are reals from 0 to 1.
 */
#include "calibration/camera_hardware_control.h"

#include "platform/number_format.h"

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// Whole numbers beyond this are not exactly representable as reals, and would overflow the slider arithmetic.
constexpr double largestWhole = 9007199254740992.0; // 2^53

// Accepts a real only if it is whole: 3.0 gives 3, while 3.5, NaN and infinities give nothing.
std::optional<std::int64_t> wholeNumber(const ChannelValue &value)
{
    if (const auto whole = value.toInt()) {
        if (std::abs(static_cast<double>(*whole)) > largestWhole)
            return std::nullopt;
        return *whole;
    }
    const auto real = value.toDouble();
    if (!real || !std::isfinite(*real) || *real != std::round(*real) || std::abs(*real) > largestWhole)
        return std::nullopt;
    return static_cast<std::int64_t>(*real);
}

// Exponent 3 gives "8". Shifting is exact up to 2^52; from 53 on a real takes over, since a 64-bit
// shift would soon overflow. The exponent must not be negative, which display() ensures by
// negating first.
QString powerOfTwo(std::int64_t exponent)
{
    if (exponent < 53)
        return QString::number(std::int64_t{1} << exponent);
    return formatShortestReal(std::ldexp(1.0, static_cast<int>(exponent)));
}

} // namespace

std::optional<CameraHardwareControl> CameraHardwareControl::parse(const ChannelValue &map)
{
    if (!map.isMap())
        return std::nullopt;
    CameraHardwareControl control;
    const auto id = map[u"id"].toString();
    const auto label = map[u"label"].toString();
    const auto kind = map[u"kind"].toString();
    // The id must not be empty, whereas an empty label is let through.
    if (!id || id->isEmpty() || !label || !kind)
        return std::nullopt;
    if (*kind != u"range" && *kind != u"choice" && *kind != u"toggle")
        return std::nullopt;
    const auto value = wholeNumber(map[u"value"]);
    const auto min = wholeNumber(map[u"min"]);
    const auto max = wholeNumber(map[u"max"]);
    const auto step = wholeNumber(map[u"step"]);
    if (!value || !min || !max || !step)
        return std::nullopt;
    // These limits keep later divisions sound: fraction() divides by max - min, quantize() and
    // accepts() by step.
    if (*step <= 0 || *min >= *max || *value < *min || *value > *max)
        return std::nullopt;
    control.id = *id;
    control.label = *label;
    control.kind = *kind;
    control.value = *value;
    control.min = *min;
    control.max = *max;
    control.step = *step;

    for (const ChannelValue &entry : map[u"options"].toList()) {
        const auto optionValue = wholeNumber(entry[u"value"]);
        const auto optionLabel = entry[u"label"].toString();
        if (!entry.isMap() || !optionValue || !optionLabel || *optionValue < *min || *optionValue > *max)
            continue;
        // A repeated value keeps its first place and takes the later label: 1 "A", 2 "B", 1 "C"
        // ends as 1 "C", 2 "B".
        const auto known = std::find_if(control.options.begin(), control.options.end(),
                                        [&](const auto &option) { return option.first == *optionValue; });
        if (known != control.options.end())
            known->second = *optionLabel;
        else
            control.options.append({*optionValue, *optionLabel});
    }
    // Tested after duplicates are merged and bad entries skipped, so a choice needs two distinct
    // usable options, one of them the current value.
    if (control.kind == u"choice" && (control.options.size() < 2 || !control.hasOption(control.value)))
        return std::nullopt;

    // Comparing the optional with true makes a missing flag count as false.
    control.writable = map[u"writable"].toBool() == true;
    control.geometry = map[u"geometry"].toBool() == true;
    // The logarithm needs a minimum above 0; otherwise the control falls back to a linear scale.
    control.logScale = map[u"scale"].toString() == QStringLiteral("log") && control.min > 0;
    control.unit = map[u"unit"].toString().value_or(QString());
    return control;
}

bool CameraHardwareControl::hasOption(std::int64_t candidate) const
{
    return std::any_of(options.begin(), options.end(), [&](const auto &option) { return option.first == candidate; });
}

// With min 1, max 10 and step 3 only 1, 4, 7 and 10 pass. The bounds are tested first, so the
// subtraction stays small and not negative.
bool CameraHardwareControl::accepts(std::int64_t candidate) const
{
    if (candidate < min || candidate > max || (candidate - min) % step != 0)
        return false;
    return options.isEmpty() || hasOption(candidate);
}

// On a log scale from 1 to 100 the value 10 sits at 0.5; on a linear one from 0 to 200 the value
// 50 sits at 0.25.
double CameraHardwareControl::fraction(std::int64_t candidate) const
{
    const double v = static_cast<double>(std::clamp(candidate, min, max));
    if (logScale)
        return (std::log(v) - std::log(double(min))) / (std::log(double(max)) - std::log(double(min)));
    return (v - double(min)) / (double(max) - double(min));
}

// The inverse of fraction(), then snapped to a step: 0.5 on the log scale from 1 to 100 gives 10.
// NaN counts as 0.
std::int64_t CameraHardwareControl::fromFraction(double position) const
{
    const double f = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
    if (logScale)
        return quantize(std::exp(std::log(double(min)) + f * (std::log(double(max)) - std::log(double(min)))));
    return quantize(double(min) + f * (double(max) - double(min)));
}

std::int64_t CameraHardwareControl::quantize(double candidate) const
{
    // Whole division gives the last step that still fits. From 0 to 10 in steps of 4 that is 2, so
    // a candidate of 10 rounds to step 3, is clamped to 2 and gives 8, never a value above max.
    const std::int64_t stepsMax = (max - min) / step;
    const double steps = std::isnan(candidate) ? 0.0 : roundHalfAwayFromZero((candidate - double(min)) / double(step));
    const std::int64_t k = std::clamp<double>(steps, 0.0, double(stepsMax));
    return min + step * k;
}

QString CameraHardwareControl::display(std::int64_t candidate) const
{
    if (unit == u"exposure100us") {
        // Hundreds of microseconds: fractions of a second below one second, seconds from there on.
        if (candidate < 10000) {
            // 100 units give "1/100 s". The lower bound of 1 avoids a division by zero.
            const double denominator = 10000.0 / double(std::max<std::int64_t>(candidate, 1));
            return QStringLiteral("1/") + QString::number(roundToInteger(denominator)) + QStringLiteral(" s");
        }
        // Hundredths of a second counted in whole numbers, so that 10050 gives 1.01 and not the 1.00 of 1.005
        // stored as a binary real.
        const std::int64_t hundredths = candidate / 100 + (candidate % 100 >= 50 ? 1 : 0);
        // The remainder is padded to two digits: 10500 gives 105 hundredths and reads "1.05 s",
        // not "1.5 s".
        return QString::number(hundredths / 100) + QLatin1Char('.')
               + QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0')) + QStringLiteral(" s");
    }
    if (unit == u"exposureLog2") {
        // The base-2 logarithm of the time in seconds.
        const std::int64_t exponent = std::clamp<std::int64_t>(candidate, -1000, 1000);
        // 3 reads "8 s", 0 reads "1 s" and -7 reads "1/128 s". The clamp to 1000 either way keeps
        // the power within a real's range.
        if (exponent >= 0)
            return powerOfTwo(exponent) + QStringLiteral(" s");
        return QStringLiteral("1/") + powerOfTwo(-exponent) + QStringLiteral(" s");
    }
    const QString number = QString::number(candidate);
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

} // namespace velkor
