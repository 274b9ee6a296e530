// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What loading a text file could not take exactly as it stands: its encoding, a zero byte, a
// missing header, columns that were not read, values cut to their field. A load that took the
// file whole leaves the report empty. Lines count from 1, the header being line 1.

#include <QStringList>

namespace pensilio::memdata {

struct TextFileReport
{
    enum class Encoding
    {
        Cp1252,
        Utf8,
        Utf16
    };
    Encoding encoding = Encoding::Cp1252;
    // Characters of a UTF-8 or UTF-16 file that the code page cannot hold. UTF-8 is then read
    // byte for byte, as any file; in UTF-16 each of them became "?".
    qsizetype foreignCharacters = 0;
    int zeroByteLine = 0;        // a zero byte ended the content within this line
    bool headerMissing = false;  // the first line was a row, read in the table's field order
    QStringList standardColumns; // that field order
    QStringList missingFields;   // stored fields that no column names, although rows were read
    QStringList droppedColumns;  // header names of columns whose values were not read
    QStringList repeatedFields;  // fields named by more than one column holding values
    int cutValues = 0;           // values longer than their field, cut to its size
    int firstCutLine = 0;
    QString firstCutField;
    bool lastLineUnended = false; // no line break at the end: the file may have been cut short

    bool whole() const
    {
        return encoding == Encoding::Cp1252 && zeroByteLine == 0 && !headerMissing &&
               missingFields.isEmpty() && droppedColumns.isEmpty() && repeatedFields.isEmpty() &&
               cutValues == 0 && !lastLineUnended;
    }
};

} // namespace pensilio::memdata
