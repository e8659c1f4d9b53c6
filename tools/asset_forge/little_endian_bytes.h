#pragma once

#include <QByteArray>
#include <QtEndian>

namespace velkor::forge {

// Appends a 16- or 32-bit number least significant byte first, as WAV and ICO headers store them.
inline void appendLe16(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

inline void appendLe32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

} // namespace velkor::forge
