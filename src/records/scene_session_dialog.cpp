/*
 * Shows one stored session in a modal frame and waits until it is closed. The coroutine builds the
 * dialog, sized from the host, and passes both to showModalUntilClosed; the close button calls
 * endModal on the dialog to end that wait.
 */
#include "records/scene_session_dialog.h"

#include "l10n/translated_literals.h"
#include "platform/app_style.h"
#include "platform/modal_dialog.h"
#include "scene_framework/arena_session_details_view.h"
#include "training/dialog_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

constexpr int dialogWidth = 1050;
// The product is cut to whole pixels: a host 701 pixels high gives 595.85, so the dialog is 595
// high.
constexpr double heightShare = 0.85;

class SceneSessionDialog : public QFrame {
public:
    SceneSessionDialog(const OverlayHost &host, const ArenaSession &session)
    {
        setObjectName(QStringLiteral("sceneSessionDialog"));
        dialog_parts::styleCard(*this);
        // Appended to the sheet the frame already has, because setStyleSheet replaces the whole
        // text.
        setStyleSheet(styleSheet()
                      + AppStyle::sheet(u" QToolButton { color: @text; background: transparent; border: none;"
                                        " font-size: 18px; padding: 2px 8px; }"
                                        " QToolButton:hover { background: rgba(255,255,255,18); }"));
        // The window may be narrower than the dialog's width; the host never shows it past the window's edges.
        setFixedSize(std::min(dialogWidth, host.width()), static_cast<int>(host.height() * heightShare));

        auto *title = new QLabel(session.sceneName(), this);
        title->setObjectName(QStringLiteral("sceneSessionTitle"));
        title->setStyleSheet(AppStyle::sheet(u"color: @text; font-weight: bold; font-size: 18px;"));
        auto *close = new QToolButton(this);
        close->setObjectName(QStringLiteral("sceneSessionClose"));
        close->setText(QStringLiteral("✕"));
        close->setToolTip(localizedLiteral(QStringLiteral("Zamknij szczegóły")));
        close->setCursor(Qt::PointingHandCursor);
        // With the dialog as context object, the connection goes away when the dialog is
        // destroyed.
        connect(close, &QToolButton::clicked, this, [this] { endModal(*this); });
        auto *details = new ArenaSessionDetails(session, false, false, this);
        details->setObjectName(QStringLiteral("sceneSessionDetails"));

        // Made without a parent because the column takes it over in addLayout; its widgets already
        // belong to the dialog.
        auto *header = new QHBoxLayout;
        header->addWidget(title, 1);
        header->addWidget(close);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 14, 14, 16);
        column->setSpacing(8);
        column->addLayout(header);
        // The stretch gives the details the height that the header leaves over.
        column->addWidget(details, 1);
    }
};

} // namespace

// A coroutine keeps reference parameters as references, not copies, so the host must outlive the
// returned task, and the session must live at least until the dialog is built.
QCoro::Task<> showSceneSessionDetails(OverlayHost &host, const ArenaSession &session)
{
    auto *dialog = new SceneSessionDialog(host, session);
    co_await showModalUntilClosed(host, dialog);
}

} // namespace velkor
