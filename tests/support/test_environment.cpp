/*
 * Keeps the test home only in the process environment: testHome reads back the cleaned path that
 * pointStorageVariablesAt put in HOME.
 */
#include "support/test_environment.h"

#include <QDir>

namespace velkor::test {

void pointStorageVariablesAt(const QString &folder)
{
    QDir().mkpath(folder);
    const QByteArray path = QDir::cleanPath(folder).toUtf8();
    qputenv("HOME", path);
    qputenv("USERPROFILE", path);
    qputenv("APPDATA", path);
    qputenv("LOCALAPPDATA", path);
}

QString testHome()
{
    return qEnvironmentVariable("HOME");
}

} // namespace velkor::test
