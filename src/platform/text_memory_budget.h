#pragma once

// What the texts a reader keeps from a file may cost as QStrings (two bytes a character): no more than the file's
// own bytes, and a little room for small files written by hand. The texts of our files (ids, times, names) take
// some quarter of their bytes, half of it at most with long names; a file of long texts held to this costs its
// bytes once more in characters, where reading every text would cost them twice.

#include <QString>
#include <QtGlobal>

#include <initializer_list>

namespace velkor {

class TextMemoryBudget {
public:
    static constexpr qint64 handWrittenRoom = qint64(1) << 20;

    explicit TextMemoryBudget(qint64 fileBytes) : m_allowed(fileBytes + handWrittenRoom) {}

    // Takes the characters of `texts`; false once all taken cost more than the file allows.
    bool take(std::initializer_list<const QString *> texts)
    {
        for (const QString *text : texts)
            m_taken += 2 * qint64(text->size());
        return m_taken <= m_allowed;
    }
    bool takeCharacters(qint64 characters)
    {
        m_taken += 2 * characters;
        return m_taken <= m_allowed;
    }

    QString refusal() const
    {
        return QStringLiteral("texts of more than %1 bytes of memory, more than the file's bytes allow").arg(m_taken);
    }

private:
    qint64 m_allowed;
    qint64 m_taken = 0;
};

} // namespace velkor
