/*
 * Lays the calibration's visible side over the app's pages: a dimming veil and recording banner
 * during normal use, and a full screen with markers or a hit test while calibrating. The canvas
 * paints the picture from the calibration's state, and ordinary child widgets on top of it carry
 * the texts and buttons. Change signals lead to refresh(), which rewrites the widgets from that
 * state, places them and schedules a repaint; clicks only call into the calibration, whose signals
 * bring the result back. The reference layer wraps the canvas and takes timed captures, for which
 * this layer supplies the whole window when the calibration screen is hidden.
 */
#include "calibration/calibration_app_layer.h"

#include "calibration/scene_reference_layer.h"
#include "l10n/app_language.h"
#include "l10n/native_status.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/app_theme.h"
#include "platform/async_flow.h"
#include "platform/laid_veil.h"
#include "platform/number_format.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace velkor {

namespace {

// Kept free on both sides of the controls and below the detector text.
constexpr int edgeMargin = 16;
constexpr int topLineMargin = 8;

// Texts that stay Polish in both languages: they are shown as they are.
const QString recordText = QStringLiteral("ZAPISZ 8 S OBRAZU DO DIAGNOSTYKI");
const QString recordingText = QStringLiteral("ZAPIS TRWA…");
const QString contrastOnText = QStringLiteral("PRÓBA: CZARNE I BIAŁE TŁO");
const QString contrastOffText = QStringLiteral("ZWYKŁA PLANSZA TESTOWA");
const QString endTestText = QStringLiteral("ZAKOŃCZ TEST");
const QString cancelText = QStringLiteral("ANULUJ");

// Texts shown through the literal translation.
const QString bannerLiteral = QStringLiteral("Zapis diagnostyczny kamery — 8 s");
const QString contrastLiteral = QStringLiteral("3 pojedyncze strzały w czarne, potem 3 w białe.");
const QString leftLiteral = QStringLiteral("Lewa strona");
const QString rightLiteral = QStringLiteral("prawa");
const QString markerLiteral = QStringLiteral("Pokaż kółko trafienia rysowane przez aplikację");
const QString hitsLiteral = QStringLiteral("ZALICZONE TRAFIENIA");
const QString resetLiteral = QStringLiteral("WYZERUJ LICZNIK\nNOWA SERIA");

QFont pixelFont(double size, bool bold = false)
{
    QFont font(QString::fromLatin1(appFontFamily()));
    // Qt rejects pixel sizes of zero or less, hence the lower bound of 1; fractions are rounded,
    // so 48.6 becomes 49.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setBold(bold);
    return font;
}

QLabel *whiteLabel(QWidget *parent, double size, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setFont(pixelFont(size, bold));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QPushButton *textButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setStyleSheet(AppStyle::textButton(u"font-weight: bold; padding: 8px 12px;"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QString filledButtonStyle(const QColor &background)
{
    // name() yields #rrggbb without alpha, so the fill is opaque whatever alpha the given colour
    // has; the hover colour is 15 % brighter.
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                          " padding: 12px 28px; font-weight: bold; }"
                          "QPushButton:hover { background: %2; }")
        .arg(background.name(), background.lighter(115).name());
}

// A plus sign as the icon font draws it in a square of `size`: two bars of about 58 % of the side.
void drawPlus(QPainter &painter, QPointF centre, double size, const QColor &color)
{
    // For the check crosses' size of 30 this gives bars 17.5 long and 2.5 thick.
    const double length = size * 14.0 / 24.0;
    const double thickness = size * 2.0 / 24.0;
    painter.fillRect(QRectF(centre.x() - length / 2, centre.y() - thickness / 2, length, thickness), color);
    painter.fillRect(QRectF(centre.x() - thickness / 2, centre.y() - length / 2, thickness, length), color);
}

// The size `widget` asks for within `maxWidth`, its height following its width where it wraps.
QSize preferredSize(QWidget *widget, int maxWidth)
{
    QSize hint = widget->sizeHint();
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed.
    const int width = std::clamp(hint.width(), 0, std::max(0, maxWidth));
    int height = hint.height();
    if (widget->hasHeightForWidth())
        height = std::max(height, widget->heightForWidth(width));
    // A wrapping label's hinted height belongs to the hinted width, not to the width chosen here,
    // so it is replaced rather than used as a minimum; otherwise the label could keep empty space
    // and sit off its place.
    if (auto *label = qobject_cast<QLabel *>(widget); label && label->wordWrap())
        height = label->heightForWidth(width);
    return {width, height};
}

} // namespace

// ---- the painted part of the layer -------------------------------------------------------------------------------

// Paints the veil, the banner and the calibration screen (surface, contrast halves, markers and their numbers,
// check crosses, hit ring); the layer's controls are its children.
class CalibrationAppLayer::Canvas : public QWidget {
public:
    Canvas(CalibrationAppLayer &layer, QWidget *parent) : QWidget(parent), m_layer(layer) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const CameraCalibration &calibration = m_layer.m_calibration;
        const double w = width();
        const double h = height();

        if (m_layer.showsVeil()) {
            // Dimming is the complement of the scene brightness: 0.7 lays black at opacity 0.3,
            // and 1 or more lays it at 0.
            const double opacity = std::clamp(1.0 - calibration.visuals().sceneBrightness(), 0.0, 1.0);
            m_veil.lay(painter, rect(), Qt::black, opacity);
        }
        if (m_layer.showsBanner())
            paintBanner(painter);
        if (!m_layer.showsCalibrationScreen())
            return;

        painter.fillRect(rect(), surfaceColor);
        // The contrast halves cover the surface colour just filled in, and the crosses and the hit
        // ring come after them. The right half is a grey of the scene brightness, so 0.8 gives 204
        // in each channel.
        if (calibration.hitTest().testMode() && calibration.hitTest().contrastTest()) {
            const int grey = int(roundToInteger(calibration.visuals().sceneBrightness() * 255));
            painter.fillRect(QRectF(0, 0, w / 2, h), Qt::black);
            painter.fillRect(QRectF(w / 2, 0, w - w / 2, h), QColor(grey, grey, grey));
        }
        if (const auto &board = calibration.run().board())
            paintBoard(painter, *board);
        if (calibration.hitTest().testMode()) {
            painter.setRenderHint(QPainter::Antialiasing);
            for (const QPointF &point : checkCrosses())
                drawPlus(painter, QPointF(point.x() * w, point.y() * h), 30, AppPalette::neutral);
            // The hit is stored as fractions of the width and height, like the crosses. A 3 px pen
            // on a radius of 6.5 paints the ring from 5 to 8 px and leaves the hit point itself
            // uncovered.
            if (calibration.hitTest().testMarkerVisible() && calibration.hitTest().lastTestHit()) {
                const QPointF hit = *calibration.hitTest().lastTestHit();
                painter.setPen(QPen(AppPalette::projectionRing, 3));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(QPointF(hit.x() * w, hit.y() * h), 6.5, 6.5);
            }
        }
    }

    // Accepting the press stops it from travelling up to the parent widgets. This matters only
    // while the screen is shown, because refresh() otherwise makes the whole layer transparent to
    // the mouse.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }

private:
    void paintBanner(QPainter &painter)
    {
        const QString text = localizedLiteral(bannerLiteral);
        painter.save();
        painter.setFont(pixelFont(14));
        const QRectF textRect = painter.fontMetrics().boundingRect(text);
        // The text gets 10 px of black at each side and 6 px above and below: a text of 200 × 16
        // makes a box of 220 × 28.
        const QRectF box(12, 12, textRect.width() + 20, textRect.height() + 12);
        painter.fillRect(box, Qt::black);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, text);
        painter.restore();
    }

    void paintBoard(QPainter &painter, const CalibrationBoard &board)
    {
        // The PNGs are decoded only when the tag changes, not on each repaint, so a board with
        // different markers must carry a different tag. An image that fails to decode still takes
        // its place in the list, which keeps the indices in step with the points.
        if (board.tag != m_markerTag) {
            m_markerTag = board.tag;
            m_markerImages.clear();
            for (const QByteArray &png : board.markers)
                m_markerImages.push_back(QImage::fromData(png));
        }
        const double w = width();
        const double h = height();
        // Sizes follow the height alone, so the markers stay square on any screen shape. At a
        // height of 1000 the white square is 200 px, its border 14 px and the marker inside 172
        // px.
        const double side = 0.2 * h;
        const double margin = 0.014 * h;
        painter.save();
        // Without smoothing a scaled marker keeps hard edges between black and white instead of
        // grey transitions.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (std::size_t i = 0; i < board.points.size(); ++i) {
            const QPointF centre(board.points[i].x() * w, board.points[i].y() * h);
            const QRectF square(centre.x() - side / 2, centre.y() - side / 2, side, side);
            painter.fillRect(square, Qt::white);
            // A point without a usable image still shows its white square and its number.
            if (i < m_markerImages.size() && !m_markerImages[i].isNull())
                painter.drawImage(square.adjusted(margin, margin, -margin, -margin), m_markerImages[i]);
        }
        painter.setFont(pixelFont(14));
        painter.setPen(Qt::white);
        // A second pass, so that no square drawn later can cover a number. Each number starts 15
        // px left of the marker's centre at the square's lower edge, as 0.1 of the height is half
        // its side; counting starts at 1.
        for (std::size_t i = 0; i < board.points.size(); ++i) {
            const QPointF topLeft(board.points[i].x() * w - 15, board.points[i].y() * h + 0.1 * h);
            painter.drawText(QRectF(topLeft, QSizeF(200, 40)), Qt::AlignLeft | Qt::AlignTop,
                             QString::number(i + 1));
        }
        painter.restore();
    }

    CalibrationAppLayer &m_layer;
    // Laid straight into the window's pixels where the painter allows it; under a capture's scaled painter, filled in
    // bands the raster engine keeps on this thread.
    LaidVeil m_veil;
    QString m_markerTag;
    std::vector<QImage> m_markerImages;
};

// ---- the layer ---------------------------------------------------------------------------------------------------

const std::vector<QPointF> &CalibrationAppLayer::checkCrosses()
{
    // Fractions of the canvas, row by row. On 1920 × 1080 the second cross, (0.46, 0.18), lands at
    // about (883, 194).
    static const std::vector<QPointF> points{{0.16, 0.18}, {0.46, 0.18}, {0.84, 0.18}, {0.16, 0.46}, {0.46, 0.46},
                                             {0.84, 0.46}, {0.16, 0.82}, {0.46, 0.82}, {0.84, 0.82}};
    return points;
}

double CalibrationAppLayer::topLineFontSize(double height)
{
    // The font grows with the height between two limits: 1080 gives 48.6, heights below about 622
    // stay at 28 and those above about 1422 at 64.
    return std::clamp(0.045 * height, 28.0, 64.0);
}

CalibrationAppLayer::CalibrationAppLayer(CameraCalibration &calibration, ViewKeyRegistry &viewKeys,
                                         SceneLightGuard &guard, QWidget *parent)
    : QWidget(parent), m_calibration(calibration), m_viewKeys(viewKeys), m_guard(guard)
{
    setObjectName(QStringLiteral("calibrationAppLayer"));
    m_canvas = new Canvas(*this, nullptr);
    m_reference = new SceneReferenceLayer(
        false,
        [this] {
            runDetached(m_calibration.diagnostics().recordCameraDiagnostics(true), QStringLiteral("diagnostics"));
        },
        m_canvas, m_guard, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_reference);

    // The reference layer renders only its own child. This layer lies beside the pages rather than around them,
    // so the capture goes through captureNow(), which renders the window below as well.
    disconnect(&m_reference->captureTimer(), &QTimer::timeout, m_reference, &SceneReferenceLayer::captureTick);
    // captureNow() calls captureTick() itself in some cases, so with the earlier connection left
    // in place one timeout could capture twice.
    connect(&m_reference->captureTimer(), &QTimer::timeout, this, &CalibrationAppLayer::captureNow);
    // For the same reason the diagnostics shortcut must work wherever the focus is in the window, not only inside
    // the reference layer.
    for (QShortcut *shortcut : m_reference->findChildren<QShortcut *>())
        shortcut->setContext(Qt::WindowShortcut);

    m_topLine = whiteLabel(m_canvas, 22, true);
    m_topLine->setWordWrap(true);

    m_hitCountRow = new QWidget(m_canvas);
    auto *hitRow = new QHBoxLayout(m_hitCountRow);
    hitRow->setContentsMargins(0, 0, 0, 0);
    hitRow->setSpacing(16);
    m_hitCount = whiteLabel(m_hitCountRow, 28, true);
    m_resetButton = textButton(m_hitCountRow);
    connect(m_resetButton, &QPushButton::clicked, this, [this] { m_calibration.hitTest().resetTestHits(); });
    hitRow->addWidget(m_hitCount);
    hitRow->addWidget(m_resetButton);

    m_mainButton = new QPushButton(m_canvas);
    m_mainButton->setObjectName(QStringLiteral("calibrationMainButton"));
    m_mainButton->setCursor(Qt::PointingHandCursor);
    // What the button does is decided at the click from the current mode: it ends a running test,
    // and otherwise cancels the calibration run.
    connect(m_mainButton, &QPushButton::clicked, this, [this] {
        if (m_calibration.hitTest().testMode())
            m_calibration.hitTest().toggleTest();
        else
            m_calibration.run().cancel();
    });
    // A laser hit on this button ends the hit test.
    m_viewKeys.registerView(m_calibration.hitTest().testMarkerKey(), m_mainButton);

    m_contrastInstruction = whiteLabel(m_canvas, 20);
    // This replaces the whole style sheet set by whiteLabel(), so the white text colour has to be
    // repeated here.
    m_contrastInstruction->setStyleSheet(
        QStringLiteral("color: white; background: rgba(0, 0, 0, 190); border-radius: 8px; padding: 10px 16px;"));

    m_controlColumn = new QWidget(m_canvas);
    auto *column = new QVBoxLayout(m_controlColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_recordButton = textButton(m_controlColumn);
    connect(m_recordButton, &QPushButton::clicked, this, [this] {
        runDetached(m_calibration.diagnostics().recordCameraDiagnostics(true), QStringLiteral("diagnostics"));
    });
    m_recordingStatus = whiteLabel(m_controlColumn, 14);
    m_contrastButton = textButton(m_controlColumn);
    connect(m_contrastButton, &QPushButton::clicked, this, [this] { m_calibration.hitTest().toggleContrastTest(); });
    m_brightnessLine = whiteLabel(m_controlColumn, 14);
    m_markerCheck = new QCheckBox(m_controlColumn);
    m_markerCheck->setStyleSheet(AppStyle::sheet(
        u"QCheckBox { color: white; background: transparent; spacing: 8px; }"
        u"QCheckBox::indicator { width: 14px; height: 14px; border: 2px solid @softText; border-radius: 3px; }"
        u"QCheckBox::indicator:checked { background: @projectionRing; border-color: @projectionRing; }"));
    m_markerCheck->setFont(pixelFont(14));
    connect(m_markerCheck, &QCheckBox::toggled, this,
            [this](bool checked) { m_calibration.hitTest().setTestMarkerVisible(checked); });
    // The list's order is the column's order from top to bottom.
    for (QWidget *control : std::initializer_list<QWidget *>{m_recordButton, m_recordingStatus, m_contrastButton,
                                                              m_brightnessLine, m_markerCheck})
        column->addWidget(control, 0, Qt::AlignHCenter);

    m_detectorText = whiteLabel(m_canvas, 13);

    // The top line and the main button lie above the rest of the test screen.
    m_hitCountRow->raise();
    m_topLine->raise();
    m_mainButton->raise();

    connect(&m_calibration.run(), &CalibrationRun::changed, this, &CalibrationAppLayer::refresh);
    connect(&m_calibration.hitTest(), &CalibrationHitTest::changed, this, &CalibrationAppLayer::refresh);
    connect(&m_calibration.visuals(), &SceneVisualValues::changed, this, &CalibrationAppLayer::refresh);
    // Diagnostics have a slot of their own, which updates just the detector text when nothing else
    // has changed.
    connect(&m_calibration.diagnostics(), &CalibrationDiagnostics::changed, this,
            &CalibrationAppLayer::refreshDiagnostics);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &CalibrationAppLayer::refresh);
    // Must stay last: refresh() writes to every control, so all of them have to exist by now.
    refresh();
}

CalibrationAppLayer::~CalibrationAppLayer()
{
    // The key is released only while it still points to this layer's button, so a view registered
    // under it later is left alone. The button is still alive here, since Qt deletes child widgets
    // after this body; the calibration and the registry must outlive the layer.
    if (m_viewKeys.view(m_calibration.hitTest().testMarkerKey()) == m_mainButton)
        m_viewKeys.unregisterView(m_calibration.hitTest().testMarkerKey());
}

bool CalibrationAppLayer::showsVeil() const
{
    // Dimming needs a finished mapping, and it stays off during a run and during the hit test,
    // where the canvas shows its own picture.
    return m_calibration.run().mapping() && !m_calibration.run().calibrating() && !m_calibration.hitTest().testMode();
}

bool CalibrationAppLayer::showsBanner() const
{
    return m_calibration.diagnostics().recordingDiagnostics() && !m_calibration.hitTest().testMode();
}

bool CalibrationAppLayer::showsCalibrationScreen() const
{
    return m_calibration.run().board().has_value() || m_calibration.hitTest().testMode();
}

void CalibrationAppLayer::captureNow()
{
    QWidget *window = parentWidget();
    // The opaque calibration screen hides everything below it; otherwise the window is rendered from its own
    // background up, this layer's veil and banner included, in one pass at the capture's scale.
    if (!window || showsCalibrationScreen()) {
        m_reference->captureTick();
        return;
    }
    const QRect area = geometry();
    // geometry() is in the parent's coordinates, and the negative offset moves this layer's corner
    // to the capture's origin: a layer at (0, 50) has the window drawn 50 px higher. The region
    // limits the rendering to the area the layer covers.
    m_reference->capture(area.size(), [window, area](QPainter &painter) {
        window->render(&painter, -area.topLeft(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    });
}

void CalibrationAppLayer::refreshDiagnostics()
{
    const CalibrationDiagnostics &diagnostics = m_calibration.diagnostics();
    // The recording flag and its status change other controls too, so they need a full refresh.
    // They are compared with what was last shown, the status with the label's own text; refresh()
    // updates both, so the next call takes the short path again.
    if (diagnostics.recordingDiagnostics() != m_shownRecording
        || diagnostics.recordingStatus() != m_recordingStatus->text()) {
        refresh();
        return;
    }
    m_detectorText->setText(detectorLines());
    // The new text may need another size. While hidden it can wait, because refresh() places the
    // controls again when it shows them.
    if (m_detectorText->isVisible())
        placeControls();
}

QString CalibrationAppLayer::detectorLines() const
{
    return m_calibration.diagnostics().detectorStatus() + QStringLiteral("\n") + m_calibration.diagnostics().lastSpot();
}

void CalibrationAppLayer::refresh()
{
    const CalibrationHitTest &hitTest = m_calibration.hitTest();
    const bool screen = showsCalibrationScreen();
    const bool test = hitTest.testMode();
    const bool recording = m_calibration.diagnostics().recordingDiagnostics();
    m_shownRecording = recording;
    // With no calibration screen up, clicks must pass through to the pages below; the attribute
    // covers the layer's children as well.
    setAttribute(Qt::WA_TransparentForMouseEvents, !screen);
    // Captures need a mapping and pause during a calibration run; the hit test alone does not stop
    // them.
    m_reference->setCaptureEnabled(m_calibration.run().mapping().has_value() && !m_calibration.run().calibrating());

    m_topLine->setVisible(screen && !test);
    m_topLine->setText(displayedNativeStatus(m_calibration.run().status()));

    m_hitCountRow->setVisible(screen && test);
    m_hitCount->setText(localizedLiteral(hitsLiteral) + QStringLiteral(": ") + QString::number(hitTest.testHits()));
    m_resetButton->setText(localizedLiteral(resetLiteral));
    // Reset, record and contrast are all locked while recording, so these buttons cannot change
    // the count or the background partway through.
    m_resetButton->setEnabled(!recording);

    m_mainButton->setVisible(screen);
    m_mainButton->setText(test ? endTestText : cancelText);
    // Filled either way: the test's end on dark grey, the run's ANULUJ as the theme's main actions.
    m_mainButton->setStyleSheet(test ? filledButtonStyle(AppPalette::projectionButton)
                                     : AppStyle::mainActionButton(6, u"12px 28px"));

    const bool contrast = test && hitTest.contrastTest();
    // The same condition as the canvas uses for its two halves, so the instruction appears exactly
    // when they are painted.
    m_contrastInstruction->setVisible(contrast);
    m_contrastInstruction->setText(localizedLiteral(contrastLiteral) + QStringLiteral(" ") + localizedLiteral(leftLiteral)
                                   + QStringLiteral(": ") + QString::number(hitTest.testHitsLeft())
                                   + QStringLiteral(" • ") + localizedLiteral(rightLiteral) + QStringLiteral(": ")
                                   + QString::number(hitTest.testHitsRight()));

    m_controlColumn->setVisible(test);
    m_recordButton->setText(recording ? recordingText : recordText);
    m_recordButton->setEnabled(!recording);
    m_recordingStatus->setText(m_calibration.diagnostics().recordingStatus());
    m_recordingStatus->setVisible(!m_calibration.diagnostics().recordingStatus().isEmpty());
    m_contrastButton->setText(hitTest.contrastTest() ? contrastOffText : contrastOnText);
    m_contrastButton->setEnabled(!recording);
    // Shown as a whole percentage: 0.85 reads 85%. In the texts below arg() replaces %1, and the
    // percent sign after it stays.
    const qint64 percent = roundToInteger(m_calibration.visuals().sceneBrightness() * 100);
    m_brightnessLine->setVisible(hitTest.contrastTest());
    m_brightnessLine->setText(
        AppLanguage::selected().isEnglish()
            ? QStringLiteral("Brightness of the bright half: %1%. Change it in Settings and repeat the shared tuning.")
                  .arg(percent)
            : QStringLiteral("Jasność jasnej połowy: %1%. Zmieniaj ją w Ustawieniach i ponów wspólne strojenie.")
                  .arg(percent));
    {
        // setChecked() would otherwise emit toggled and write the value straight back to the hit
        // test from inside a refresh.
        const QSignalBlocker blocker(m_markerCheck);
        m_markerCheck->setChecked(hitTest.testMarkerVisible());
    }
    m_markerCheck->setText(localizedLiteral(markerLiteral));

    m_detectorText->setVisible(test);
    m_detectorText->setText(detectorLines());

    // Comes after all texts, fonts and visibility are set, since the positions follow from the
    // controls' preferred sizes.
    placeControls();
    m_canvas->update();
}

void CalibrationAppLayer::placeControls()
{
    // Measured on the canvas, the controls' parent, so it must already have its new size when this
    // runs.
    const int w = m_canvas->width();
    const int h = m_canvas->height();
    const int room = std::max(0, w - 2 * edgeMargin);
    // Centred horizontally; vertically at `alignment` on the scale from -1 (top edge) to 1 (bottom edge).
    const auto place = [w, h, room](QWidget *widget, double alignment) {
        const QSize size = preferredSize(widget, room);
        const int x = (w - size.width()) / 2;
        // The alignment divides the free height, not the full one, so a widget no taller than the
        // canvas stays inside it. With a height of 1000 and a widget of 100, 0.4 gives 900 × 1.4 /
        // 2 = 630.
        const int y = int(std::lround((h - size.height()) * (alignment + 1) / 2));
        widget->setGeometry(x, y, size.width(), size.height());
    };

    // The font is set before the row is measured, because the count's size decides the row's.
    m_hitCount->setFont(pixelFont(topLineFontSize(h), true));
    m_hitCountRow->adjustSize();
    // The cast gives both list entries one type, which the braced list needs. The two never show
    // together: one belongs to the run, the other to the test, so they can share the same place.
    for (QWidget *top : {static_cast<QWidget *>(m_topLine), m_hitCountRow}) {
        const QSize size = preferredSize(top, room);
        top->setGeometry((w - size.width()) / 2, topLineMargin, size.width(), size.height());
    }
    place(m_contrastInstruction, -0.86);
    place(m_controlColumn, -0.6);
    place(m_mainButton, 0.4);
    const QSize detector = preferredSize(m_detectorText, room);
    // Anchored at its lower edge, so longer detector text grows upwards.
    m_detectorText->setGeometry((w - detector.width()) / 2, h - edgeMargin - detector.height(), detector.width(),
                                detector.height());
}

void CalibrationAppLayer::reportViewport()
{
    const QWidget *top = window();
    // The size is in logical pixels and the ratio goes with it: 1280 × 720 at 1.5 stands for 1920
    // × 1080 device pixels.
    m_calibration.run().setViewport(QSizeF(size()), top ? top->devicePixelRatioF() : devicePixelRatioF());
}

void CalibrationAppLayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    reportViewport();
    m_reference->resize(size()); // lay the canvas out now, so the controls are placed for this size
    m_canvas->resize(size());
    placeControls();
}

void CalibrationAppLayer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reportViewport();
    // The native window exists by the time of the show event, not necessarily in the constructor.
    // Show events repeat, and the unique connection keeps one link per window; it works because
    // the slot is a member function, not a lambda.
    if (QWindow *handle = window()->windowHandle())
        connect(handle, &QWindow::screenChanged, this, &CalibrationAppLayer::reportViewport, Qt::UniqueConnection);
    // The profile is loaded once, on the first show and after the viewport has been reported. The
    // flag is set before the call, so another show event cannot start a second load.
    if (!m_loadStarted) {
        m_loadStarted = true;
        runDetached(m_calibration.run().load(), QStringLiteral("calibration profile load"));
    }
}

} // namespace velkor
