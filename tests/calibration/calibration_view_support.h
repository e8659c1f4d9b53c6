#pragma once

// A window as the program builds it (app shell, a page, the calibration layer on top) around a controller over a
// scripted camera, for the tests of the calibration views.

#include "calibration/calibration_app_layer.h"
#include "calibration/scene_reference_layer.h"
#include "calibration_flow_support.h"
#include "l10n/app_language.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/navigator.h"
#include "platform/view_key_registry.h"
#include "support/widget_probe.h"
#include "support/wait_limits.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor::test {

// A page painted in one colour, with a button in its top left corner that counts its clicks.
class PlainPage : public QWidget {
public:
    explicit PlainPage(QColor color) : m_color(color)
    {
        button = new QPushButton(QStringLiteral("Strona"), this);
        button->setGeometry(40, 40, 160, 48);
        QObject::connect(button, &QPushButton::clicked, button, [this] { ++clicks; });
    }

    QPushButton *button;
    int clicks = 0;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

// A page showing a picture of its own size.
class PicturePage : public QWidget {
public:
    explicit PicturePage(QImage picture) : m_picture(std::move(picture)) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, m_picture); }

private:
    QImage m_picture;
};

// Solid black PNGs standing in for the marker pictures: their inside is easy to tell from the white frame.
inline ChannelValue blackMarkers(const ChannelValue &arguments)
{
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ChannelList markers;
    for (qint64 i = 0; i < arguments[u"count"].toInt().value_or(0); ++i)
        markers.append(png);
    return markers;
}

// The calibration's view lookup over `registry`, as the program's window wires it.
inline ViewRectLookup lookupIn(const ViewKeyRegistry &registry)
{
    return [&registry](const QString &key) -> std::optional<QRectF> {
        const std::optional<QRect> rect = registry.rectInWindow(key);
        return rect ? std::optional<QRectF>(QRectF(*rect)) : std::nullopt;
    };
}

// The centre of `widget` in its window's coordinates, where a click through the window lands on it.
inline QPoint centreInWindow(const QWidget &widget)
{
    return widget.mapTo(widget.window(), widget.rect().center());
}

inline void processPending()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

class CalibrationViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        applyAppTheme(*qApp);
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        camera.answer("calibrationMarkers", blackMarkers);
        controller = makeController(camera, lookupIn(viewKeys));
        shell = std::make_unique<AppShell>();
        page = new PlainPage(Qt::white);
        shell->navigator().setHomePage(page);
        layer = new CalibrationAppLayer(*controller, viewKeys, guard);
        shell->setTopLayer(layer);
        shell->resize(1280, 720);
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
        layer->referenceLayer().captureTimer().stop(); // the tests take their captures themselves
        processPending();
    }

    void TearDown() override
    {
        shell.reset();
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    }

    // The whole window as the user sees it.
    QImage picture()
    {
        processPending();
        return renderWidget(*shell);
    }

    // Starts a run that stops with the fit grid's markers on show (the snapshot is held back).
    void showBoard()
    {
        camera.hold("cameraSnapshot");
        run = start(controller->run().calibrate(pickLike({}), std::nullopt));
        ASSERT_TRUE(test::waitFor([this] { return controller->run().board().has_value(); }, 5000));
        processPending();
    }

    ScriptedCamera camera;
    SceneLightGuard guard{[] { return std::int64_t(1000); }};
    ViewKeyRegistry viewKeys;
    std::unique_ptr<CameraCalibration> controller;
    std::unique_ptr<AppShell> shell;
    PlainPage *page = nullptr;
    CalibrationAppLayer *layer = nullptr;
    std::shared_ptr<bool> run;
};

} // namespace velkor::test
