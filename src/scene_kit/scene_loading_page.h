#pragma once

// The page a scene shows while its pictures load: the scene's title in a top bar and a spinner in the middle;
// after a failure, the error text (when there is one to show) and a retry button instead of the spinner.

#include "platform/app_palette.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace velkor {

class SceneLoadingSpinnerView;

class SceneLoadingPage : public QWidget {
    Q_OBJECT

public:
    // `title` is shown as given; `retryLabel` is a Polish literal shown in the current language; `background`
    // fills the page under the top bar.
    SceneLoadingPage(const QString &title, const QString &retryLabel, std::function<void()> retry,
                     QColor background = AppPalette::page, QWidget *parent = nullptr);

    void showLoading();
    // An empty `errorText` shows the retry button alone.
    void showFailure(const QString &errorText);

    bool isLoading() const;
    QString titleText() const;
    QString errorText() const;
    QPushButton *retryButton() const { return m_retry; }
    QWidget *spinner() const;

private:
    QString m_retryLabel;
    QLabel *m_title;
    SceneLoadingSpinnerView *m_spinner;
    QLabel *m_error;
    QPushButton *m_retry;
};

} // namespace velkor
