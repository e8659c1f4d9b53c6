/*
 * Gives the whole application its look in one call: applyAppTheme sets the font substitution, the
 * style, the palette, the default font and the style sheet in turn. The palette colours what the
 * style draws itself, and the sheet refines tooltips, push buttons and the message bar on top of
 * it. Both draw on AppPalette, so a changed theme role reaches the two together.
 */
#include "platform/app_theme.h"

#include "platform/app_palette.h"
#include "platform/app_style.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace velkor {

namespace {

QPalette darkPalette()
{
    // setColor without a group sets a role for the active, inactive and disabled states alike, so
    // the disabled exceptions have to come after the general colours or they would be overwritten.
    QPalette palette;
    palette.setColor(QPalette::Window, AppPalette::themePage);
    palette.setColor(QPalette::WindowText, AppPalette::themeText);
    palette.setColor(QPalette::Base, AppPalette::themeSurface);
    palette.setColor(QPalette::AlternateBase, AppPalette::themeRaised);
    palette.setColor(QPalette::ToolTipBase, AppPalette::themeRaised);
    palette.setColor(QPalette::ToolTipText, AppPalette::themeText);
    palette.setColor(QPalette::PlaceholderText, AppPalette::themeMuted);
    palette.setColor(QPalette::Text, AppPalette::themeText);
    palette.setColor(QPalette::Button, AppPalette::themeRaised);
    palette.setColor(QPalette::ButtonText, AppPalette::themeText);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Link, AppPalette::accentLight);
    palette.setColor(QPalette::Highlight, AppPalette::accentLight);
    palette.setColor(QPalette::HighlightedText, AppPalette::themeOnHighlight);
    // The bevel tones are derived from the raised surface and follow it when it changes:
    // lighter(140) multiplies its brightness by 1.4, from 38 to about 53.
    palette.setColor(QPalette::Light, AppPalette::themeRaised.lighter(140));
    palette.setColor(QPalette::Midlight, AppPalette::themeRaised.lighter(120));
    palette.setColor(QPalette::Mid, AppPalette::themeOutline);
    palette.setColor(QPalette::Dark, AppPalette::themePage);
    palette.setColor(QPalette::Shadow, Qt::black);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, AppPalette::themeMuted);
    // A disabled slider or progress bar fills its groove in the outline's tone, not the accent: it must not look
    // as if it could be moved.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, AppPalette::themeOutline);
    return palette;
}

// The order of the button rules matters, as a later one wins where several match. A pressed button
// is usually hovered too and takes the pressed background, and a flat one stays bare in every
// state because its rule is last. The #messageBar rules work only while the bar's widgets carry
// those object names.
QString styleSheet()
{
    return AppStyle::sheet(uR"(
QToolTip { color: @themeText; background: @themeRaised; border: 1px solid @themeOutline; }
QPushButton { padding: 6px 14px; border-radius: 6px; background: @themeRaised; border: 1px solid @themeOutline; }
QPushButton:hover { background: @themeHover; border-color: @accentLight; }
QPushButton:pressed { background: @themeSurface; }
QPushButton:disabled { color: @themeDisabledText; border-color: @themeHover; }
QPushButton:flat { background: transparent; border: none; }
#messageBar { background: @themeHover; border-radius: 6px; }
#messageBarText { color: @themeText; }
#messageBarAction { color: @accentLight; font-weight: bold; }
)");
}

} // namespace

const char *appFontFamily()
{
    return "Liberation Sans";
}

// The size is in pixels, so the text keeps its size whatever the screen's DPI; it must be above
// zero.
QFont appFont(int pixelSize, bool bold)
{
    QFont font(QString::fromLatin1(appFontFamily()));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void applyAppTheme(QApplication &app)
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QString::fromLatin1(appFontFamily()));
    // create gives null for a style it does not know, and the application then keeps the style it
    // has. setStyle takes ownership of the new one.
    if (auto *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setPalette(darkPalette());
    QFont font(QString::fromLatin1(appFontFamily()));
    // This size is in points and follows the DPI: at 96 DPI, 10.5 points are 14 pixels.
    font.setPointSizeF(10.5);
    app.setFont(font);
    app.setStyleSheet(styleSheet());
}

} // namespace velkor
