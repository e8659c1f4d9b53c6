#pragma once

// The program's dark theme for one test's views and screenshots; the application's look is put back after.

#include "platform/app_theme.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace velkor::test {

class ScopedAppTheme {
public:
    ScopedAppTheme()
        : m_palette(QApplication::palette())
        , m_font(QApplication::font())
        , m_styleSheet(qApp->styleSheet())
        , m_styleName(QApplication::style()->name())
    {
        applyAppTheme(*qApp);
    }
    ~ScopedAppTheme()
    {
        qApp->setStyleSheet(m_styleSheet);
        if (QStyle *style = QStyleFactory::create(m_styleName))
            QApplication::setStyle(style);
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }
    ScopedAppTheme(const ScopedAppTheme &) = delete;
    ScopedAppTheme &operator=(const ScopedAppTheme &) = delete;

private:
    QPalette m_palette;
    QFont m_font;
    QString m_styleSheet;
    QString m_styleName;
};

} // namespace velkor::test
