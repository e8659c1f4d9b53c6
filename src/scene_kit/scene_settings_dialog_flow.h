#pragma once

// Showing a scene's settings dialog and handing its outcome to the scene:
//
// - showSceneSettingsDialog: the dialog over an overlay host, saving through the scene's store. Completes with
//   the saved settings, or with nothing when it was closed without saving ("ANULUJ", Escape, a click beside it).
// - openSceneSettings: what a scene definition's openSettings does. It completes with a callback that only
//   replaces the model's settings, or with an empty one after a cancel; the host pauses the model around the
//   dialog, and after the callback saves the interrupted run and waits for a new start signal.

#include "platform/app_shell.h"
#include "platform/modal_dialog.h"
#include "scene_kit/scene_settings_dialog.h"
#include "scene_kit/scene_settings_store.h"

#include <QCoroTask>
#include <QFuture>
#include <QPromise>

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
QCoro::Task<std::optional<Settings>> showSceneSettingsDialog(
    OverlayHost &host, SceneSettingsDialog *dialog, SceneSettingsStore<Settings> store,
    QString failureLiteral = QStringLiteral("Nie udało się zapisać ustawień."))
{
    auto saved = std::make_shared<std::optional<Settings>>();
    dialog->setSaveAction(
        [store, saved](Json data) { return detail::saveSceneSettings<Settings>(store, std::move(data), saved); },
        failureLiteral);
    ModalDialogOptions options;
    options.answerOn(&SceneSettingsDialog::saved, [saved] { return **saved; });
    options.dismissOn(&SceneSettingsDialog::cancelRequested);
    options.holdWhile = [dialog] { return dialog->isSaving(); };
    options.keepClearOfEdges = true;
    co_return co_await askModal<Settings>(host, dialog, options);
}

namespace detail {
// Hands what `asking` completes with to `answered` as the callback of a scene definition's openSettings.
template <typename Settings>
QCoro::Task<> answerSceneSettings(QCoro::Task<std::optional<Settings>> asking,
                                  std::function<void(const Settings &)> replace,
                                  std::shared_ptr<QPromise<std::function<void()>>> answered)
{
    const std::optional<Settings> saved = co_await asking;
    if (saved)
        answered->addResult(std::function<void()>([replace, settings = *saved] { replace(settings); }));
    else
        answered->addResult(std::function<void()>());
    answered->finish();
}
} // namespace detail

// `show` puts the scene's dialog over the host; `replace` gives the model the saved settings.
template <typename Settings>
QFuture<std::function<void()>> openSceneSettings(
    QWidget *screen, const std::function<QCoro::Task<std::optional<Settings>>(OverlayHost &host)> &show,
    std::function<void(const Settings &)> replace)
{
    OverlayHost *host = overlayHostOf(screen);
    if (host == nullptr)
        return QtFuture::makeReadyFuture(std::function<void()>());
    auto answered = std::make_shared<QPromise<std::function<void()>>>();
    answered->start();
    QFuture<std::function<void()>> callback = answered->future();
    detail::answerSceneSettings<Settings>(show(*host), std::move(replace), answered);
    return callback;
}

} // namespace velkor
