#include "platform/overlay_host.h"

#include "platform/message_bar_clearance.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>

#include <algorithm>

namespace velkor {

namespace {

// The size a layout would give `content`: its hint within its own minimum and maximum, and within `room`.
QSize preferredSize(const QWidget &content, QSize room)
{
    const QSize hint = content.sizeHint().isValid() ? content.sizeHint() : content.minimumSizeHint();
    return hint.expandedTo(content.minimumSize()).boundedTo(content.maximumSize()).boundedTo(room);
}

// Full-size frame of a modal dialog: paints the scrim and catches clicks beside the dialog.
class ModalFrame : public QWidget {
public:
    ModalFrame(QWidget *content, const ModalOptions &options, std::function<void()> dismiss, QWidget *parent)
        : QWidget(parent)
        , m_content(content)
        , m_options(options)
        , m_dismiss(std::move(dismiss))
    {
        setFocusPolicy(Qt::StrongFocus);
        content->setParent(this);
    }

    // Centres the dialog in the frame but for `roomBelow` at its bottom, which a message that stays takes.
    void layoutContent(int roomBelow)
    {
        m_roomBelow = roomBelow;
        if (!m_content)
            return;
        const QRect area = rect().adjusted(0, 0, 0, -roomBelow);
        const QSize size = preferredSize(*m_content, area.size());
        m_content->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_options.scrimColor);
    }
    void resizeEvent(QResizeEvent *) override { layoutContent(m_roomBelow); }
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (m_options.dismissOnScrimClick && m_content && !m_content->geometry().contains(event->position().toPoint()))
            m_dismiss();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && m_options.dismissOnEscape) {
            m_dismiss();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    QPointer<QWidget> m_content;
    ModalOptions m_options;
    std::function<void()> m_dismiss;
    int m_roomBelow = 0;
};

// Closes the pop-ups open in the window (a drop-down's list): a pop-up is a window of its own, so a dialog that
// comes up over its owner leaves it floating above the dialog, where a click on it still acts on the control the
// dialog covers.
void closeOpenPopups()
{
    while (QWidget *popup = QApplication::activePopupWidget()) {
        if (auto *combo = qobject_cast<QComboBox *>(popup->parentWidget()))
            combo->hidePopup();
        else
            popup->close();
        if (QApplication::activePopupWidget() == popup)
            return; // it would not close
    }
}

} // namespace

OverlayHost::OverlayHost(QWidget *parent)
    : QWidget(parent)
{
    hide();
    // The scrim still covers the whole window, but no dialog or panel lies under a message that stays.
    followStayingMessages(this, [this] {
        if (m_entries.empty())
            return;
        for (const auto &entry : m_entries)
            layoutEntry(entry);
        refresh();
    });
}

OverlayHost::~OverlayHost()
{
    for (auto &entry : m_entries) {
        entry.result->addResult(QVariant());
        entry.result->finish();
    }
}

QFuture<QVariant> OverlayHost::showModal(QWidget *content, const ModalOptions &options)
{
    closeOpenPopups();
    Entry entry;
    entry.content = content;
    entry.modal = true;
    entry.frame = new ModalFrame(content, options, [this, content] { close(content); }, this);
    return add(std::move(entry));
}

QFuture<QVariant> OverlayHost::showPanel(QWidget *content, Qt::Alignment alignment, const QMargins &margins)
{
    Entry entry;
    entry.content = content;
    entry.frame = content;
    entry.alignment = alignment;
    entry.margins = margins;
    content->setParent(this);
    return add(std::move(entry));
}

QFuture<QVariant> OverlayHost::add(Entry entry)
{
    entry.result = std::make_shared<QPromise<QVariant>>();
    entry.result->start();
    auto future = entry.result->future();
    // A panel whose size hint changes (text relaid, section opened) is placed again.
    entry.content->installEventFilter(this);
    m_entries.push_back(entry);
    layoutEntry(entry);
    entry.frame->show();
    entry.frame->raise();
    entry.content->show();
    if (entry.modal)
        entry.frame->setFocus();
    refresh();
    return future;
}

bool OverlayHost::close(QWidget *content, const QVariant &result)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->content == content) {
            Entry entry = *it;
            m_entries.erase(it);
            if (entry.content)
                entry.content->removeEventFilter(this);
            if (entry.frame) {
                entry.frame->hide();
                entry.frame->deleteLater();
            }
            refresh();
            entry.result->addResult(result);
            entry.result->finish();
            return true;
        }
    }
    return false;
}

void OverlayHost::closeAll()
{
    while (!m_entries.empty())
        close(m_entries.back().content);
}

bool OverlayHost::isShowing(const QWidget *content) const
{
    for (const auto &entry : m_entries) {
        if (entry.content == content)
            return true;
    }
    return false;
}

int OverlayHost::count() const
{
    return int(m_entries.size());
}

bool OverlayHost::showsModal() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry &entry) { return entry.modal; });
}

QWidget *OverlayHost::topContent() const
{
    return m_entries.empty() ? nullptr : m_entries.back().content.data();
}

void OverlayHost::layoutEntry(const Entry &entry)
{
    if (!entry.frame)
        return;
    if (entry.modal) {
        entry.frame->setGeometry(rect());
        static_cast<ModalFrame *>(entry.frame.data())->layoutContent(stayingMessageReach(this));
        return;
    }
    const QRect area = rect().marginsRemoved(entry.margins);
    const auto placeIn = [&](const QRect &room) {
        const QSize size = preferredSize(*entry.content, room.size());
        entry.frame->setGeometry(QStyle::alignedRect(Qt::LeftToRight, entry.alignment, size, room));
    };
    placeIn(area);
    // A panel in the column of a message that stays ends above it.
    if (const int reach = stayingMessageReach(entry.frame)) {
        QRect above = area;
        above.setBottom(entry.frame->geometry().bottom() - reach);
        placeIn(above);
    }
}

void OverlayHost::refresh()
{
    QRegion covered;
    for (const auto &entry : m_entries) {
        if (entry.frame)
            covered += entry.frame->geometry();
    }
    if (covered.isEmpty()) {
        hide();
    } else {
        setMask(covered);
        show();
        raise();
    }
    emit overlaysChanged();
}

void OverlayHost::resizeEvent(QResizeEvent *)
{
    for (const auto &entry : m_entries)
        layoutEntry(entry);
    refresh();
}

bool OverlayHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        for (const auto &entry : m_entries) {
            if (entry.content == watched && !entry.modal) {
                layoutEntry(entry);
                refresh();
            } else if (entry.content == watched) {
                layoutEntry(entry);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velkor
