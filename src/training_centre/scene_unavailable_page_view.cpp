/*
 * Shows a centred column with a scene name, a message and a back button on a shaded background.
 * The button and the Escape key lead to the same stored callback, and the page never closes
 * itself: leaving is up to whoever supplied that callback. The button's label is set in one place,
 * used both at construction and on each language change.
 */
#include "training_centre/scene_unavailable_page_view.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

const QString SceneUnavailablePageView::unavailableText = QStringLiteral("Ten moduł nie jest jeszcze dostępny.");
const QString SceneUnavailablePageView::backText = QStringLiteral("Wróć do centrum");

SceneUnavailablePageView::SceneUnavailablePageView(QString sceneName, std::function<void()> onBack, QWidget *parent)
    : QWidget(parent), m_onBack(std::move(onBack))
{
    setObjectName(QStringLiteral("sceneUnavailablePage"));
    // Qt skips clearing the background for an opaque widget, so paintEvent has to cover the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Key presses reach only a focused widget, so Escape depends on this.
    setFocusPolicy(Qt::StrongFocus);

    auto *name = new QLabel(sceneName, this);
    name->setObjectName(QStringLiteral("sceneName"));
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("color:white;font-size:30px;font-weight:900"));
    m_message = new TrText(unavailableText, this);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setStyleSheet(AppStyle::sheet(u"color:@softText;font-size:16px"));
    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("backToCentre"));
    m_back->setFixedHeight(42);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setStyleSheet(AppStyle::sheet(u"QPushButton{background:@accent;color:@onAccentDeep;border-radius:6px;"
                                          "font-weight:900;font-size:13px;border:none;padding:0 18px}"));
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (m_onBack)
            m_onBack();
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(16);
    // Equal stretches above and below keep the column vertically centred at any height.
    column->addStretch(1);
    column->addWidget(name);
    column->addWidget(m_message);
    column->addSpacing(10);
    column->addWidget(m_back, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // The button was created without text, so this first call gives it its label.
    retranslate();
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] { retranslate(); });
}

void SceneUnavailablePageView::retranslate()
{
    m_back->setText(QStringLiteral("←  ") + localizedLiteral(backText));
}

void SceneUnavailablePageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, AppPalette::shade);
    shade.setColorAt(1, AppPalette::themePage);
    painter.fillRect(rect(), shade);
}

void SceneUnavailablePageView::keyPressEvent(QKeyEvent *event)
{
    // The callback may remove this page, so nothing of it is touched afterwards. Without a
    // callback, Escape gets the default handling like any other key.
    if (event->key() == Qt::Key_Escape && m_onBack) {
        m_onBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace velkor
