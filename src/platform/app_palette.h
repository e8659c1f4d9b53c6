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

struct AppPalette {
    // The gold accent (titles, the chosen item, the main action) and its states; the text on a gold fill, and the
    // deeper ink of the training centre's and the quick start's gold buttons.
    static constexpr QColor accent{0xd4, 0xa2, 0x3e};
    static constexpr QColor accentHover{0xe0, 0xb2, 0x57};
    static constexpr QColor accentLight{0xf2, 0xbf, 0x62}; // a hovered gold text, the plain widgets' highlight
    static constexpr QColor accentMuted{0x6b, 0x5a, 0x36}; // a disabled gold outline
    static constexpr QColor onAccent{0x1a, 0x1a, 0x1a};
    static constexpr QColor onAccentDeep{0x12, 0x10, 0x0a};

    // Text on the dark panels, from the brightest to the faintest.
    static constexpr QColor text{0xe8, 0xec, 0xf1};
    static constexpr QColor lightText{0xd5, 0xdb, 0xe1};    // the rows of a menu card, a scenario card's lines
    static constexpr QColor softText{0xc9, 0xd1, 0xd9};     // body lines under a heading
    static constexpr QColor paleText{0xaa, 0xb4, 0xba};     // a summary line, an idle icon
    static constexpr QColor mutedText{0x9a, 0xa4, 0xb1};    // labels, notes, hints
    static constexpr QColor faintText{0x8d, 0x96, 0xa0};    // small print: the version, a column heading
    static constexpr QColor dimText{0x7c, 0x86, 0x93};      // a disabled control's text on calibration and quick start
    static constexpr QColor disabledText{0x5c, 0x65, 0x70}; // also the outline of a disabled control

    // The page behind the panels; the cards and dialogs with their border; chips and tiles raised on them; fields
    // and tables sunk into them.
    static constexpr QColor page{0x12, 0x16, 0x1c};
    static constexpr QColor panel{0x1b, 0x21, 0x29};
    static constexpr QColor line{0x38, 0x41, 0x4d};
    static constexpr QColor raised{0x23, 0x2a, 0x33};
    static constexpr QColor field{0x15, 0x1a, 0x20};
    static constexpr QColor controlLine{0x4a, 0x55, 0x63}; // a button's or field's outline, a scroll handle
    static constexpr QColor divider{0x2c, 0x34, 0x3e};     // a rule between rows
    static constexpr QColor gridLine{0x33, 0x3c, 0x47};    // the lines of a table or a calendar
    static constexpr QColor disabledFill{0x33, 0x3b, 0x45};

    // The red of calibration and of a dialog's main action, with its hovered and disabled fills (the calibration
    // controls' and the dialogs' own); the light red of an error text.
    static constexpr QColor danger{0xe5, 0x39, 0x35};
    static constexpr QColor dangerHover{0xef, 0x53, 0x50};
    static constexpr QColor dangerDisabled{0x3a, 0x2a, 0x2a};
    static constexpr QColor dangerFaded{0x5c, 0x33, 0x31};
    static constexpr QColor onDangerFaded{0xc9, 0xb5, 0xb4};
    static constexpr QColor error{0xff, 0x8a, 0x80};

    // Other states: warnings, good news, the blue of the camera and screen settings.
    static constexpr QColor warning{0xff, 0xb7, 0x4d};
    static constexpr QColor caution{0xf2, 0xa6, 0x3b};    // a value that is not confirmed or over a limit
    static constexpr QColor attention{0xe8, 0xbb, 0x69};  // a miss, a state that wants a look
    static constexpr QColor alert{0xff, 0x98, 0x00};      // a no-shoot zone, a picture that cannot be read
    static constexpr QColor sceneError{0xff, 0xa0, 0x40}; // a scene's settings or command that failed
    static constexpr QColor success{0x4c, 0xcb, 0x82};
    static constexpr QColor successSoft{0x66, 0xbb, 0x6a}; // the check of a met goal
    static constexpr QColor info{0x5a, 0xa7, 0xff};

    // The scene pages' second accent beside the gold (a live run, a hit, a completed drill) with its dimmed state;
    // the history's and statistics' mint with its shaded fill; the dark text on these bright fills.
    static constexpr QColor teal{0x73, 0xc9, 0xc3};
    static constexpr QColor tealMuted{0x4a, 0x7f, 0x7b};
    static constexpr QColor mint{0x83, 0xe0, 0xc9};
    static constexpr QColor mintShade{0x25, 0x41, 0x3f};
    static constexpr QColor onBright{0x10, 0x15, 0x1c};

    // Marks drawn over targets and pictures.
    static constexpr QColor hitMark{0x73, 0xd8, 0xc4};   // the ring of a hit on a scene, the centre of a shot group
    static constexpr QColor highlight{0x75, 0xde, 0xd0}; // a score zone, the chosen zone's row, the training label
    static constexpr QColor neutral{0x9e, 0x9e, 0x9e};   // an obstacle zone, the calibration board's crosses

    // The chrome laid over a projected stage or a scene: translucent dark backdrops, their edge, dark buttons and
    // cards, the grey-blue of idle outlines and notes on them, and the ground of a picture not yet drawn.
    static constexpr QColor hudBackdrop{0x08, 0x10, 0x15};
    static constexpr QColor hudShade{0x0a, 0x0e, 0x12};
    static constexpr QColor hudEdge{0x3a, 0x4b, 0x55};
    static constexpr QColor hudButton{0x14, 0x18, 0x1c};
    static constexpr QColor hudPanel{0x10, 0x14, 0x18};
    static constexpr QColor hint{0x91, 0xa3, 0xad};
    static constexpr QColor pictureGround{0x10, 0x18, 0x20};

    // The training centre's near-black page (also the veil of a scene's guide), its top bar, and the shade of a
    // strip or an empty preview.
    static constexpr QColor centrePage{0x06, 0x08, 0x0a};
    static constexpr QColor centreBar{0x08, 0x0a, 0x0c};
    static constexpr QColor shade{0x0e, 0x12, 0x16};

    // The plain widgets' look (app_theme.h), grown from a gold seed: surfaces are near-neutral tones of its hue and
    // the page a near-black blue-green; accentLight is its highlight.
    static constexpr QColor themePage{0x07, 0x0b, 0x0d};
    static constexpr QColor themeSurface{0x17, 0x1a, 0x1b}; // fields, lists, a pressed button
    static constexpr QColor themeRaised{0x26, 0x24, 0x20};  // buttons, tooltips
    static constexpr QColor themeHover{0x30, 0x2d, 0x27};
    static constexpr QColor themeMessageBar{0x2e, 0x2b, 0x25};
    static constexpr QColor themeOutline{0x4f, 0x45, 0x39};
    static constexpr QColor themeText{0xec, 0xe1, 0xd4};
    static constexpr QColor themeMuted{0x9a, 0x8f, 0x80};
    static constexpr QColor themeOnHighlight{0x42, 0x2c, 0x00};
    static constexpr QColor themeDisabledText{0x6b, 0x63, 0x58};
    static constexpr QColor themeDisabledLine{0x2f, 0x2a, 0x24};

    // The projected calibration look: the ring of a seen hit (also the marks of the manual points) and the grey
    // test button beside the red cancel (danger); its crosses are neutral.
    static constexpr QColor projectionRing{0x69, 0xf0, 0xae};
    static constexpr QColor projectionButton{0x42, 0x42, 0x42};

    // `colour` as a style-sheet value: "#rrggbb", or "rgba(r,g,b,a)" at an `alpha` below 255.
    static QString css(const QColor &colour, int alpha = 255);
    // `colour` at `alpha` (0..255), for painters.
    static QColor withAlpha(QColor colour, int alpha);
    // The role of that name ("accent", "mutedText"), for style sheets that name their colours.
    static std::optional<QColor> role(QStringView name);
};

} // namespace velkor
