// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Watches a grid view model for a test, as QAbstractItemModelTester watches an item model:
// after every change it checks that the row count follows what the signals announced, that
// the focus is on a shown row that takes focus (or none), that rows and their indexes find
// each other, and that the incrementally kept row list equals one rebuilt from scratch; and
// with a GridAnnouncementChecker, that every change was announced before it was made. A fault
// fails the running test where it happens.

#include "GridAnnouncementChecker.h"
#include "platform/grid/model/GridViewModel.h"

#include <QObject>
#include <QString>
#include <QTest>
#include <memory>

namespace pensilio::testing {

class GridModelChecker
{
public:
    explicit GridModelChecker(const grid::GridViewModel &model)
        : m_model(model), m_announcements(model)
    {
        using grid::GridViewModel;
        m_expected = model.rowCount();
        m_context.reset(new QObject);
        QObject *c = m_context.get();
        QObject::connect(&model, &GridViewModel::rowsReset, c, [this] {
            m_expected = m_model.rowCount();
            verify(QStringLiteral("rowsReset"));
        });
        QObject::connect(&model, &GridViewModel::rowsInserted, c, [this](int first, int count) {
            const QString where = QStringLiteral("rowsInserted(%1, %2)").arg(first).arg(count);
            if (count <= 0 || first < 0 || first > m_expected)
                fail(where, QStringLiteral("announces rows outside 0..%1").arg(m_expected));
            m_expected += count;
            verify(where);
        });
        QObject::connect(&model, &GridViewModel::rowsRemoved, c, [this](int first, int count) {
            const QString where = QStringLiteral("rowsRemoved(%1, %2)").arg(first).arg(count);
            if (count <= 0 || first < 0 || first + count > m_expected)
                fail(where, QStringLiteral("takes rows outside 0..%1").arg(m_expected));
            m_expected -= count;
            // A row that moved between groups is taken out, announced, then put back: while it is
            // out the list is consistent but lacks a row of the table, so the comparison with the
            // table waits for the next signal.
            verify(where, Against::ItselfOnly);
        });
        QObject::connect(&model, &GridViewModel::rowMoved, c, [this](int from, int to) {
            const QString where = QStringLiteral("rowMoved(%1, %2)").arg(from).arg(to);
            if (from < 0 || to < 0 || from >= m_expected || to >= m_expected)
                fail(where, QStringLiteral("names rows outside 0..%1").arg(m_expected));
            verify(where);
        });
        QObject::connect(&model, &GridViewModel::rowChangedAt, c, [this](int index) {
            const QString where = QStringLiteral("rowChangedAt(%1)").arg(index);
            if (index < 0 || index >= m_expected)
                fail(where, QStringLiteral("names no row of %1").arg(m_expected));
            verify(where);
        });
        QObject::connect(&model, &GridViewModel::focusChanged, c, [this](int index) {
            const QString where = QStringLiteral("focusChanged(%1)").arg(index);
            if (index != m_model.focusedRow())
                fail(where, QStringLiteral("the focus is %1").arg(m_model.focusedRow()));
            verify(where);
        });
        QObject::connect(&model, &GridViewModel::columnsChanged, c,
                         [this] { verify(QStringLiteral("columnsChanged")); });
        QObject::connect(&model, &GridViewModel::groupingChanged, c,
                         [this] { verify(QStringLiteral("groupingChanged")); });
        QObject::connect(&model, &GridViewModel::optionsChanged, c,
                         [this] { verify(QStringLiteral("optionsChanged")); });
        verify(QStringLiteral("attaching"));
    }

    ~GridModelChecker() { verify(QStringLiteral("the last change")); }
    GridModelChecker(const GridModelChecker &) = delete;
    GridModelChecker &operator=(const GridModelChecker &) = delete;

    int faultCount() const { return m_faults + m_announcements.faultCount(); }
    const GridAnnouncementChecker &announcements() const { return m_announcements; }

    enum class Against
    {
        Table,
        ItselfOnly
    };

    // Checks everything now; for the end of a test or a change that sent nothing.
    void verify(const QString &where, Against against = Against::Table)
    {
        using namespace grid;
        const int count = m_model.rowCount();
        if (count != m_expected)
            fail(where, QStringLiteral("%1 rows where the signals announced %2")
                            .arg(count)
                            .arg(m_expected));
        const int focus = m_model.focusedRow();
        if (focus < -1 || focus >= count)
            fail(where,
                 QStringLiteral("the focus %1 is outside the %2 rows").arg(focus).arg(count));
        else if (focus >= 0 && m_model.rowAt(focus).kind == RowKind::GroupFooter)
            fail(where, QStringLiteral("the focus %1 is on a footer").arg(focus));
        for (int i = 0; i < count; ++i) {
            const GridRow r = m_model.rowAt(i);
            if (r.kind != RowKind::Data)
                continue;
            const int back = m_model.indexOfRow(r.row);
            if (back != i) {
                fail(where,
                     QStringLiteral("row %1 (id %2) is found at %3").arg(i).arg(r.row).arg(back));
                break;
            }
        }
        if (against == Against::ItselfOnly)
            return;
        const GridRowList &list = m_model.rowList();
        if (const QString fault = list.check(); !fault.isEmpty())
            fail(where, fault);
        if (const QString diff = list.differenceFrom(list.rebuilt()); !diff.isEmpty())
            fail(where, QStringLiteral("the row list differs from a rebuilt one: ") + diff);
    }

private:
    void fail(const QString &where, const QString &what)
    {
        ++m_faults;
        const QByteArray message =
            QStringLiteral("grid model after %1: %2").arg(where, what).toUtf8();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    }

    const grid::GridViewModel &m_model;
    GridAnnouncementChecker m_announcements;
    std::unique_ptr<QObject> m_context; // its connections end with the checker
    int m_expected = 0;
    int m_faults = 0;
};

} // namespace pensilio::testing
