/*
 * Builds the page shown during a load and switches it between two states. showLoading() shows the
 * spinner and hides the error and the retry button; showFailure() does the reverse. The
 * constructor lays out the widgets and ends in the loading state. The spinner's visibility is the
 * only record of the state: it drives the animation through the show and hide events, and
 * isLoading() reads it.
 */
#include "scene_kit/scene_loading_page.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velkor {

namespace {
} // namespace

// A turning arc, animated only while it is shown.
class SceneLoadingSpinnerView : public QWidget {
public:
    explicit SceneLoadingSpinnerView(QWidget *parent)
        : QWidget(parent)
        , m_turn(new QVariantAnimation(this))
    {
        setFixedSize(44, 44);
        m_turn->setStartValue(0.0);
        m_turn->setEndValue(360.0);
        m_turn->setDuration(1000);
        // Minus one repeats without end; only hideEvent() stops the turning.
        m_turn->setLoopCount(-1);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

protected:
    void showEvent(QShowEvent *) override { m_turn->start(); }
    void hideEvent(QHideEvent *) override { m_turn->stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 4 pixel pen reaches 2 pixels beyond the line it follows, so the inset keeps the
        // stroke inside the widget: 44 pixels leave a ring 36 across.
        const QRectF ring = QRectF(rect()).adjusted(4, 4, -4, -4);
        painter.setPen(QPen(QColor(255, 255, 255, 40), 4));
        painter.drawEllipse(ring);
        painter.setPen(QPen(AppPalette::accent, 4, Qt::SolidLine, Qt::RoundCap));
        const double angle = m_turn->currentValue().toDouble();
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The minus
        // sign makes the arc turn clockwise: at 90 degrees it starts at -1440 and spans 1600,
        // which is 100 degrees.
        painter.drawArc(ring, static_cast<int>(-angle * 16), 100 * 16);
    }

private:
    QVariantAnimation *m_turn;
};

SceneLoadingPage::SceneLoadingPage(const QString &title, const QString &retryLabel, std::function<void()> retry,
                                   QColor background, QWidget *parent)
    : QWidget(parent)
    , m_retryLabel(retryLabel)
    , m_title(new QLabel(title))
    , m_spinner(new SceneLoadingSpinnerView(this))
    , m_error(new QLabel)
    , m_retry(new QPushButton)
{
    setObjectName(QStringLiteral("sceneLoadingPage"));
    // A QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector keeps this background off the child widgets.
    setStyleSheet(QStringLiteral("#sceneLoadingPage { background: %1; }").arg(AppPalette::css(background))
                  + AppStyle::sheet(u"#sceneLoadingTopBar { background: @panel; border-bottom: 1px solid @line; }"
                                  "#sceneLoadingRetry { background: @accent; color: @onAccent; font-weight: bold;"
                                  " border: none; border-radius: 6px; padding: 8px 18px; }"
                                  "#sceneLoadingRetry:hover { background: @accentHover; }"));

    auto *topBar = new QWidget;
    topBar->setObjectName(QStringLiteral("sceneLoadingTopBar"));
    topBar->setAttribute(Qt::WA_StyledBackground);
    topBar->setFixedHeight(64);
    auto *barLayout = new QHBoxLayout(topBar);
    barLayout->setContentsMargins(24, 0, 24, 0);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(AppStyle::textColour(AppPalette::text));
    barLayout->addWidget(m_title);
    barLayout->addStretch(1);

    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(AppStyle::textColour(AppPalette::text));
    m_retry->setObjectName(QStringLiteral("sceneLoadingRetry"));
    m_retry->setCursor(Qt::PointingHandCursor);
    // The callback may be empty, and a click then does nothing. The page does not change its own
    // state here; whoever starts the new load calls showLoading().
    connect(m_retry, &QPushButton::clicked, this, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    // Keeps the Polish literal and looks it up anew, so the button follows a language change while
    // the page stands.
    const auto translate = [this] { m_retry->setText(localizedLiteral(m_retryLabel)); };
    translate();
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, translate);

    auto *centre = new QVBoxLayout;
    centre->setContentsMargins(40, 0, 40, 0);
    centre->setSpacing(16);
    // Equal stretches above and below hold the spinner, or the error and button, in the middle of
    // the space under the top bar.
    centre->addStretch(1);
    centre->addWidget(m_spinner, 0, Qt::AlignHCenter);
    centre->addWidget(m_error);
    centre->addWidget(m_retry, 0, Qt::AlignHCenter);
    centre->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar);
    layout->addLayout(centre, 1);

    showLoading();
}

void SceneLoadingPage::showLoading()
{
    m_spinner->show();
    m_error->hide();
    // Drops the old text too, so errorText() is empty while a new attempt runs.
    m_error->clear();
    m_retry->hide();
}

void SceneLoadingPage::showFailure(const QString &errorText)
{
    m_spinner->hide();
    m_error->setText(errorText);
    m_error->setVisible(!errorText.isEmpty());
    m_retry->show();
}

bool SceneLoadingPage::isLoading() const
{
    // isHidden() tells whether the spinner itself was hidden, so the answer is right even before
    // the page is on screen, when isVisible() would be false.
    return !m_spinner->isHidden();
}

QString SceneLoadingPage::titleText() const
{
    return m_title->text();
}

QString SceneLoadingPage::errorText() const
{
    return m_error->text();
}

QWidget *SceneLoadingPage::spinner() const
{
    return m_spinner;
}

} // namespace velkor
