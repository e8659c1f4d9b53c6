#pragma once

// The literal table: every Polish source literal that has an English text, with its row number.
// Rows are addressed by index (0 .. rowCount()-1, in ascending number order) or by number (1 .. 1309, with gaps).

#include <QString>

namespace velkor {

class LiteralTable {
public:
    static int rowCount();
    static int numberAt(int index);
    // The Polish key of a row, exactly as the source writes it.
    static const QString &keyAt(int index);
    static const QString &englishAt(int index);

    // Index of the row whose key equals `text` code unit for code unit; -1 when there is none.
    // No trimming, case folding or normalisation: "ANULUJ " is not "ANULUJ".
    static int indexOfKey(const QString &text);
    // Index of the row with this number; -1 when the number is one of the gaps or out of range.
    static int indexOfNumber(int number);
};

} // namespace velkor
