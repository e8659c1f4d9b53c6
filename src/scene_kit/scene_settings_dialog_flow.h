#pragma once

// Showing a scene's settings dialog and handing its outcome to the scene:
//
// - showSceneSettingsDialog: the dialog over an overlay host, saving through the scene's store. Completes with
//   the saved settings, or with nothing when it was closed without saving ("ANULUJ", Escape, a click beside it).
// - openSceneSettings: what a scene definition's openSettings does. It completes with a callback that only
//   replaces the model's settings, or with an empty one after a cancel; the host pauses the model around the
//   dialog, and after the callback saves the interrupted run and waits for a new start signal.

#include "platform/app_shell.h"
#include "platform/overlay_host.h"
#include "scene_kit/scene_settings_dialog.h"
#include "scene_kit/scene_settings_store.h"
#include "training/dialog_parts.h"

#include <QFuture>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace velkor {

namespace detail {
template <typename Settings>
QCoro::Task<> saveSceneSettings(SceneSettingsStore<Settings> store, Json data,
                                std::shared_ptr<std::optional<Settings>> result)
{
    Settings settings = store.format().fromJson(data);
    const WriteResult written = co_await store.save(settings);
    if (!written)
        throw std::runtime_error(toUtf8(written.error)); // the dialog shows its failure text and stays open
    *result = std::move(settings);
}
} // namespace detail

// Takes `dialog` over to `host` (which deletes it after it closes). `failureLiteral` is shown when a save fails.
template <typename Settings>
QFuture<std::optional<Settings>> showSceneSettingsDialog(
    OverlayHost &host, SceneSettingsDialog *dialog, SceneSettingsStore<Settings> store,
    const QString &failureLiteral = QStringLiteral("Nie udało się zapisać ustawień."))
{
    auto result = std::make_shared<std::optional<Settings>>();
    dialog->setSaveAction(
        [store, result](Json data) { return detail::saveSceneSettings<Settings>(store, std::move(data), result); },
        failureLiteral);
    QPointer<OverlayHost> hostGuard(&host);
    QObject::connect(dialog, &SceneSettingsDialog::saved, dialog, [dialog, hostGuard] {
        if (hostGuard)
            hostGuard->close(dialog);
    });
    QObject::connect(dialog, &SceneSettingsDialog::cancelRequested, dialog, [dialog, hostGuard] {
        if (hostGuard)
            hostGuard->close(dialog);
    });
    QFuture<QVariant> closed = host.showModal(dialog);
    dialog_parts::holdWhileBusy(*dialog, [dialog] { return dialog->isSaving(); });
    dialog_parts::keepClearOfEdges(*dialog);
    return closed.then([result](const QVariant &) { return *result; });
}

// `show` puts the scene's dialog over the host; `replace` gives the model the saved settings.
template <typename Settings>
QFuture<std::function<void()>> openSceneSettings(
    QWidget *screen, const std::function<QFuture<std::optional<Settings>>(OverlayHost &host)> &show,
    std::function<void(const Settings &)> replace)
{
    OverlayHost *host = overlayHostOf(screen);
    if (host == nullptr)
        return QtFuture::makeReadyFuture(std::function<void()>());
    return show(*host).then([replace = std::move(replace)](const std::optional<Settings> &saved) {
        if (!saved)
            return std::function<void()>();
        return std::function<void()>([replace, settings = *saved] { replace(settings); });
    });
}

} // namespace velkor
