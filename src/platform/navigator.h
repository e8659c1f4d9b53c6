#pragma once

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class QStackedLayout;

namespace velkor {

// The in-window page stack: full-window pages pushed over the home page. Only the top page is shown.
// A pushed page belongs to the navigator and is deleted after it is popped.
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // The bottom page that is never popped. Replaces (and deletes) an earlier home page.
    void setHomePage(QWidget *page);
    QWidget *homePage() const;

    // Shows `page` over the current one; the future finishes with the value given to pop(),
    // or an invalid QVariant when the page is removed otherwise.
    QFuture<QVariant> push(QWidget *page);

    // Removes the top page (never the home page). Returns false when only the home page is left.
    bool pop(const QVariant &result = {});

    // Removes `page` wherever it is in the stack; pages above it stay.
    bool remove(QWidget *page, const QVariant &result = {});

    // Pops every page above the home page.
    void popToHome();

    QWidget *currentPage() const;
    int depth() const; // pushed pages, the home page not counted

signals:
    void currentPageChanged(QWidget *page);

private:
    struct Entry {
        QPointer<QWidget> page;
        std::shared_ptr<QPromise<QVariant>> result;
    };
    void finish(Entry entry, const QVariant &result);
    void deleteSoon(QWidget *page);

    QStackedLayout *m_layout;
    QPointer<QWidget> m_home;
    std::vector<Entry> m_entries;
};

} // namespace velkor
