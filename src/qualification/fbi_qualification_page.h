#pragma once

// The qualification screen as a navigator page: it holds the run host and shows it through the screen's view.
// Leaving the navigator closes the run.

#include "qualification/qualification_run_host.h"

#include <QWidget>

#include <memory>

namespace velkor {

class QualificationScreenView;

class FbiQualificationScreen : public QWidget {
    Q_OBJECT

public:
    // `calibrationBadge` goes into the view's top bar; none leaves its place empty.
    FbiQualificationScreen(QualificationScreenArguments arguments, QualificationScreenSeams seams = {},
                           QWidget *calibrationBadge = nullptr, QWidget *parent = nullptr);
    // The view goes first, then the run closes.
    ~FbiQualificationScreen() override;

    QualificationRunHost &host() const { return *m_host; }
    QualificationScreenView &view() const { return *m_view; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<QualificationRunHost> m_host;
    QualificationScreenView *m_view;
};

} // namespace velkor
