/*
 * Builds the summary card of one stored run and shows it as a modal. The constructor creates the
 * widgets once, choosing the optional ones from the session's status and the course map, then
 * calls refreshTexts() and refreshConfirmation() to fill them. A language change runs
 * refreshTexts() again on the same widgets. A click on the confirmation box goes through
 * setConfirmed(), which updates the card and passes the new value to the caller's callback;
 * nothing is stored here. The close button emits closeRequested, the signal open() names as the
 * one that dismisses the modal.
 */
#include "qualification/qualification_report_dialog.h"

#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/modal_dialog.h"
#include "qualification/qualification_report_texts.h"
#include "qualification/qualification_stage_row_view.h"
#include "scene_framework/statistics_dialog_header.h"
#include "training/dialog_parts.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

const QColor passColour(0x7B, 0xD8, 0x8F);

// Gives a wrapping label without text, so a long line grows downwards instead of widening the
// card; refreshTexts() sets the words.
QLabel *line(QWidget *parent, QStringView style)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setStyleSheet(AppStyle::sheet(style));
    return label;
}

QFrame *dividerRule(QWidget *parent)
{
    auto *rule = new QFrame(parent);
    rule->setFixedHeight(1);
    rule->setStyleSheet(AppStyle::sheet(u"background: @divider;"));
    return rule;
}

} // namespace

// The course is read from m_session, not from the moved-from parameter, and m_confirmed from
// m_course. This relies on the members being declared in that order in the class.
QualificationReport::QualificationReport(ArenaSession session, std::function<void(bool)> onConfirm, QWidget *parent)
    : QFrame(parent)
    , m_session(std::move(session))
    , m_course(QualificationCourseMap::read(m_session.course()))
    , m_onConfirm(std::move(onConfirm))
    , m_confirmed(m_course.proceduresConfirmed)
{
    setObjectName(QStringLiteral("qualificationReport"));
    dialog_parts::styleCard(*this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 14, 14, 14);
    outer->setSpacing(8);

    auto *header = new QHBoxLayout;
    m_title = new TrText(QStringLiteral("FBI 2019 • PODSUMOWANIE"), this);
    statistics_dialog_header::styleTitle(*m_title, AppPalette::text);
    m_close = statistics_dialog_header::closeButton(this, AppPalette::text);
    header->addWidget(m_title, 1);
    header->addWidget(m_close);
    outer->addLayout(header);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(8);

    m_total = line(content, u"color: @text; font-size: 40px; font-weight: bold;");
    m_verdict = line(content, u"font-size: 17px; font-weight: bold;");
    m_shotLine = line(content, u"color: @softText;");
    m_setup = line(content, u"color: @softText;");
    m_source = line(content, u"color: @softText;");
    column->addWidget(m_total);
    column->addWidget(m_verdict);
    column->addWidget(m_shotLine);
    column->addWidget(m_setup);
    column->addWidget(m_source);
    // Without a usable course these two lines stay hidden, and no notes, box or stage rows are
    // built; the total, verdict and shot line still show.
    m_setup->setVisible(m_course.usable);
    m_source->setVisible(m_course.usable);

    if (m_course.usable) {
        const bool complete = m_session.status() == QLatin1String("complete");
        // An interrupted or practised run gets no box, so m_confirmBox stays null and code that
        // touches it later must test for that.
        if (complete && !m_course.practice) {
            m_confirmBox = new QCheckBox(content);
            // The stored value is set before toggled is connected, so opening the summary does not
            // report a change.
            m_confirmBox->setChecked(m_confirmed);
            // An empty callback converts to false, which leaves the box visible but disabled,
            // showing the stored value.
            m_confirmBox->setEnabled(static_cast<bool>(m_onConfirm));
            m_confirmBox->setStyleSheet(AppStyle::sheet(
                u"QCheckBox { color: @text; font-weight: bold; spacing: 10px; }"
                u"QCheckBox:disabled { color: @mutedText; }"
                u"QCheckBox::indicator { width: 16px; height: 16px; border: 2px solid @mutedText; border-radius: 3px;"
                u" background: @page; }"
                u"QCheckBox::indicator:checked { background: @teal; border-color: @teal; }"
                u"QCheckBox::indicator:disabled { border-color: @disabledText; }"
                u"QCheckBox::indicator:checked:disabled { background: @tealMuted; border-color: @tealMuted; }"));
            m_confirmNote = dialog_parts::note(
                QStringLiteral("Ręce, start z kabury / gotowości, przeładowanie i pozycje. Laser ich nie rozpoznaje."),
                content, true);
            m_confirmNote->setContentsMargins(26, 0, 0, 0);
            column->addWidget(m_confirmBox);
            column->addWidget(m_confirmNote);
            connect(m_confirmBox, &QCheckBox::toggled, this, [this](bool checked) { setConfirmed(checked); });
        }
        column->addWidget(dialog_parts::note(
            QStringLiteral("Symulacja treningowa według programu 2019. Wynik nie jest oficjalną kwalifikacją FBI."),
            content, true));
        // This line is also created for an interrupted standard run, which has no box; there its
        // visibility follows the stored confirmation alone.
        if (!m_course.practice) {
            m_unconfirmed = new TrText(QStringLiteral("Procedury pozostają niepotwierdzone."), content);
            m_unconfirmed->setWordWrap(true);
            m_unconfirmed->setStyleSheet(AppStyle::textColour(AppPalette::caution));
            column->addWidget(m_unconfirmed);
        }
        column->addWidget(dividerRule(content));
        for (const QualificationStageSummary &stage : m_course.stages) {
            auto *row = new QualificationStageRowView(stage, content);
            m_rows.push_back(row);
            column->addWidget(row);
        }
    }
    // Takes up the spare height, so a short summary stays at the top of the scroll area.
    column->addStretch(1);

    // The 34 pixels are the outer layout's left and right margins, 20 + 14, which leaves at most
    // 850 - 34 = 816 for the content.
    outer->addWidget(new dialog_parts::FittingScrollArea(content, maximumWidth - 34, this), 1);

    connect(m_close, &QToolButton::clicked, this, &QualificationReport::closeRequested);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] { refreshTexts(); });
    // Both calls come last because they write to widgets created above.
    refreshTexts();
    refreshConfirmation();
}

QCoro::Task<> QualificationReport::open(OverlayHost &overlays, ArenaSession session,
                                        std::function<void(bool)> onConfirm)
{
    auto *report = new QualificationReport(std::move(session), std::move(onConfirm));
    ModalDialogOptions options;
    options.dismissOn(&QualificationReport::closeRequested);
    options.keepClearOfEdges = true;
    options.edgeMargin = windowMargin;
    co_await showModalUntilClosed(overlays, report, options);
}

// The width comes from the parent, not from the content: a parent 1000 wide leaves 960, cut to
// 850, while one 600 wide gives 560. A parent narrower than both margins gives 0 rather than a
// negative width. Only the height follows the layout.
QSize QualificationReport::sizeHint() const
{
    const QSize content = QFrame::sizeHint();
    const int room = parentWidget() ? parentWidget()->width() - 2 * windowMargin : maximumWidth;
    return {std::clamp(room, 0, maximumWidth), content.height()};
}

// Returning on an equal value means the callback runs once per real change. The member and the
// warning line are updated before the callback, so a callback that reads confirmed() already sees
// the new value.
void QualificationReport::setConfirmed(bool confirmed)
{
    if (!m_onConfirm || confirmed == m_confirmed)
        return;
    m_confirmed = confirmed;
    refreshConfirmation();
    m_onConfirm(confirmed);
}

void QualificationReport::refreshConfirmation()
{
    // The line is null for a practised stage and for an unusable course.
    if (m_unconfirmed)
        m_unconfirmed->setVisible(!m_confirmed);
}

void QualificationReport::refreshTexts()
{
    const AppLocalizations *catalogue = &AppLocalizations::of();
    m_close->setToolTip(localizedLiteral(QStringLiteral("Zamknij podsumowanie")));
    m_total->setText(qualificationReportTotal(catalogue, m_session, m_course));
    m_verdict->setText(qualificationReportVerdict(catalogue, m_session, m_course));
    const bool complete = m_session.status() == QLatin1String("complete");
    // An unfinished run takes the caution colour whatever its points. Among complete runs only a
    // standard result of at least 80 points is green; a practised stage or a changed scale takes
    // the error colour too, because qualificationReportPassed() refuses them.
    const QColor verdictColour = !complete                                         ? AppPalette::caution
                                 : qualificationReportPassed(m_session, m_course) ? passColour
                                                                                  : AppPalette::error;
    // A new style sheet replaces the old one entirely, so the size and weight from the constructor
    // are repeated here.
    m_verdict->setStyleSheet(
        QStringLiteral("font-size: 17px; font-weight: bold; color: %1;").arg(verdictColour.name()));
    m_shotLine->setText(qualificationReportShotLine(catalogue, m_session, m_course));
    m_setup->setText(qualificationReportSetupLine(catalogue, m_course));
    m_source->setText(qualificationReportSourceLine(catalogue, m_session));
    if (m_confirmBox)
        m_confirmBox->setText(localizedLiteral(QStringLiteral("Potwierdzam wykonanie wymaganych procedur")));
}

} // namespace velkor
