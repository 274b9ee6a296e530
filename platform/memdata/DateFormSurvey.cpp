// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memdata/DateFormSurvey.h"

#include "platform/core/Cp1252.h"

#include <algorithm>

namespace pensilio::memdata {

DateFormSurvey::DateFormSurvey(const RegionalSettings &settings, int currentYear)
    : m_regional(settings, currentYear), m_regionalOrder(settings.dateOrder())
{
    // The regional order goes first, so that on a tie in failures the strict comparison in outcome
    // keeps the candidate in the regional order.
    std::vector<DateOrder> orders{m_regionalOrder};
    for (DateOrder o :
         {DateOrder::DayMonthYear, DateOrder::MonthDayYear, DateOrder::YearMonthDay}) {
        if (o != m_regionalOrder)
            orders.push_back(o);
    }
    std::vector<char> separators;
    // A separator that encodes to '\0' is left out, and a regional separator that is already '/',
    // '.' or '-' is not added twice, so no two candidates share a form. That gives at most 3
    // orders times 4 separators, 12 candidates.
    const char regionalSeparator = cp1252::encode(settings.dateSeparator);
    for (char s : {regionalSeparator, '/', '.', '-'}) {
        if (s != '\0' && std::find(separators.begin(), separators.end(), s) == separators.end())
            separators.push_back(s);
    }
    for (DateOrder o : orders) {
        for (char s : separators) {
            const DateForm form{o, s};
            m_candidates.push_back(Candidate{form, DateTimeReader(settings, currentYear, form), 0,
                                             true, QByteArray(), WallDateTime()});
        }
    }
    // A square table, one cell per pair of candidates; only cells whose first index is the lower
    // one are filled and read.
    m_differences.resize(m_candidates.size() * m_candidates.size());
}

void DateFormSurvey::add(const char *text, qsizetype size)
{
    ++m_dates;
    WallDateTime regional;
    const bool regionalReads = m_regional.read(text, size, regional);
    // These arrays hold 16 entries, more than the at most 12 candidates, so every reader that
    // reads the date has a slot.
    size_t readers[16];
    WallDateTime values[16];
    size_t n = 0;
    for (size_t i = 0; i < m_candidates.size(); ++i) {
        Candidate &c = m_candidates[i];
        WallDateTime value;
        if (!c.reader.read(text, size, value)) {
            ++c.failures;
            continue;
        }
        // Each candidate keeps only its first disagreement: a date it reads where the regional
        // reader fails, or reads to another value.
        if (c.agrees && (!regionalReads || value != regional)) {
            c.agrees = false;
            c.disagreement = QByteArray(text, size);
            c.disagreementValue = value;
        }
        readers[n] = i;
        values[n++] = value;
    }
    // Every pair of readers that read this date to different values keeps the first such date,
    // with both values in candidate order.
    for (size_t a = 0; a < n; ++a) {
        for (size_t b = a + 1; b < n; ++b) {
            if (values[a] == values[b])
                continue;
            Difference &d = difference(readers[a], readers[b]);
            if (!d.found)
                d = Difference{true, QByteArray(text, size), values[a], values[b]};
        }
    }
}

DateFormSurvey::Outcome DateFormSurvey::outcome() const
{
    Outcome out;
    size_t best = 0;
    // The strict comparison keeps the earliest of equally failing candidates, and so prefers the
    // regional order and then the regional separator.
    for (size_t i = 1; i < m_candidates.size(); ++i) {
        if (m_candidates[i].failures < m_candidates[best].failures)
            best = i;
    }
    const Candidate &chosen = m_candidates[best];
    if (m_dates == 0 || chosen.failures == m_dates)
        return out;
    out.found = true;
    out.form = chosen.form;
    out.regionalOrder = chosen.form.order == m_regionalOrder;
    out.otherSettings = !chosen.agrees;
    out.otherExample = chosen.disagreement;
    out.otherValue = chosen.disagreementValue;
    for (size_t i = 0; i < m_candidates.size(); ++i) {
        if (i == best || m_candidates[i].failures != chosen.failures)
            continue;
        // A difference is stored under the lower index first, so when the rival comes before the
        // chosen form, the pair's values are swapped.
        const Difference &d = i < best ? difference(i, best) : difference(best, i);
        if (!d.found)
            continue;
        out.ambiguous = true;
        out.alternative = m_candidates[i].form;
        out.ambiguousExample = d.text;
        out.formValue = i < best ? d.second : d.first;
        out.alternativeValue = i < best ? d.first : d.second;
        break;
    }
    return out;
}

} // namespace pensilio::memdata
