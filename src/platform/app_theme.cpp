#include "platform/app_theme.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace velkor {

namespace {

// A dark scheme grown from the gold seed 0xFFD5A241: the accent is a light tone of the seed's hue, text and
// surfaces are near-neutral tones of it, and pages sit on a near-black blue-green.
namespace scheme {
const QColor page(0x07, 0x0b, 0x0d);
const QColor surface(0x17, 0x1a, 0x1b);       // fields, lists
const QColor surfaceHigh(0x26, 0x24, 0x20);   // buttons, tooltips, the message bar
const QColor outline(0x4f, 0x45, 0x39);
const QColor onSurface(0xec, 0xe1, 0xd4);
const QColor muted(0x9a, 0x8f, 0x80);
const QColor primary(0xf2, 0xbf, 0x62);       // the gold accent
const QColor onPrimary(0x42, 0x2c, 0x00);
} // namespace scheme

QPalette darkPalette()
{
    using namespace scheme;
    QPalette palette;
    palette.setColor(QPalette::Window, page);
    palette.setColor(QPalette::WindowText, onSurface);
    palette.setColor(QPalette::Base, surface);
    palette.setColor(QPalette::AlternateBase, surfaceHigh);
    palette.setColor(QPalette::ToolTipBase, surfaceHigh);
    palette.setColor(QPalette::ToolTipText, onSurface);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Text, onSurface);
    palette.setColor(QPalette::Button, surfaceHigh);
    palette.setColor(QPalette::ButtonText, onSurface);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Link, primary);
    palette.setColor(QPalette::Highlight, primary);
    palette.setColor(QPalette::HighlightedText, onPrimary);
    palette.setColor(QPalette::Light, surfaceHigh.lighter(140));
    palette.setColor(QPalette::Midlight, surfaceHigh.lighter(120));
    palette.setColor(QPalette::Mid, outline);
    palette.setColor(QPalette::Dark, page);
    palette.setColor(QPalette::Shadow, Qt::black);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    return palette;
}

const char *styleSheet()
{
    return R"(
QToolTip { color: #ece1d4; background: #262420; border: 1px solid #4f4539; }
QPushButton { padding: 6px 14px; border-radius: 6px; background: #262420; border: 1px solid #4f4539; }
QPushButton:hover { background: #302d27; border-color: #f2bf62; }
QPushButton:pressed { background: #171a1b; }
QPushButton:disabled { color: #6b6358; border-color: #2f2a24; }
QPushButton:flat { background: transparent; border: none; }
#messageBar { background: #2e2b25; border-radius: 6px; }
#messageBarText { color: #ece1d4; }
#messageBarAction { color: #f2bf62; font-weight: bold; }
)";
}

} // namespace

const char *appFontFamily()
{
    return "Liberation Sans";
}

void applyAppTheme(QApplication &app)
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QString::fromLatin1(appFontFamily()));
    if (auto *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setPalette(darkPalette());
    QFont font(QString::fromLatin1(appFontFamily()));
    font.setPointSizeF(10.5);
    app.setFont(font);
    app.setStyleSheet(QString::fromLatin1(styleSheet()));
}

} // namespace velkor
