// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memo table as the data module declares it, with the regional formats of Italy, for the
// tests of the printed report.

#include "ManualClock.h"
#include "platform/memdata/Table.h"
#include "store/MemoFields.h"

namespace pensilio::testing {

struct ReportMemos
{
    ReportMemos()
    {
        const MemoFields fields = declareMemoFields(table);
        dataOra = fields.dataOra;
        oggetto = fields.oggetto;
        note = fields.note;
        table.setRegionalSettings(RegionalSettings(), &clock);
        table.open();
    }
    void add(WallDateTime when, const QByteArray &subject, const QByteArray &text)
    {
        table.append();
        table.setFieldDateTime(dataOra, when);
        table.setFieldText(oggetto, subject);
        table.setFieldText(note, text);
        table.post();
    }
    // "Memo 1", "Memo 2", ... a minute apart from 1 January 2025 at 8:00.
    void addMany(int count, const QByteArray &text = "una riga")
    {
        for (int i = 0; i < count; ++i)
            add(WallDateTime::fromParts(2025, 1, 1, 8).addMSecs(qint64(i) * 60'000),
                "Memo " + QByteArray::number(i + 1), text);
    }

    ManualClock clock;
    memdata::Table table{QStringLiteral("ScadData")};
    int dataOra = -1, oggetto = -1, note = -1;
};

} // namespace pensilio::testing
