#include "runner/main_window.h"

#include "calibration/calibration_app_layer.h"
#include "platform/app_shell.h"
#include "platform/navigator.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velkor {

namespace {

// Stands in for the trainer home screen until it exists.
QWidget *makePlaceholderHome()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("placeholderHome"));
    page->setAutoFillBackground(true);
    auto *label = new QLabel(QStringLiteral("Velkor"), page);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(28);
    font.setBold(true);
    label->setFont(font);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(label);
    return page;
}

} // namespace

MainWindow::MainWindow(const QStringList &entryArguments, QWidget *parent)
    : QWidget(parent)
    , m_shell(new AppShell(this))
    , m_entryArguments(entryArguments)
{
    setWindowTitle(QStringLiteral("velkor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shell);
    m_shell->navigator().setHomePage(makePlaceholderHome());
    m_shell->setTopLayer(new CalibrationAppLayer);
    setGeometry(QRect(origin, size));
}

} // namespace velkor
