#pragma once

#include <QColor>
#include <QFuture>
#include <QMargins>
#include <QPointer>
#include <QPromise>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

namespace velkor {

struct ModalOptions {
    bool dismissOnScrimClick = true; // a click beside the dialog closes it with no result
    bool dismissOnEscape = true;
    QColor scrimColor = QColor(0, 0, 0, 138);
};

// In-window modal dialogs and floating panels above every page. The host fills its parent; only the
// areas its overlays cover take mouse input (a widget mask), so a panel leaves the page around it usable. A dialog is
// centred above a message that stays, and a panel in its column ends above it.
// Overlays belong to the host and are deleted after they close.
class OverlayHost : public QWidget {
    Q_OBJECT
public:
    explicit OverlayHost(QWidget *parent = nullptr);
    ~OverlayHost() override;

    // Centres `content` over a scrim that blocks the pages below, closing the pop-ups open below it. The future
    // finishes with the value given to close(), or an invalid QVariant when dismissed.
    QFuture<QVariant> showModal(QWidget *content, const ModalOptions &options = {});

    // Places `content` at `alignment` inside the host, `margins` from its edges, at its size hint;
    // the page around it stays usable.
    QFuture<QVariant> showPanel(QWidget *content, Qt::Alignment alignment, const QMargins &margins = {});

    // Closes the overlay that holds `content`. Returns false when it is not shown.
    bool close(QWidget *content, const QVariant &result = {});
    void closeAll();

    bool isShowing(const QWidget *content) const;
    int count() const;
    QWidget *topContent() const;
    // Whether a modal dialog is shown; panels do not count, the page around them stays usable.
    bool showsModal() const;

signals:
    void overlaysChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> frame;
        QPointer<QWidget> content;
        std::shared_ptr<QPromise<QVariant>> result;
        bool modal = false;
        Qt::Alignment alignment;
        QMargins margins;
    };
    QFuture<QVariant> add(Entry entry);
    void layoutEntry(const Entry &entry);
    void refresh();

    std::vector<Entry> m_entries;
};

} // namespace velkor
