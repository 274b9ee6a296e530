// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What loading a text file could not take exactly as it stands: its encoding, a zero byte, a
// missing header, columns that were not read, values cut to their field, dates written under
// other regional settings, lines left out. A load that took the file whole leaves the report
// empty. Lines count from 1, the header being line 1.

#include "platform/core/DateTimeText.h"
#include "platform/core/WallDateTime.h"

#include <QStringList>
#include <vector>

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

    // Dates the regional settings read otherwise, or not at all, were read in 'dateForm': the
    // file was written under other settings.
    bool otherSettings = false;
    // 'alternativeForm' reads the dates as well as 'dateForm' does, some of them with another
    // value; 'dateForm' is the regional order where that is one of them.
    bool ambiguousDates = false;
    DateForm dateForm;
    DateForm alternativeForm;
    bool dateFormIsRegional = false; // 'dateForm' has the regional order
    // A date of the file that shows the choice: as it reads in 'dateForm' and, where the dates
    // are ambiguous, in 'alternativeForm'.
    QString exampleDate;
    WallDateTime exampleValue;
    WallDateTime exampleAlternative;

    // Lines that could not be read and gave no row: the first few, with the cause of each.
    struct LeftOut
    {
        int line = 0;
        QString cause;
    };
    static constexpr int kLeftOutListed = 10;
    std::vector<LeftOut> leftOut;
    int leftOutLines = 0;

    bool whole() const
    {
        return encoding == Encoding::Cp1252 && zeroByteLine == 0 && !headerMissing &&
               missingFields.isEmpty() && droppedColumns.isEmpty() && repeatedFields.isEmpty() &&
               cutValues == 0 && !lastLineUnended && !otherSettings && !ambiguousDates &&
               leftOutLines == 0;
    }
};

} // namespace pensilio::memdata
