#pragma once

// The user text a strict reader refuses with, for tables of accepted and refused inputs.

#include "platform/json_io.h"

#include <QString>

namespace velkor::test {

// The user text of the FormatError that `read` throws, or an empty text when it reads without one.
template <typename Read>
QString formatRefusal(Read read)
{
    try {
        read();
    } catch (const FormatError &error) {
        return error.userText();
    }
    return QString();
}

} // namespace velkor::test
