// The kit's options that the drill does not use: a store with a constant default written compact, and a dialog
// whose text fields are checked by the scene before anything is saved.
#include "scene_kit/scene_settings_dialog.h"
#include "scene_kit/scene_settings_dialog_flow.h"
#include "scene_kit/scene_settings_store.h"

#include "platform/file_size_limits.h"
#include "support/task_runner.h"
#include "support/test_files.h"
#include "training/dialog_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::await;

struct Walk {
    int walkers = 4; // 1..9
    bool operator==(const Walk &) const = default;
};

SceneSettingsFormat<Walk> walkFormat(bool compact)
{
    SceneSettingsFormat<Walk> format;
    format.fileName = QStringLiteral("walk_settings.json");
    format.formatMessage = QStringLiteral("Nieprawidłowe ustawienia spaceru");
    format.fromJson = [](const Json &object) {
        const QString message = QStringLiteral("Nieprawidłowe ustawienia spaceru");
        requireObject(object, message);
        const std::int64_t walkers = requireInteger(object, "walkers", message);
        if (walkers < 1 || walkers > 9)
            throw FormatError(message);
        return Walk{int(walkers)};
    };
    format.toJson = [](const Walk &walk) {
        Json object = Json::object();
        object["walkers"] = walk.walkers;
        return object;
    };
    format.compact = compact;
    return format;
}

TEST(SceneSettingsStore, aConstantDefaultStoreKeepsNothingOfItsSavesAndWritesCompactWhenAsked)
{
    const SceneSettingsStore<Walk> store(walkFormat(true), Walk{}, SceneSettingsFallback::constantDefault);
    ASSERT_TRUE(await(store.save(Walk{7})).ok);
    EXPECT_EQ(test::readBytes(store.file()), QByteArray("{\"walkers\":7}"));
    EXPECT_EQ(await(store.load()), Walk{7});
    EXPECT_EQ(store.current(), Walk{});
    ASSERT_TRUE(QFile::remove(store.file()));
    EXPECT_EQ(await(store.load()), Walk{});
}

// A settings file is read as one tree: past one value per thirty bytes of its cap it is refused before its tree
// grows to many times its size, and the next save keeps it aside like any file that does not load.
TEST(SceneSettingsStore, aFileOfMoreValuesThanSettingsHoldIsRefusedAndKeptAsideBySave)
{
    const SceneSettingsStore<Walk> store(walkFormat(true), Walk{}, SceneSettingsFallback::constantDefault);
    const std::size_t limit = maxJsonTreeNodesFor(file_size_limit::settings);
    // "walkers" and a list beside it: the list's object is dropped, "walkers" takes its place among the values.
    const auto walkersAndValues = [](std::size_t values) {
        return "{\"walkers\":3," + test::objectOfValues(values - 1).mid(1);
    };
    test::writeBytes(store.file(), walkersAndValues(limit));
    EXPECT_EQ(await(store.load()), Walk{3});

    const QByteArray tooMany = walkersAndValues(limit + 1);
    test::writeBytes(store.file(), tooMany);
    EXPECT_THROW(await(store.load()), FormatError);
    ASSERT_TRUE(await(store.save(Walk{5})).ok);
    const QFileInfo file(store.file());
    const QStringList kept = file.dir().entryList({file.fileName() + QStringLiteral(".bad-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(test::readBytes(file.dir().filePath(kept.first())), tooMany);
}

class SceneSettingsDialogCheckTest : public test::DialogTest {};

TEST_F(SceneSettingsDialogCheckTest, aTextFieldTheSceneRefusesShowsItsMessageAndSavesNothing)
{
    const SceneSettingsStore<Walk> store(walkFormat(false), Walk{}, SceneSettingsFallback::constantDefault);
    auto *dialog = new SceneSettingsDialog(QStringLiteral("Spacer — ustawienia"), store.format().toJson(Walk{}), 450);
    dialog->setStretchesControls(false);
    QLineEdit *field = dialog->addTextField(QStringLiteral("Liczba przechodniów"), QStringLiteral("Od 1 do 9."),
                                            QStringLiteral("4"));
    dialog->finishColumn(QStringLiteral("Zapis przygotowuje nowy trening. Rozpocznij przyciskiem START."));
    dialog->setCheck([dialog, field]() -> std::optional<QString> {
        bool ok = false;
        const int walkers = field->text().trimmed().toInt(&ok);
        if (!ok || walkers < 1 || walkers > 9)
            return QStringLiteral("Podaj liczbę od 1 do 9.");
        dialog->setValue(QStringLiteral("walkers"), walkers);
        return std::nullopt;
    });
    const test::TaskResult<std::optional<Walk>> future = showSceneSettingsDialog<Walk>(host(), dialog, store);

    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("12"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Podaj liczbę od 1 do 9."));
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_TRUE(host().isShowing(dialog));
    EXPECT_FALSE(QFile::exists(store.file()));
    screenshot(QStringLiteral("scene_settings_dialog_text_field_refused"));

    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("6"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    EXPECT_EQ(resultOf(future), Walk{6});
    EXPECT_EQ(await(store.load()), Walk{6});
}

} // namespace
} // namespace velkor
