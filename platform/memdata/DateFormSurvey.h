// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds the numeric form in which a file's dates were written, for a file that came from a
// machine with other regional settings: every order of day, month and year with every usual
// separator reads every date, and the form that reads the most of them is the file's. Where
// several read them equally, the regional order comes first, and the survey says whether they
// would give some date another value.

#include "platform/core/DateTimeText.h"

#include <QByteArray>
#include <vector>

namespace pensilio::memdata {

class DateFormSurvey
{
public:
    DateFormSurvey(const RegionalSettings &settings, int currentYear);

    void add(const char *text, qsizetype size);

    struct Outcome
    {
        bool found = false;         // some form reads some date
        DateForm form;              // the form that reads the most dates
        bool regionalOrder = false; // 'form' has the regional order
        bool otherSettings = false; // 'form' reads some date otherwise than the regional settings
        QByteArray otherExample;    // the first such date
        WallDateTime otherValue;    // as 'form' reads it
        bool ambiguous = false;     // 'alternative' reads as many dates, some otherwise
        DateForm alternative;
        QByteArray ambiguousExample; // the first date the two forms read otherwise
        WallDateTime formValue, alternativeValue;
    };
    Outcome outcome() const;

private:
    struct Candidate
    {
        DateForm form;
        DateTimeReader reader;
        qint64 failures = 0;
        bool agrees = true; // with the regional reading, wherever this form reads a date
        QByteArray disagreement;
        WallDateTime disagreementValue;
    };
    struct Difference
    {
        bool found = false;
        QByteArray text;
        WallDateTime first, second; // as the earlier and the later candidate read it
    };
    Difference &difference(size_t a, size_t b)
    {
        return m_differences[a * m_candidates.size() + b];
    }
    const Difference &difference(size_t a, size_t b) const
    {
        return m_differences[a * m_candidates.size() + b];
    }

    DateTimeReader m_regional;
    DateOrder m_regionalOrder;
    std::vector<Candidate> m_candidates; // the preferred first
    std::vector<Difference> m_differences;
    qint64 m_dates = 0;
};

} // namespace pensilio::memdata
