#pragma once

// The program's colours, each named for the part it plays on screen. Views and painters take their colours from
// here and style sheets name them (app_style.h: "color: @mutedText;"), so two screens that mean the same thing
// show the same colour. Scene artwork (trees, sky, steel, clay) keeps its colours in its painters.
//
// White and black are no roles: translucent white edges and black shades stay Qt::white and Qt::black.

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>

namespace velkor {

// A colour written as one 0xRRGGBB number, as the palette writes its roles.
constexpr QColor paletteRgb(QRgb rgb)
{
    return QColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

struct AppPalette {
    // The gold accent (titles, the chosen item, the main action) and its states; the text on a gold fill, and the
    // deeper ink of the training centre's and the quick start's gold buttons.
    static constexpr QColor accent = paletteRgb(0xd4a23e);
    static constexpr QColor accentHover = paletteRgb(0xe0b257);
    static constexpr QColor accentLight = paletteRgb(0xf2bf62); // a hovered gold text, the plain widgets' highlight
    static constexpr QColor accentMuted = paletteRgb(0x6b5a36); // a disabled gold outline
    static constexpr QColor onAccent = paletteRgb(0x1a1a1a);
    static constexpr QColor onAccentDeep = paletteRgb(0x12100a);

    // Text on the dark panels, from the brightest to the faintest.
    static constexpr QColor text = paletteRgb(0xe8ecf1);
    static constexpr QColor lightText = paletteRgb(0xd5dbe1);    // the rows of a menu card, a scenario card's lines
    static constexpr QColor softText = paletteRgb(0xc9d1d9);     // body lines under a heading
    static constexpr QColor paleText = paletteRgb(0xaab4ba);     // a summary line, an idle icon
    static constexpr QColor mutedText = paletteRgb(0x9aa4b1);    // labels, notes, hints
    static constexpr QColor faintText = paletteRgb(0x8d96a0);    // small print: the version, a column heading
    static constexpr QColor dimText = paletteRgb(0x7c8693);      // disabled text on calibration and quick start
    static constexpr QColor disabledText = paletteRgb(0x5c6570); // also the outline of a disabled control

    // The page behind the panels (also the dark buttons laid over a stage, the ground of a preview before its
    // picture, and the dark text on the bright teal, mint and gold fills); the cards and dialogs with their border;
    // chips, tiles and a table's second row raised on them; fields and tables sunk into them.
    static constexpr QColor page = paletteRgb(0x12161c);
    static constexpr QColor panel = paletteRgb(0x1b2129);
    static constexpr QColor line = paletteRgb(0x38414d);
    static constexpr QColor raised = paletteRgb(0x232a33);
    static constexpr QColor field = paletteRgb(0x151a20);
    static constexpr QColor controlLine = paletteRgb(0x4a5563); // a button's or field's outline, a scroll handle
    static constexpr QColor divider = paletteRgb(0x2c343e);     // a rule between rows
    static constexpr QColor gridLine = paletteRgb(0x333c47);    // a table's or calendar's lines, a disabled fill

    // The red of calibration (a missing calibration, its controls) and of a delete; the light red of an error text.
    static constexpr QColor danger = paletteRgb(0xe53935);
    static constexpr QColor error = paletteRgb(0xff8a80);

    // Other states: warnings, good news, the blue of the camera and screen settings.
    static constexpr QColor warning = paletteRgb(0xffb74d);
    static constexpr QColor caution = paletteRgb(0xf2a63b);    // a value that is not confirmed or over a limit
    static constexpr QColor attention = paletteRgb(0xe8bb69);  // a miss, a state that wants a look
    static constexpr QColor alert = paletteRgb(0xff9800);      // a no-shoot zone, a picture that cannot be read
    static constexpr QColor sceneError = paletteRgb(0xffa040); // a scene's settings or command that failed
    static constexpr QColor success = paletteRgb(0x4ccb82);
    static constexpr QColor successSoft = paletteRgb(0x66bb6a); // the check of a met goal
    static constexpr QColor info = paletteRgb(0x5aa7ff);

    // The scene pages' second accent beside the gold (a live run, a hit, a completed drill) with its dimmed state;
    // the history's and statistics' mint with its shaded fill.
    static constexpr QColor teal = paletteRgb(0x73c9c3);
    static constexpr QColor tealMuted = paletteRgb(0x4a7f7b);
    static constexpr QColor mint = paletteRgb(0x83e0c9);
    static constexpr QColor mintShade = paletteRgb(0x25413f);

    // The two lights of the steel scenes (the arena, dynamic sport, the rotor, the precision lab) in their lamps,
    // glows and shot marks, and of the precision lab's heading.
    static constexpr QColor sceneTeal = paletteRgb(0x35c6b4);
    static constexpr QColor sceneAmber = paletteRgb(0xffb347);

    // Marks drawn over targets and pictures.
    static constexpr QColor hitMark = paletteRgb(0x73d8c4);   // a hit's ring on a scene, a shot group's centre
    static constexpr QColor highlight = paletteRgb(0x75ded0); // a score zone, the chosen zone's row, the training label
    static constexpr QColor neutral = paletteRgb(0x9e9e9e);   // an obstacle zone, the calibration board's crosses

    // The chrome laid over a projected stage or a scene: the blue-black of the stage's plates, badges, frosted
    // panels and scenario information and of the sight logo's dark stroke; the near-black of a scene's translucent
    // backdrops, briefing and cards and of the indoor range's veil; their edge, the grey-blue of idle outlines and
    // notes on them, and the ground of a stage picture that cannot be shown.
    static constexpr QColor stagePlate = paletteRgb(0x071014);
    static constexpr QColor hudBackdrop = paletteRgb(0x081015);
    static constexpr QColor hudEdge = paletteRgb(0x3a4b55);
    static constexpr QColor hint = paletteRgb(0x91a3ad);
    static constexpr QColor pictureGround = paletteRgb(0x101820);

    // The night blue behind the forest motion scene's loading page.
    static constexpr QColor forestLoadingPage = paletteRgb(0x102029);

    // The scene control bar along a projected stage's bottom edge (its fill, translucent, also its buttons') and
    // its edge.
    static constexpr QColor controlBar = paletteRgb(0x0a171e);
    static constexpr QColor controlBarEdge = paletteRgb(0x30434b);

    // The shade of a strip, a status box or a scenario card.
    static constexpr QColor shade = paletteRgb(0x0e1216);

    // The plain widgets' look (app_theme.h), grown from a gold seed: surfaces are near-neutral tones of its hue and
    // the page a near-black blue-green (also the training centre's page and top bar and the veil of a scene's
    // guide); accentLight is its highlight.
    static constexpr QColor themePage = paletteRgb(0x070b0d);
    static constexpr QColor themeSurface = paletteRgb(0x171a1b); // fields, lists, a pressed button
    static constexpr QColor themeRaised = paletteRgb(0x262420);  // buttons, tooltips
    static constexpr QColor themeHover = paletteRgb(0x302d27);   // also the message bar, a disabled outline
    static constexpr QColor themeOutline = paletteRgb(0x4f4539);
    static constexpr QColor themeText = paletteRgb(0xece1d4);
    static constexpr QColor themeMuted = paletteRgb(0x9a8f80);
    static constexpr QColor themeOnHighlight = paletteRgb(0x422c00);
    static constexpr QColor themeDisabledText = paletteRgb(0x6b6358);

    // The projected calibration look: the ring of a seen hit (also the marks of the manual points) and the grey of
    // the button that ends a hit test (the same button is a run's ANULUJ, gold as the main actions); its crosses
    // are neutral.
    static constexpr QColor projectionRing = paletteRgb(0x69f0ae);
    static constexpr QColor projectionButton = paletteRgb(0x424242);

    // The calibration prompt's own gold button with its ink, and its disabled fill and text.
    static constexpr QColor promptGold = paletteRgb(0xe4b13c);
    static constexpr QColor onPromptGold = paletteRgb(0x111414);
    static constexpr QColor promptDisabled = paletteRgb(0x28343a);
    static constexpr QColor promptDisabledText = paletteRgb(0x94a3aa);

    // `colour` as a style-sheet value: "#rrggbb", or "rgba(r,g,b,a)" at an `alpha` below 255.
    static QString css(const QColor &colour, int alpha = 255);
    // `colour` at `alpha` (0..255), for painters.
    static QColor withAlpha(QColor colour, int alpha);
    // The role of that name ("accent", "mutedText"), for style sheets that name their colours.
    static std::optional<QColor> role(QStringView name);
};

} // namespace velkor
