// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/AccessibleTexts.h"

#include "platform/grid/StockTexts.h"

#include <QString>
#include <array>

namespace pensilio::AccessibleTexts {

namespace {
// Latin-1 literals: every word here is plain ASCII.
constexpr std::array kTexts{
    TextPair{"sorted ascending", "ordinato crescente"},
    TextPair{"sorted descending", "ordinato decrescente"},
    TextPair{"End of group", "Fine gruppo"},
    TextPair{"(empty)", "(vuoto)"},
    TextPair{"Operator 1", "Operatore 1"},
    TextPair{"Value 1", "Valore 1"},
    TextPair{"Operator 2", "Operatore 2"},
    TextPair{"Value 2", "Valore 2"},
    TextPair{"Filter panel", "Pannello del filtro"},
    TextPair{"Remove filter", "Rimuovi filtro"},
    TextPair{"Filter on", "Filtro attivo"},
    TextPair{"Recent filters", "Filtri recenti"},
    TextPair{"Row actions", "Azioni della riga"},
    TextPair{"Group operator", "Operatore del gruppo"},
    TextPair{"Column", "Colonna"},
    TextPair{"Operator", "Operatore"},
    TextPair{"Value", "Valore"},
    TextPair{"Add value", "Aggiungi valore"},
    TextPair{"Remove value", "Rimuovi valore"},
};
} // namespace

// Returns the whole table as a read-only view over storage that lives for the whole program, so a
// caller can keep the span and list every stock wording beside its Italian one without installing
// anything.
std::span<const TextPair> texts()
{
    // The array converts to the span with its element count, so a pair added to kTexts shows up
    // here with no other change.
    return kTexts;
}

// Unlike UCXTRANSLATE::initialize, this keeps no installed flag, so a second call passes every
// pair to the grid again.
void initialize()
{
    // Pairs go in table order, and both sides are read as Latin-1, byte for byte, which is exact
    // for these plain-ASCII words.
    for (const TextPair &pair : kTexts)
        grid::setStockText(QString::fromLatin1(pair.stock), QString::fromLatin1(pair.installed));
}

} // namespace pensilio::AccessibleTexts
