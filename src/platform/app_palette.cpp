/*
 * Turns the palette's constants into what its users take: text for a style sheet, a translucent
 * colour for a painter, or the colour behind a name written in a sheet. The names sit in one
 * constant table that pairs each with its constant from the header, so a role's value is changed
 * in the header alone, while a new or renamed role needs its table entry too. The functions keep
 * no state and need no order of calls; AppStyle::sheet joins two of them, looking a name up with
 * role and writing the result with css.
 */
#include "platform/app_palette.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace velkor {

namespace {

// Every role by its name, for style sheets; a role missing here cannot be named in a sheet.
constexpr std::pair<QStringView, QColor> rolesByName[] = {
    {u"accent", AppPalette::accent},
    {u"accentHover", AppPalette::accentHover},
    {u"accentLight", AppPalette::accentLight},
    {u"accentMuted", AppPalette::accentMuted},
    {u"onAccent", AppPalette::onAccent},
    {u"onAccentDeep", AppPalette::onAccentDeep},
    {u"text", AppPalette::text},
    {u"lightText", AppPalette::lightText},
    {u"softText", AppPalette::softText},
    {u"paleText", AppPalette::paleText},
    {u"mutedText", AppPalette::mutedText},
    {u"faintText", AppPalette::faintText},
    {u"dimText", AppPalette::dimText},
    {u"disabledText", AppPalette::disabledText},
    {u"page", AppPalette::page},
    {u"panel", AppPalette::panel},
    {u"line", AppPalette::line},
    {u"raised", AppPalette::raised},
    {u"field", AppPalette::field},
    {u"controlLine", AppPalette::controlLine},
    {u"divider", AppPalette::divider},
    {u"gridLine", AppPalette::gridLine},
    {u"danger", AppPalette::danger},
    {u"error", AppPalette::error},
    {u"warning", AppPalette::warning},
    {u"caution", AppPalette::caution},
    {u"attention", AppPalette::attention},
    {u"alert", AppPalette::alert},
    {u"sceneError", AppPalette::sceneError},
    {u"success", AppPalette::success},
    {u"successSoft", AppPalette::successSoft},
    {u"info", AppPalette::info},
    {u"teal", AppPalette::teal},
    {u"tealMuted", AppPalette::tealMuted},
    {u"mint", AppPalette::mint},
    {u"mintShade", AppPalette::mintShade},
    {u"sceneTeal", AppPalette::sceneTeal},
    {u"sceneAmber", AppPalette::sceneAmber},
    {u"hitMark", AppPalette::hitMark},
    {u"highlight", AppPalette::highlight},
    {u"neutral", AppPalette::neutral},
    {u"stagePlate", AppPalette::stagePlate},
    {u"hudBackdrop", AppPalette::hudBackdrop},
    {u"hudEdge", AppPalette::hudEdge},
    {u"hint", AppPalette::hint},
    {u"pictureGround", AppPalette::pictureGround},
    {u"forestLoadingPage", AppPalette::forestLoadingPage},
    {u"controlBar", AppPalette::controlBar},
    {u"controlBarEdge", AppPalette::controlBarEdge},
    {u"shade", AppPalette::shade},
    {u"themePage", AppPalette::themePage},
    {u"themeSurface", AppPalette::themeSurface},
    {u"themeRaised", AppPalette::themeRaised},
    {u"themeHover", AppPalette::themeHover},
    {u"themeOutline", AppPalette::themeOutline},
    {u"themeText", AppPalette::themeText},
    {u"themeMuted", AppPalette::themeMuted},
    {u"themeOnHighlight", AppPalette::themeOnHighlight},
    {u"themeDisabledText", AppPalette::themeDisabledText},
    {u"projectionRing", AppPalette::projectionRing},
    {u"projectionButton", AppPalette::projectionButton},
    {u"promptGold", AppPalette::promptGold},
    {u"onPromptGold", AppPalette::onPromptGold},
    {u"promptDisabled", AppPalette::promptDisabled},
    {u"promptDisabledText", AppPalette::promptDisabledText},
};

} // namespace

// The alpha written comes from the argument alone; one that `colour` carries itself is dropped in
// both forms. css(accentLight, 24) gives "rgba(242,191,98,24)" and css(accent) gives "#d4a23e".
QString AppPalette::css(const QColor &colour, int alpha)
{
    if (alpha >= 255)
        return colour.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(std::max(alpha, 0));
}

// Works on its own copy, so the constant handed in keeps its alpha. A value out of range is held
// at the nearer end: 300 becomes 255 and -5 becomes 0.
QColor AppPalette::withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(std::clamp(alpha, 0, 255));
    return colour;
}

// Walks the table from the front and compares whole names, case included: "Accent" finds nothing.
// An unknown name gives nullopt rather than a stand-by colour, so the caller can tell a misspelt
// role from a real one.
std::optional<QColor> AppPalette::role(QStringView name)
{
    const auto found = std::find_if(std::begin(rolesByName), std::end(rolesByName),
                                    [name](const auto &entry) { return entry.first == name; });
    if (found == std::end(rolesByName))
        return std::nullopt;
    return found->second;
}

} // namespace velkor
