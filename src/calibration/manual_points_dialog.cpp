/*
 * Shows a camera snapshot on which the user clicks marker centres one by one, and hands the clicks
 * back as normalised points. SnapshotView converts between widget positions and 0..1 image
 * coordinates and emits tapped; the dialog appends each tap to m_picked, and refresh derives the
 * prompt, the buttons and the marks from that list. pickMarkerCentres runs the dialog as a modal
 * question that ends in the picked points or in nothing. The points passed in only set how many
 * clicks are wanted.
 */
#include "calibration/manual_points_dialog.h"

#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/modal_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

// In snapshot pixels; paintEvent scales it to the widget.
constexpr double markSize = 12;

// A plus sign as the icon font draws it in a square of `size`, its bars at least two pixels thick, with a thin dark
// outline so that it shows on the white marker it marks.
void drawOutlinedPlus(QPainter &painter, QPointF centre, double size, const QColor &color)
{
    // At size 12 the bars are 7 long, and their thickness of 1 is raised to 2.
    const double length = size * 14.0 / 24.0;
    const double thickness = std::max(2.0, size * 2.0 / 24.0);
    QPainterPath plus;
    plus.addRect(QRectF(centre.x() - length / 2, centre.y() - thickness / 2, length, thickness));
    plus.addRect(QRectF(centre.x() - thickness / 2, centre.y() - length / 2, thickness, length));
    // Merges the bars into one shape. Otherwise the pen would draw their edges across the middle,
    // and the path's default odd-even fill would leave the overlap empty.
    plus = plus.simplified();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 160), 1));
    painter.setBrush(color);
    painter.drawPath(plus);
    painter.restore();
}

} // namespace

// ---- snapshot ----------------------------------------------------------------------------------------------------

SnapshotView::SnapshotView(QImage image, QSizeF imageSize, QWidget *parent)
    : QWidget(parent), m_image(std::move(image)), m_imageSize(imageSize)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::CrossCursor);
}

QRectF SnapshotView::imageRect() const
{
    // Without a usable size the rectangle is empty, which painting and clicking both test before
    // they divide by the image size.
    if (m_imageSize.width() <= 0 || m_imageSize.height() <= 0 || width() <= 0 || height() <= 0)
        return {};
    // The smaller ratio fits the whole image, which is then centred. A 1280 x 720 image in an 800
    // x 600 widget gets min(0.625, 0.833) = 0.625, so it is shown 800 x 450 at 0, 75.
    const double scale = std::min(width() / m_imageSize.width(), height() / m_imageSize.height());
    const QSizeF shown = m_imageSize * scale;
    return {(width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(), shown.height()};
}

QPointF SnapshotView::widgetPointOf(QPointF normalised) const
{
    // The reverse of the conversion in mousePressEvent: in an area of 800 x 450 at 0, 75, the
    // point 0.5, 0.5 lands at 400, 300.
    const QRectF area = imageRect();
    return {area.x() + normalised.x() * area.width(), area.y() + normalised.y() * area.height()};
}

void SnapshotView::setPoints(const QList<QPointF> &points)
{
    m_points = points;
    update();
}

void SnapshotView::paintEvent(QPaintEvent *)
{
    const QRectF area = imageRect();
    if (area.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The geometry comes from m_imageSize, not from the decoded image, so bytes that give no image
    // leave the area blank but still clickable.
    if (!m_image.isNull())
        painter.drawImage(area, m_image);
    // The marks belong to the snapshot and scale with it, like everything laid out in its pixels.
    const double scale = area.width() / m_imageSize.width();
    for (const QPointF &point : m_points)
        drawOutlinedPlus(painter, widgetPointOf(point), markSize * scale, AppPalette::projectionRing);
}

void SnapshotView::mousePressEvent(QMouseEvent *event)
{
    // Accepted before any test, so a press with another button or beside the image does not go on
    // to the parent widget.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QRectF area = imageRect();
    const QPointF position = event->position();
    // The empty bands beside the image do not count, but its edges do, which keeps the result
    // between 0 and 1.
    if (area.isEmpty() || position.x() < area.left() || position.y() < area.top() || position.x() > area.right()
        || position.y() > area.bottom())
        return;
    // In the snapshot's own pixels, divided by its size.
    const double scale = area.width() / m_imageSize.width();
    // With the image at 0, 75 and a scale of 0.625, a click at 200, 300 is pixel 320, 360 of 1280
    // x 720 and is emitted as 0.25, 0.5.
    const QPointF pixel = (position - area.topLeft()) / scale;
    emit tapped(QPointF(pixel.x() / m_imageSize.width(), pixel.y() / m_imageSize.height()));
}

// ---- dialog ------------------------------------------------------------------------------------------------------

ManualPointsDialog::ManualPointsDialog(const QByteArray &image, const std::vector<QPointF> &points,
                                       QSizeF imageSize, QWidget *parent)
    : QFrame(parent), m_count(int(points.size()))
{
    setObjectName(QStringLiteral("manualPointsDialog"));
    setStyleSheet(AppStyle::cardFrame(u"manualPointsDialog"));
    setAutoFillBackground(false);

    m_prompt = new QLabel(this);
    m_prompt->setWordWrap(true);
    QFont promptFont = m_prompt->font();
    promptFont.setPixelSize(16);
    m_prompt->setFont(promptFont);

    m_snapshot = new SnapshotView(QImage::fromData(image), imageSize, this);
    connect(m_snapshot, &SnapshotView::tapped, this, &ManualPointsDialog::pick);

    m_cancel = new QPushButton(localizedLiteral(QStringLiteral("Anuluj")), this);
    m_undo = new QPushButton(localizedLiteral(QStringLiteral("Cofnij punkt")), this);
    m_confirm = new QPushButton(localizedLiteral(QStringLiteral("Zatwierdź")), this);
    m_confirm->setStyleSheet(AppStyle::mainActionButton(0, {}));
    connect(m_cancel, &QPushButton::clicked, this, &ManualPointsDialog::cancelled);
    connect(m_undo, &QPushButton::clicked, this, &ManualPointsDialog::undo);
    // The count is tested here as well as in refresh, so confirmed carries exactly m_count points
    // however the click came about.
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (m_picked.size() == m_count)
            emit confirmed(m_picked);
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_undo);
    buttons->addWidget(m_confirm);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(m_prompt);
    layout->addWidget(m_snapshot, 1);
    layout->addLayout(buttons);
    refresh();
}

void ManualPointsDialog::pick(QPointF normalised)
{
    // Clicks beyond the wanted number are dropped. The list keeps the order of the clicks, which
    // is how each point is matched to the marker the prompt asked for.
    if (m_picked.size() >= m_count)
        return;
    m_picked.append(normalised);
    refresh();
}

void ManualPointsDialog::undo()
{
    if (m_picked.isEmpty())
        return;
    m_picked.removeLast();
    refresh();
}

void ManualPointsDialog::refresh()
{
    // Both prompts have no translation and read in Polish in either language.
    if (m_picked.size() < m_count) {
        // Names the marker to click next: with 2 of 9 picked it reads 3/9.
        m_prompt->setText(QStringLiteral("Kliknij środek znacznika %1/%2 w obrazie kamery (kolejno od lewej, rzędami).")
                              .arg(m_picked.size() + 1)
                              .arg(m_count));
    } else {
        m_prompt->setText(QStringLiteral("Wszystkie punkty wskazane."));
    }
    m_undo->setEnabled(!m_picked.isEmpty());
    // When no points are wanted this holds from the start, and confirming gives an empty list,
    // which is not the same answer as a cancel.
    m_confirm->setEnabled(m_picked.size() == m_count);
    m_snapshot->setPoints(m_picked);
}

// The arguments are taken by value because the coroutine is suspended while the dialog is open,
// and references to the caller's variables could dangle by then.
QCoro::Task<std::optional<std::vector<QPointF>>> pickMarkerCentres(QPointer<OverlayHost> host, QByteArray image,
                                                                   std::vector<QPointF> points, QSizeF imageSize)
{
    // A host that is already gone gives the same answer as a cancelled dialog.
    if (!host)
        co_return std::nullopt;
    auto *dialog = new ManualPointsDialog(image, points, imageSize);
    // Leaves 60 pixels of the host's height free, up to maximumHeight. The outer max keeps a host
    // lower than 60 from giving a negative height.
    dialog->setFixedSize(ManualPointsDialog::dialogWidth,
                         std::max(0, std::min(host->height() - 60, ManualPointsDialog::maximumHeight)));
    ModalDialogOptions options;
    options.answerOn(&ManualPointsDialog::confirmed);
    options.dismissOn(&ManualPointsDialog::cancelled);
    // Neither the host nor the dialog is used after this wait, as either may be gone by then.
    const std::optional<QList<QPointF>> picked = co_await askModal<QList<QPointF>>(*host, dialog, options);
    if (!picked)
        co_return std::nullopt;
    co_return std::vector<QPointF>(picked->begin(), picked->end());
}

} // namespace velkor
