/*
 * Pairs a whole-number track with a label and a value text. A move of the track goes through
 * valueChanged to the text and then to the callback, while setValue silences the track and writes
 * the text itself.
 */
#include "calibration/laser_tuning_slider.h"

#include "l10n/tr_text_view.h"
#include "platform/widget_wheel_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace velkor {

LaserTuningSlider::LaserTuningSlider(const QString &labelLiteral, double minimum, double maximum,
                                     std::function<void(double)> onChanged, QWidget *parent)
    : QWidget(parent), m_label(new TrText(labelLiteral, this)), m_value(new QLabel(this)),
      m_track(new QSlider(Qt::Horizontal, this)), m_onChanged(std::move(onChanged))
{
    m_label->setWordWrap(true);
    m_label->setMaxLines(3);
    m_label->setOverflow(TextOverflow::ellipsis);
    m_value->setObjectName(QStringLiteral("laserSliderValue"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_value->setMinimumWidth(44);
    QFont bold = m_value->font();
    bold.setBold(true);
    m_value->setFont(bold);

    // The bounds are rounded to the nearest whole number, halves away from zero: 2.5 becomes 3.
    m_track->setRange(static_cast<int>(std::lround(minimum)), static_cast<int>(std::lround(maximum)));
    installWheelGuard(m_track);
    m_track->setSingleStep(1);
    // A tenth of the range, but at least 1: 0..255 gives 26, while 0..4 rounds to 0 and is raised
    // to 1.
    m_track->setPageStep(std::max(1, static_cast<int>(std::lround((maximum - minimum) / 10))));
    m_track->setFocusPolicy(Qt::StrongFocus);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(m_label, 1);
    top->addWidget(m_value, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(m_track);

    connect(m_track, &QSlider::valueChanged, this, [this](int position) {
        m_value->setText(QString::number(position));
        if (m_onChanged)
            m_onChanged(position);
    });
    // The range was set before the connection was made, so no signal has filled in the text yet.
    m_value->setText(QString::number(m_track->value()));
}

void LaserTuningSlider::setValue(double value)
{
    // While the track's signals are blocked the lambda does not run, so a value set from code is
    // not reported back as a user's change. That is also why the text is written here.
    const QSignalBlocker quiet(m_track);
    m_track->setValue(static_cast<int>(std::lround(value)));
    m_value->setText(QString::number(std::lround(value)));
}

double LaserTuningSlider::value() const
{
    return m_track->value();
}

QString LaserTuningSlider::valueText() const
{
    return m_value->text();
}

} // namespace velkor
