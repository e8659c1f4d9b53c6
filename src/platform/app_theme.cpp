#include "platform/app_theme.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace velkor {

namespace {

QPalette darkPalette()
{
    const QColor window(0x12, 0x16, 0x1c);
    const QColor base(0x1b, 0x21, 0x29);
    const QColor text(0xe8, 0xec, 0xf1);
    const QColor muted(0x7c, 0x86, 0x93);
    const QColor accent(0xe5, 0x39, 0x35);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window.lighter(120));
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x24, 0x2b, 0x35));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Link, accent.lighter(130));
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    return palette;
}

const char *styleSheet()
{
    return R"(
QToolTip { color: #e8ecf1; background: #1b2129; border: 1px solid #38414d; }
QPushButton { padding: 6px 14px; border-radius: 6px; background: #242b35; border: 1px solid #38414d; }
QPushButton:hover { background: #2d3541; }
QPushButton:pressed { background: #1b2129; }
QPushButton:disabled { color: #5c6570; }
QPushButton:flat { background: transparent; border: none; }
#messageBar { background: #2a313b; border-radius: 6px; }
#messageBarText { color: #e8ecf1; }
#messageBarAction { color: #ff8a80; font-weight: bold; }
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
