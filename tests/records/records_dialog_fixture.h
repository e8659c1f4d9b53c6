#pragma once

// A window with the application's shell and dark look, in which the records dialogs are shown as in the program.

#include "language_scope.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"
#include "support/widget_probe.h"

#include <QApplication>
#include <QFuture>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace velkor::test {

class RecordsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        applyAppTheme(*qApp);
        shell = std::make_unique<AppShell>();
        shell->resize(1000, 760);
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
    }
    void TearDown() override
    {
        shell.reset();
        qApp->setStyleSheet(m_styleSheet);
        if (QStyle *style = QStyleFactory::create(m_styleName))
            QApplication::setStyle(style);
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }

    OverlayHost &host() const { return shell->overlays(); }

    // Shows `card` at the top of the window's page, at its own height.
    template <typename Card>
    Card &show(Card *card)
    {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("recordsPage"));
        page->setStyleSheet(QStringLiteral("#recordsPage { background: #11151a; }"));
        auto *column = new QVBoxLayout(page);
        column->addWidget(card);
        column->addStretch(1);
        shell->navigator().setHomePage(page);
        QCoreApplication::processEvents();
        return *card;
    }

    template <typename T>
    T child(const char *objectName) const
    {
        QWidget *top = host().topContent();
        if (!top)
            return nullptr;
        if (top->objectName() == QLatin1String(objectName))
            return qobject_cast<T>(top);
        return top->findChild<T>(QLatin1String(objectName));
    }

    // Lets pending layouts run first, so the picture shows what the user would see.
    QString screenshot(const QString &name) const
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        return saveScreenshot(renderWidget(*shell), name);
    }

    LanguageScope language{QLocale::Polish};
    std::unique_ptr<AppShell> shell;

private:
    QPalette m_palette = QApplication::palette();
    QFont m_font = QApplication::font();
    QString m_styleSheet = qApp->styleSheet();
    QString m_styleName = QApplication::style()->name();
};

} // namespace velkor::test
