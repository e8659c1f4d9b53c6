#pragma once

#include "platform/json_io.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace velkor::test {

inline Json json(const char *text)
{
    return Json::parse(text);
}

// The bytes of a golden file under tests/targets/data.
inline std::string goldenText(const char *name)
{
    QFile file(QStringLiteral(VELKOR_TEST_DATA_DIR "/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing golden file " << name;
        return {};
    }
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The form golden files hold: two-space indentation and a final line feed.
inline std::string goldenForm(const Json &value)
{
    return toIndentedJson(value) + "\n";
}

// The Polish text of a strict reader's failure, or "" when `read` does not throw FormatError.
template <typename Read>
QString formatErrorOf(Read read)
{
    try {
        read();
    } catch (const FormatError &error) {
        return error.userText();
    }
    return {};
}

} // namespace velkor::test
