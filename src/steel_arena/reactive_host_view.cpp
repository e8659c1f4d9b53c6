/*
 * Paints a scene as a cached background image with the targets drawn over it, and turns button,
 * mouse and key input into calls on the shared ReactiveHostState. The state's stateChanged signal
 * and the model's changed signal both end in refresh(), which rewrites the button, the status text
 * and their places; the model's signal also schedules a repaint. A resize first gives the state
 * the new size, then fetches a targets painter and drops the background, which the next paint
 * rebuilds.
 */
#include "steel_arena/reactive_host_view.h"

#include "l10n/translated_literals.h"
#include "steel_arena/arena_model.h"
#include "steel_arena/reactive_host_state.h"
#include "steel_arena/scene_painter.h"
#include "training/timer_start_controller.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace velkor {

namespace {

constexpr int startWidth = 220;
constexpr int startHeight = 52;
constexpr int edge = 24;

// The first match wins: a message of the start controller hides the state's own message, and both
// hide the texts derived from the model.
QString statusLiteral(const ReactiveHostState &state)
{
    const ArenaModel &model = state.model();
    if (!state.startController().message().isEmpty())
        return state.startController().message();
    if (state.message())
        return *state.message();
    // A running start sequence blanks the text even while the model awaits its signal, so the
    // ready text does not show during it.
    if (state.startSequenceActive())
        return QString();
    if (model.awaitSignal())
        return localizedLiteral(QStringLiteral("GOTOWY DO STARTU"));
    if (model.paused())
        return localizedLiteral(QStringLiteral("PAUZA"));
    if (model.completedAt())
        return localizedLiteral(QStringLiteral("SERIA UKOŃCZONA"));
    return QString();
}

} // namespace

ReactiveHostView::ReactiveHostView(ReactiveHostState &state, QWidget *parent)
    : QWidget(parent), m_state(state), m_start(new QPushButton(this)), m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("reactiveHostView"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt then skips erasing the widget before a paint, so paintEnvironment() must cover the whole
    // rectangle every time.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_start->setObjectName(QStringLiteral("reactiveHostStart"));
    m_start->setCursor(Qt::PointingHandCursor);
    // A click must not take the keyboard focus from this view, or Space and R would stop reaching
    // keyPressEvent().
    m_start->setFocusPolicy(Qt::NoFocus);
    m_start->setStyleSheet(QStringLiteral(
        "QPushButton { background: #f0b429; color: #10151c; border: none; border-radius: 10px;"
        " font-weight: 700; font-size: 15px; letter-spacing: 2px; }"
        "QPushButton:disabled { background: #4a5361; color: #9aa3ad; }"));
    m_status->setObjectName(QStringLiteral("reactiveHostStatus"));
    // Clicks on the text fall through to the view and count as shots like those beside it.
    m_status->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_status->setStyleSheet(QStringLiteral("color: #f0b429; font-size: 13px; font-weight: 600;"));
    connect(m_start, &QPushButton::clicked, this, [this] {
        HostResetRequest request;
        request.demonstration = false;
        m_state.reset(request);
    });
    connect(&m_state, &ReactiveHostState::stateChanged, this, &ReactiveHostView::refresh);
    connect(&m_state.model(), &ArenaModel::changed, this, [this] {
        // A null image has size 0x0, which no longer matches in paintEnvironment(), so the next
        // paint redraws the background.
        if (m_state.definition().environmentPainter && m_state.definition().environmentPainter->followsModel())
            m_environment = QImage();
        refresh();
        update();
    });
    m_state.setKeyedViews(this, m_start);
    refresh();
}

QString ReactiveHostView::startLabel(const ReactiveHostState &state)
{
    if (state.startSequenceActive())
        return QStringLiteral("PONÓW START");
    if (state.model().demonstration() || state.model().awaitSignal())
        return QStringLiteral("START SERII");
    return QStringLiteral("NOWA SERIA");
}

void ReactiveHostView::refresh()
{
    m_start->setText(localizedLiteral(startLabel(m_state)));
    m_start->setEnabled(!m_state.loading());
    m_status->setText(statusLiteral(m_state));
    // The label takes its new text's size before placeControls() centres it by its height.
    m_status->adjustSize();
    placeControls();
}

void ReactiveHostView::placeControls()
{
    // Both controls share one centre line. In a 1920x1080 view the button sits at 1676,1004 with
    // its centre at y 1030; a label 20 high goes to y 1080 - 24 - 36 = 1020, so its centre is 1030
    // too.
    m_start->setGeometry(width() - edge - startWidth, height() - edge - startHeight, startWidth, startHeight);
    m_status->move(edge, height() - edge - (startHeight + m_status->height()) / 2);
}

void ReactiveHostView::showEvent(QShowEvent *)
{
    // Only now does the screen lie in the window's shell, where the calibration finds these views.
    m_state.registerKeyedViews();
    setFocus();
}

void ReactiveHostView::resizeEvent(QResizeEvent *)
{
    m_state.setSceneSize(size());
    m_targets = m_state.scene().targetsPainter ? m_state.scene().targetsPainter() : nullptr;
    m_environment = QImage();
    placeControls();
}

void ReactiveHostView::paintEnvironment(QPainter &painter)
{
    ScenePainter *environment = m_state.definition().environmentPainter.get();
    if (!environment) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // The image is kept in device pixels: an 800x600 view at ratio 1.5 gets 1200x900, while the
    // painter still works in 800x600 units. A change of ratio alone therefore also causes a
    // redraw.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_environment.size() != pixels) {
        m_environment = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_environment.setDevicePixelRatio(ratio);
        m_environment.fill(Qt::black);
        QPainter picture(&m_environment);
        picture.setRenderHint(QPainter::Antialiasing);
        environment->paint(picture, QSizeF(size()));
        ++m_environmentPaints;
    }
    painter.drawImage(QPointF(0, 0), m_environment);
}

void ReactiveHostView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintEnvironment(painter);
    // Without a targets painter, as before the first resize, only the background shows.
    if (m_targets) {
        painter.setRenderHint(QPainter::Antialiasing);
        m_targets->paint(painter, QSizeF(size()));
    }
}

void ReactiveHostView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_state.mouseShot(event->position());
}

void ReactiveHostView::keyPressEvent(QKeyEvent *event)
{
    // Apart from the keypad flag, any modifier sends the key to the base class, so Ctrl+R does not
    // reset the run.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        m_state.togglePause();
        break;
    case Qt::Key_R: {
        HostResetRequest request;
        request.arm = false;
        m_state.reset(request);
        break;
    }
    case Qt::Key_Escape:
        m_state.leave();
        break;
    default:
        // The base class ignores the event, which lets the parent widget handle the key.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace velkor
