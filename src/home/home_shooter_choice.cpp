// The shooter chosen on the home screen, kept across starts by the profile's id.

#include "home/home_record_keeper.h"

#include "platform/async_flow.h"
#include "records/selected_shooter_store.h"

#include <algorithm>

namespace velkor {

namespace {

QCoro::Task<> storeChoice(QString profileId)
{
    QCoro::Task<WriteResult> saving = SelectedShooterStore::local().save(std::move(profileId));
    const WriteResult written = co_await saving;
    if (!written.ok)
        qWarning("The chosen shooter was not stored: %s", qUtf8Printable(written.error));
}

} // namespace

void HomeRecordKeeper::selectShooterProfile(int index)
{
    const int last = std::max(0, static_cast<int>(m_records.shooterProfiles.size()) - 1);
    m_records.selectedShooterIndex = std::clamp(index, 0, last);
    rememberSelectedShooter();
    update();
}

void HomeRecordKeeper::rememberSelectedShooter() const
{
    runDetached(storeChoice(selectedShooter().id), QStringLiteral("storeShooterChoice"));
}

} // namespace velkor
