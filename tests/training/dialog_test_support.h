#pragma once

// A window with the application's shell and look, in which the training dialogs are shown as they are in
// the program, plus helpers to wait for a dialog's result and to use its controls as a user would.

#include "l10n/app_language.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/overlay_host.h"
#include "support/task_result.h"
#include "support/widget_probe.h"
#include "support/wait_limits.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFuture>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace velkor::test {

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        applyAppTheme(*qApp);
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        shell = std::make_unique<AppShell>();
        shell->resize(1000, 760);
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
    }
    void TearDown() override
    {
        shell.reset();
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    }

    OverlayHost &host() const { return shell->overlays(); }

    // The finished value of `future` (a QFuture or a TaskResult); fails the test when it does not finish.
    template <typename Future>
    auto resultOf(const Future &future)
    {
        if (!test::waitFor([&future] { return future.isFinished(); }, 5000))
            throw std::runtime_error("the dialog did not close");
        return future.result();
    }

    // Sends Escape to whichever widget has the keyboard focus in the window.
    void pressEscape() const
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : shell.get(), Qt::Key_Escape);
    }

    // Replaces what `field` holds by typing `text` into it.
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Moves a drop-down with the arrow keys, so its choice reaches the dialog.
    static void choose(QComboBox *box, int index)
    {
        box->setFocus();
        while (box->currentIndex() < index)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index)
            QTest::keyClick(box, Qt::Key_Up);
    }

    // The switch showing `label`; fails the test when there is none.
    static QCheckBox *switchLabelled(QWidget *dialog, const QString &label)
    {
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>()) {
            if (box->text() == label)
                return box;
        }
        ADD_FAILURE() << "no switch " << label.toStdString();
        return nullptr;
    }
    static QCheckBox *switchLabelled(QWidget *dialog, const char *label)
    {
        return switchLabelled(dialog, QString::fromUtf8(label));
    }

    // The checkable segment showing `caption`; fails the test when there is none.
    static QPushButton *segmentCaptioned(QWidget *dialog, const char *caption)
    {
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->isCheckable() && button->text() == QString::fromUtf8(caption))
                return button;
        }
        ADD_FAILURE() << "no segment " << caption;
        return nullptr;
    }

    static QSlider *slider(QWidget *dialog, const char *viewKey)
    {
        return dialog->findChild<QSlider *>(QString::fromLatin1(viewKey));
    }

    // Lets pending layouts run first, so the picture shows what the user would see.
    void screenshot(const QString &name) const
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        saveScreenshot(renderWidget(*shell), name);
    }

    std::unique_ptr<AppShell> shell;
};

} // namespace velkor::test
