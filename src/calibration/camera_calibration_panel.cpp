/*
 * Builds the calibration card and keeps it in step with the run it controls. Button clicks only go
 * to the controller. The run's changed signal, or a switch of language, then leads back to
 * refresh(), which rewrites the texts and enabled states from the controller's current values. A
 * run is started detached and gets a callback that opens the points dialog through guarded
 * pointers, so the callback may outlast the card. The width is handled apart from this: an event
 * filter on the surrounding window refits the card on each resize.
 */
#include "calibration/camera_calibration_panel.h"

#include "calibration/manual_points_dialog.h"
#include "l10n/app_language.h"
#include "l10n/native_status.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/async_flow.h"
#include "platform/number_format.h"
#include "platform/overlay_host.h"
#include "platform/wrap_row_layout.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// Source texts that refresh() passes through localizedLiteral() again each time, because plain Qt
// buttons and check boxes, unlike the TrText labels, get their text from there.
const QString calibrateLiteral = QStringLiteral("KALIBRUJ");
const QString profileLiteral = QStringLiteral("SPRAWDŹ ZAPISANY PROFIL");
const QString testLiteral = QStringLiteral("TEST TRAFIEŃ NA EKRANIE");
const QString manualLiteral = QStringLiteral("RĘCZNE WSKAZANIE PUNKTÓW");
const QString abortLiteral = QStringLiteral("Przerwij");
const QString lensLiteral = QStringLiteral("Korekcja obiektywu szerokokątnego");

// A focus mark: four corner brackets around a dot, in the ink of the gold button it sits on.
QIcon focusIcon()
{
    // The brackets' outer corners lie at 5 and 31, so their middle is 18, the centre of the dot.
    // The 3 pixel pen reaches 1.5 pixels further out, to 3.5 and 32.5, which still fits in the 36
    // pixel square.
    QPixmap pixmap(36, 36);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppPalette::onAccent, 3, Qt::SolidLine, Qt::SquareCap));
    const int a = 5;
    const int b = 31;
    const int l = 8;
    painter.drawPolyline(QPolygon({QPoint(a, a + l), QPoint(a, a), QPoint(a + l, a)}));
    painter.drawPolyline(QPolygon({QPoint(b - l, a), QPoint(b, a), QPoint(b, a + l)}));
    painter.drawPolyline(QPolygon({QPoint(a, b - l), QPoint(a, b), QPoint(a + l, b)}));
    painter.drawPolyline(QPolygon({QPoint(b - l, b), QPoint(b, b), QPoint(b, b - l)}));
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::onAccent);
    painter.drawEllipse(QPointF(18, 18), 6, 6);
    return QIcon(pixmap);
}

// The button comes back without text: refresh() sets it, so that one place decides the language.
QPushButton *makeButton(QWidget *parent, const QString &style)
{
    auto *button = new QPushButton(parent);
    button->setStyleSheet(style);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A free coroutine with parameters taken by value: they live in its own frame while the dialog is
// open, whereas the captures of a coroutine lambda would vanish with the callback object.
QCoro::Task<std::optional<std::vector<QPointF>>> pickWithPanel(QPointer<CameraCalibrationPanel> panel,
                                                               QPointer<OverlayHost> overlays, QByteArray image,
                                                               std::vector<QPointF> points, QSizeF imageSize)
{
    // A panel removed meanwhile has no dialog to show: the run then ends as cancelled.
    if (!panel || !overlays)
        co_return std::nullopt;
    co_return co_await pickMarkerCentres(overlays, std::move(image), std::move(points), imageSize);
}

} // namespace

// All widgets must exist before the signals are connected and refresh() runs, since refresh()
// touches nearly every one of them without a null check.
CameraCalibrationPanel::CameraCalibrationPanel(OverlayHost &overlays, CameraCalibration &calibration,
                                               QWidget *parent)
    : QFrame(parent), m_calibration(calibration), m_overlays(&overlays)
{
    setObjectName(QStringLiteral("cameraCalibrationPanel"));
    setStyleSheet(AppStyle::cardFrame(u"cameraCalibrationPanel", 10));

    auto *title = new TrText(QStringLiteral("Kalibracja położenia ekranu"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(21);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto *instruction = new TrText(
        QStringLiteral("Ustaw kamerę nieruchomo, tak aby widziała cały ekran. Program odczyta 9 znaczników QR i "
                       "sprawdzi położenie na 9 nowych punktach. Po kalibracji analizuje czerwony impuls tylko w "
                       "obrysie ekranu. Podczas pomiaru nie ruszaj kamerą."),
        this);
    instruction->setWordWrap(true);

    // A plain label, because its text is the run's changing status, translated in refresh(), and
    // not a fixed literal.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("calibration-status"));
    m_status->setWordWrap(true);
    QFont statusFont = m_status->font();
    statusFont.setBold(true);
    m_status->setFont(statusFont);

    m_errorLine = new QLabel(this);
    m_errorLine->setWordWrap(true);

    auto *widthLabel = new TrText(QStringLiteral("Szerokość obrazu na ścianie (cm)"), this);
    m_widthField = new QLineEdit(this);
    m_widthField->setFixedWidth(330);
    // The hint only guides on-screen keyboards; what is typed is judged in widthFromText().
    m_widthField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto *widthHelp = new TrText(QStringLiteral("Opcjonalnie — do pokazania błędu w cm"), this);
    widthHelp->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));

    m_lensCheck = new QCheckBox(this);
    // Set before toggled is connected, so the initial state is not reported back. From then on
    // m_lens mirrors the box and is what startCalibration() reads.
    m_lensCheck->setChecked(m_lens);
    m_lensCheck->setStyleSheet(AppStyle::checkBox());
    connect(m_lensCheck, &QCheckBox::toggled, this, [this](bool checked) { m_lens = checked; });
    m_lensSubtitle = new TrText(QStringLiteral("Korekcja radialna dla obecnego ustawienia. Po zmianie kamery, "
                                               "obiektywu lub projekcji skalibruj ponownie."),
                                this);
    m_lensSubtitle->setWordWrap(true);
    m_lensSubtitle->setStyleSheet(AppStyle::sheet(u"color: @mutedText; margin-left: 24px;"));

    m_calibrate = makeButton(this, AppStyle::mainActionButton(6, u"10px 18px"));
    m_calibrate->setIcon(focusIcon());
    m_profile = makeButton(this, AppStyle::outlinedButton());
    m_test = makeButton(this, AppStyle::outlinedButton());
    m_manual = makeButton(this, AppStyle::textButton(u"padding: 10px 12px; font-weight: bold;"));
    m_abort = makeButton(this, AppStyle::textButton(u"padding: 10px 12px; font-weight: bold;"));
    // This button and the manual one below start the same fresh run; only the stored-profile
    // button passes true.
    connect(m_calibrate, &QPushButton::clicked, this, [this] { startCalibration(false); });
    connect(m_manual, &QPushButton::clicked, this, [this] { startCalibration(false); });
    connect(m_profile, &QPushButton::clicked, this, [this] { startCalibration(true); });
    connect(m_test, &QPushButton::clicked, this, [this] { m_calibration.hitTest().toggleTest(); });
    connect(m_abort, &QPushButton::clicked, this, [this] { m_calibration.run().cancel(); });

    auto *note = new TrText(QStringLiteral("Zmiana rozmiaru okna lub kamery unieważnia kalibrację. Po fizycznym "
                                           "poruszeniu kamery użyj „Sprawdź zapisany profil”."),
                            this);
    note->setWordWrap(true);
    note->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));

    // The cancel button stays out of this wrapping row and gets a line of its own, as it shows
    // only during a run.
    auto *buttons = new WrapRowLayout(10);
    for (QWidget *button : {m_calibrate, m_profile, m_test, m_manual})
        buttons->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(instruction);
    layout->addWidget(m_status);
    layout->addWidget(m_errorLine);
    layout->addWidget(widthLabel);
    layout->addWidget(m_widthField);
    layout->addWidget(widthHelp);
    layout->addWidget(m_lensCheck);
    layout->addWidget(m_lensSubtitle);
    layout->addLayout(buttons);
    layout->addWidget(m_abort, 0, Qt::AlignLeft);
    layout->addWidget(note);

    // Both connections name the panel as context, so Qt drops them when it is destroyed although
    // the controller and the language notifier live on.
    connect(&m_calibration.run(), &CalibrationRun::changed, this, &CameraCalibrationPanel::refresh);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &CameraCalibrationPanel::refresh);
    // Gives the buttons, the check box and the status their first texts; until a signal arrives
    // nothing else would.
    refresh();
}

// "350,5" and "350.5" both give 350.5, whatever the system's locale. "1.234,5" turns into
// "1.234.5" and is refused, as are empty text, 0 and negative numbers.
std::optional<double> CameraCalibrationPanel::widthFromText(const QString &text)
{
    QString number = text;
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(number.trimmed(), &ok);
    // The finite check is needed besides ok, because an infinity would pass the test against 0.
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

std::optional<double> CameraCalibrationPanel::widthCm() const
{
    return widthFromText(m_widthField->text());
}

// The lambda is no coroutine itself: it copies its guarded pointers into pickWithPanel() and
// returns that task. Should the panel or the overlay host be gone when the run asks for points,
// the answer is nullopt and no dialog opens.
CameraCalibration::PickCallback CameraCalibrationPanel::pickCallback()
{
    return [panel = QPointer<CameraCalibrationPanel>(this), overlays = m_overlays](
               QByteArray image, std::vector<QPointF> points, QSizeF imageSize) {
        return pickWithPanel(panel, overlays, std::move(image), std::move(points), imageSize);
    };
}

// Width and lens choice are read once, at the click. The handler returns while the run goes on,
// and its progress reaches the panel only through the changed signal.
void CameraCalibrationPanel::startCalibration(bool reuse)
{
    // The stored-profile check keeps the stored mapping, so it asks for no lens fit.
    runDetached(m_calibration.run().calibrate(pickCallback(), widthCm(), reuse ? false : m_lens, reuse),
                QStringLiteral("calibration run"));
}

// Safe to repeat at any time, since it derives everything from the current state; the one thing it
// remembers between calls is m_showedRun.
void CameraCalibrationPanel::refresh()
{
    const bool calibrating = m_calibration.run().calibrating();
    const bool english = AppLanguage::selected().isEnglish();

    m_status->setText(displayedNativeStatus(m_calibration.run().status()));

    const auto &error = m_calibration.run().lastError();
    m_errorLine->setVisible(error.has_value());
    if (error) {
        // With all values present the English line reads "Average error: 2.3 px • maximum: 5.1 px
        // • average 0.42 cm".
        QString line = (english ? QStringLiteral("Average error") : QStringLiteral("Błąd średni"))
            + QStringLiteral(": ") + formatFixed(error->meanPixels, 1) + QStringLiteral(" px • ")
            + (english ? QStringLiteral("maximum") : QStringLiteral("maksymalny")) + QStringLiteral(": ")
            + formatFixed(error->maxPixels, 1) + QStringLiteral(" px");
        // Centimetres are optional in the error, so the line ends after the pixels when there are
        // none.
        if (error->meanCm)
            line += QStringLiteral(" • ") + (english ? QStringLiteral("average") : QStringLiteral("średnio"))
                + QStringLiteral(" ") + formatFixed(*error->meanCm, 2) + QStringLiteral(" cm");
        m_errorLine->setText(line);
    }

    m_widthField->setEnabled(!calibrating);
    m_lensCheck->setEnabled(!calibrating);
    m_lensCheck->setText(localizedLiteral(lensLiteral));
    m_lensSubtitle->setEnabled(!calibrating);

    m_calibrate->setText(localizedLiteral(calibrateLiteral));
    m_profile->setText(localizedLiteral(profileLiteral));
    m_test->setText(localizedLiteral(testLiteral));
    m_manual->setText(localizedLiteral(manualLiteral));
    m_abort->setText(localizedLiteral(abortLiteral));
    m_calibrate->setEnabled(!calibrating);
    // Checking needs a profile to check, while the hit test below needs an active mapping; the two
    // are separate conditions, and a run in progress blocks both.
    m_profile->setEnabled(!calibrating && m_calibration.run().profile().has_value());
    m_test->setEnabled(!calibrating && m_calibration.run().mapping().has_value());
    m_manual->setEnabled(!calibrating);
    m_abort->setVisible(calibrating);

    // A run is started from the buttons below the status line and ends with its outcome or its failure's reason
    // there: a panel scrolled down to its buttons brings that line back into view.
    const bool ended = m_showedRun && !calibrating;
    // Overwritten only after `ended` has read the old value. Just the step from running to not
    // running scrolls, so a language change while idle leaves the scroll position alone.
    m_showedRun = calibrating;
    if (ended)
        revealStatus();
}

void CameraCalibrationPanel::revealStatus()
{
    // The walk goes on past the first scroll area, because with nested ones the inner area alone
    // may itself be out of sight. The margin keeps 24 pixels free above and below the line.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(up))
            scroll->ensureWidgetVisible(m_status, 0, 24);
    }
}

// The surrounding window is looked up on showing because the panel may be placed in it, or moved
// to another, after construction.
void CameraCalibrationPanel::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    QWidget *top = window();
    // A panel that is its own window has nothing to follow. The filter moves only when the window
    // differs, and the old window is released first so that its resizes no longer count.
    if (top != this && top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
    fitToWindow();
}

// Only observes: the result comes from the base class, so the window still handles its own resize.
bool CameraCalibrationPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        fitToWindow();
    return QFrame::eventFilter(watched, event);
}

// A window 1000 wide gives 952, one 1200 wide gives the maximum of 1060, and one 30 wide gives 0
// instead of a negative width.
void CameraCalibrationPanel::fitToWindow()
{
    const QWidget *top = window();
    // When the panel is the window itself, its width would be computed from its own width and
    // shrink with each call.
    if (top == this || !m_fitsWindow)
        return;
    setFixedWidth(std::max(0, std::min(top->width() - 48, maximumBoxWidth)));
}

} // namespace velkor
