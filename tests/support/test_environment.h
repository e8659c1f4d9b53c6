#pragma once

#include <QString>

namespace velkor::test {

// Points HOME, USERPROFILE, APPDATA and LOCALAPPDATA at `folder` (creating it) so stores write there.
void pointStorageVariablesAt(const QString &folder);

// The per-test home folder that the test main set up.
QString testHome();

} // namespace velkor::test
