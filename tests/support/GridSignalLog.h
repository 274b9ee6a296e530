// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a grid view model announces, as short lines a test compares in one go:
// "ins 3+1", "rem 1+1", "mov 1>3", "chg 1", and with Focus "focus 2". With RowCounts each row
// announcement ends in the count a listener reads at that moment: "rem 3+3 (6 rows)".

#include "platform/grid/model/GridViewModel.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace pensilio::testing {

class GridSignalLog
{
public:
    enum Detail
    {
        Rows = 0,
        Focus = 1,
        RowCounts = 2
    };

    explicit GridSignalLog(const grid::GridViewModel &model, int detail = Rows)
        : m_model(model), m_counts(detail & RowCounts), m_context(new QObject)
    {
        using grid::GridViewModel;
        QObject *c = m_context.get();
        QObject::connect(&model, &GridViewModel::rowsInserted, c, [this](int first, int n) {
            row(QStringLiteral("ins %1+%2").arg(first).arg(n));
        });
        QObject::connect(&model, &GridViewModel::rowsRemoved, c, [this](int first, int n) {
            row(QStringLiteral("rem %1+%2").arg(first).arg(n));
        });
        QObject::connect(&model, &GridViewModel::rowMoved, c, [this](int from, int to) {
            row(QStringLiteral("mov %1>%2").arg(from).arg(to));
        });
        QObject::connect(&model, &GridViewModel::rowChangedAt, c,
                         [this](int index) { row(QStringLiteral("chg %1").arg(index)); });
        if (detail & Focus) {
            QObject::connect(&model, &GridViewModel::focusChanged, c,
                             [this](int index) { lines << QStringLiteral("focus %1").arg(index); });
        }
    }

    QString text() const { return lines.join(QLatin1Char('|')); }

    QStringList lines;

private:
    void row(const QString &line)
    {
        lines << (m_counts ? line + QStringLiteral(" (%1 rows)").arg(m_model.rowCount()) : line);
    }

    const grid::GridViewModel &m_model;
    bool m_counts;
    std::unique_ptr<QObject> m_context; // its connections end with the log
};

} // namespace pensilio::testing
