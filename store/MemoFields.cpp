// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/MemoFields.h"

namespace pensilio {

MemoFields declareMemoFields(memdata::Table &table)
{
    using memdata::FieldDef;
    using memdata::FieldType;
    MemoFields f;
    // Fields are added in the data file's column order, and each returned number is saved in
    // MemoFields. The date sets the table's sort order, and the NumScad key is indexed for
    // lookups.
    f.recId = table.addField(FieldDef{QStringLiteral("RecId"), FieldType::AutoIncrement});
    f.dataOra = table.addField(FieldDef{QStringLiteral("DataOra"), FieldType::DateTime});
    f.oggetto = table.addField(FieldDef{QStringLiteral("Oggetto"), FieldType::Text, 50});
    f.note = table.addField(FieldDef{QStringLiteral("note"), FieldType::Text, 1000, 2000});
    f.numScad = table.addField(FieldDef{QStringLiteral("NumScad"), FieldType::Text, 20});
    table.setSortField(f.dataOra);
    table.setIndexField(f.numScad);
    return f;
}

} // namespace pensilio
