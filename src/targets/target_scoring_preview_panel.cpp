/*
 * Builds a dialog that shows one target and reports what a click on it would score. The
 * constructor creates the widgets and, for a target with a picture, starts loading its mask;
 * clicks are ignored until loadFinished() has run, and for good if the load failed. A click goes
 * from the target area to tapAt(), which stores it as a fraction of the target's box.
 * layoutTarget() then places the target and the dot from that fraction, and refresh() rewrites the
 * status line from the current state. Resizing the area runs layoutTarget() again, so the dot
 * stays on the same spot of the target.
 */
#include "targets/target_scoring_preview_panel.h"

#include "l10n/tr_text_view.h"
#include "platform/app_style.h"
#include "platform/modal_dialog.h"
#include "targets/active_target_view.h"
#include "targets/target_alpha_mask.h"
#include "targets/target_scoring_engine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace velkor {

namespace {

const QString failedText = QStringLiteral("Nie można odczytać grafiki");
const QString loadingText = QStringLiteral("Wczytywanie…");
const QString promptText = QStringLiteral("Wybierz miejsce trafienia");

class TapDot : public QWidget {
public:
    explicit TapDot(QWidget *parent) : QWidget(parent)
    {
        // Clicks pass through the dot to the area below, so the spot under it can be clicked
        // again.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The extra 2 leaves room for the outline: a pen 1.5 wide reaches 0.75 beyond the circle
        // on each side, so the 10-wide dot needs 11.5 and gets 12.
        const int side = int(std::ceil(TargetScoringPreview::dotDiameter)) + 2;
        resize(side, side);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(QColor::fromRgba(0xFFEF6B4E));
        const double r = TargetScoringPreview::dotDiameter / 2;
        painter.drawEllipse(QRectF(width() / 2.0 - r, height() / 2.0 - r, 2 * r, 2 * r));
    }
};

} // namespace

// Fits the target's box into whatever room the dialog gives it and passes clicks on to the dialog.
class PreviewTargetArea : public QWidget {
public:
    explicit PreviewTargetArea(TargetScoringPreview &preview) : QWidget(&preview), m_preview(preview)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setCursor(Qt::CrossCursor);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Qt holds back resize events until a widget is about to be shown, so the constructor has
        // already set the target and the dot that layoutTarget() uses.
        m_preview.layoutTarget();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // The position is in this area's coordinates, the same ones targetBox() answers in, so
        // tapAt() can compare them directly.
        if (event->button() == Qt::LeftButton)
            m_preview.tapAt(event->position());
    }

private:
    TargetScoringPreview &m_preview;
};

// The arguments are moved into the members before the body runs, so the body must read
// m_targetType and m_gong, not the parameters.
TargetScoringPreview::TargetScoringPreview(TargetTypeDefinition targetType, GongDefinition gong, QWidget *parent,
                                           CameraCalibration *calibration)
    : QFrame(parent), m_targetType(std::move(targetType)), m_gong(std::move(gong))
{
    // The style sheet below selects by this name; renaming one without the other drops the
    // dialog's styling.
    setObjectName(QStringLiteral("targetScoringPreview"));
    setStyleSheet(AppStyle::sheet(u"#targetScoringPreview { background: @page; border: 1px solid @divider;"
                                  " border-radius: 14px; }"
                                  "#targetScoringPreview QLabel { color: @text; }"
                                  "#targetScoringPreview QLabel#previewNote { color: @hint; }"
                                  "#targetScoringPreview QToolButton { color: @text; font-size: 18px; }"));
    setFixedWidth(dialogWidth);

    auto *title = new QLabel(m_targetType.name, this); // the type's name as stored
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title->setFont(titleFont);
    m_close = new QToolButton(this);
    m_close->setText(QStringLiteral("✕"));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    connect(m_close, &QToolButton::clicked, this, &TargetScoringPreview::closeRequested);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(title, 1);
    titleRow->addWidget(m_close);

    auto *help = new TrText(
        QStringLiteral("Kliknij w tarczę, aby sprawdzić strefę i wynik. Podgląd nie zapisuje strzałów."), this);
    help->setWordWrap(true);

    m_area = new PreviewTargetArea(*this);
    m_target = new ActiveTarget(m_targetType, m_gong, false, m_area, calibration);
    // The target leaves mouse presses to m_area, whose handler is the one that calls tapAt().
    m_target->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Created after the target under the same parent, so it is stacked above it.
    m_dot = new TapDot(m_area);

    m_status = new QLabel(this);
    QFont statusFont = m_status->font();
    statusFont.setPixelSize(20);
    statusFont.setBold(true);
    m_status->setFont(statusFont);
    m_status->setStyleSheet(AppStyle::sheet(u"QLabel { color: @accent; }"));
    m_status->setAlignment(Qt::AlignCenter);

    auto *note = new TrText(
        QStringLiteral("Punkt laserowy na linii otrzymuje wyższą strefę. Rozmiar znacznika nie wpływa na wynik."), this);
    note->setObjectName(QStringLiteral("previewNote"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    QFont noteFont = note->font();
    noteFont.setPixelSize(12);
    note->setFont(noteFont);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    layout->addLayout(titleRow);
    layout->addWidget(help);
    // The only stretching row: it takes the height the other rows leave, and the target is fitted
    // into that.
    layout->addWidget(m_area, 1);
    layout->addWidget(m_status);
    layout->addWidget(note);

    // Connected before setFuture(), because a load that finishes early could otherwise signal with
    // nobody listening and leave the dialog loading forever.
    connect(&m_maskLoad, &QFutureWatcher<void>::finished, this, &TargetScoringPreview::loadFinished);
    // A kind without a picture skips the load and accepts clicks at once.
    if (const auto source = TargetScoringEngine::imageSource(m_targetType.kind, m_targetType.imageSource)) {
        m_loading = true;
        // The load runs on even if the dialog closes first; its mask stays in the cache for later.
        m_maskLoad.setFuture(TargetAlphaMask::load(*source));
    }
    refresh();
}

QCoro::Task<> TargetScoringPreview::open(OverlayHost &host, TargetTypeDefinition targetType, GongDefinition gong)
{
    auto *dialog = new TargetScoringPreview(std::move(targetType), std::move(gong));
    // A host 1000 high gives 880. One 200 high would give 176, so the minimum of 200 applies
    // instead.
    dialog->setFixedHeight(std::max(200, int(std::round(host.height() * heightFraction))));
    ModalDialogOptions options;
    // The close button does nothing but emit this signal, so without this line it would not end
    // the dialog.
    options.dismissOn(&TargetScoringPreview::closeRequested);
    co_await showModalUntilClosed(host, dialog, options);
}

void TargetScoringPreview::loadFinished()
{
    // Cleared on success and failure alike; after a failure it is m_error that keeps clicks off,
    // and nothing resets it.
    m_loading = false;
    try {
        m_maskLoad.future().waitForFinished(); // rethrows the load's failure
    } catch (...) {
        m_error = failedText;
    }
    refresh();
}

// The largest box of the target's proportions that fits the area, centred. A 260×260 target in a
// 680×400 area becomes 400×400 at (140, 0). It is computed on demand, so it follows the area's
// current size.
QRectF TargetScoringPreview::targetBox() const
{
    const QSizeF natural = TargetScoringEngine::naturalSize(m_targetType.kind);
    const QSizeF room = m_area->size();
    if (natural.isEmpty() || room.isEmpty())
        return {};
    const QSizeF fitted = natural.scaled(room, Qt::KeepAspectRatio);
    return QRectF(QPointF((room.width() - fitted.width()) / 2, (room.height() - fitted.height()) / 2), fitted);
}

void TargetScoringPreview::layoutTarget()
{
    const QRectF box = targetBox();
    if (!box.isEmpty())
        m_target->placeBox(box);
    if (m_tapPoint) {
        // Reverses the division in tapAt(): the fraction (0.25, 0.5) in a 400×400 box at (140, 0)
        // is the point (240, 200), and the 12-wide dot moves to (234, 194) to be centred on it.
        const QPointF centre = box.topLeft() + QPointF(m_tapPoint->x() * box.width(), m_tapPoint->y() * box.height());
        m_dot->move(QPoint(int(std::round(centre.x() - m_dot->width() / 2.0)),
                           int(std::round(centre.y() - m_dot->height() / 2.0))));
        m_dot->raise();
    }
}

void TargetScoringPreview::tapAt(QPointF position)
{
    const QRectF box = targetBox();
    // An empty box must be refused before the divisions below. QRectF counts its edges as inside,
    // so a click on the right edge is accepted and gives x = 1.
    if (!acceptsClicks() || box.isEmpty() || !box.contains(position))
        return;
    m_tapPoint = QPointF((position.x() - box.left()) / box.width(), (position.y() - box.top()) / box.height());
    m_dot->show();
    layoutTarget();
    refresh();
}

QString TargetScoringPreview::statusText() const
{
    // The order sets the priority: an error hides everything else, and a score appears only once
    // loading is over and a point has been chosen.
    if (m_error)
        return *m_error;
    if (m_loading)
        return loadingText;
    if (!m_tapPoint)
        return promptText;
    // Uses the default mask cache, the shared one, so the score takes account of the mask whose
    // load the constructor started.
    const ShotScoreResult result = TargetScoringEngine::score(m_targetType.kind, *m_tapPoint, m_targetType.customRules,
                                                              m_targetType.imageSource, m_gong.diameterInches);
    return result.label + QStringLiteral("  •  ") + QString::number(result.points) + QStringLiteral(" pkt");
}

// Has to be called after every change to the error, the loading flag or the chosen point, since
// the label does not follow them by itself.
void TargetScoringPreview::refresh()
{
    m_status->setText(statusText());
}

} // namespace velkor
