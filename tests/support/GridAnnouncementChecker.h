// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Listens to a grid view model as QAbstractItemModelTester listens to an item model, at every
// announcement of a row change, the "about to" as well as the "done": each "about to" is paired
// with its "done" (same rows, nothing between but the change), the row count a listener reads
// is the one announced so far, every shown row is found again at its index, and the rows
// outside the change are the same rows before and after it. At each it also asks the model's
// focus and column state for their own check(). A fault fails the running test where it is.

#include "platform/grid/model/GridViewModel.h"

#include <QObject>
#include <QString>
#include <QTest>
#include <memory>
#include <vector>

namespace pensilio::testing {

class GridAnnouncementChecker
{
public:
    explicit GridAnnouncementChecker(const grid::GridViewModel &model) : m_model(model)
    {
        using grid::GridViewModel;
        m_count = model.rowCount();
        m_context.reset(new QObject);
        QObject *c = m_context.get();
        QObject::connect(&model, &GridViewModel::rowsAboutToBeReset, c,
                         [this] { begin(Kind::Reset, 0, 0, QStringLiteral("rowsAboutToBeReset")); });
        QObject::connect(&model, &GridViewModel::rowsReset, c, [this] {
            end(Kind::Reset, 0, 0, QStringLiteral("rowsReset"));
        });
        QObject::connect(&model, &GridViewModel::rowsAboutToBeInserted, c,
                         [this](int first, int count) {
                             begin(Kind::Insert, first, count,
                                   QStringLiteral("rowsAboutToBeInserted(%1, %2)").arg(first).arg(count));
                         });
        QObject::connect(&model, &GridViewModel::rowsInserted, c, [this](int first, int count) {
            end(Kind::Insert, first, count,
                QStringLiteral("rowsInserted(%1, %2)").arg(first).arg(count));
        });
        QObject::connect(&model, &GridViewModel::rowsAboutToBeRemoved, c,
                         [this](int first, int count) {
                             begin(Kind::Remove, first, count,
                                   QStringLiteral("rowsAboutToBeRemoved(%1, %2)").arg(first).arg(count));
                         });
        QObject::connect(&model, &GridViewModel::rowsRemoved, c, [this](int first, int count) {
            end(Kind::Remove, first, count,
                QStringLiteral("rowsRemoved(%1, %2)").arg(first).arg(count));
        });
        QObject::connect(&model, &GridViewModel::rowAboutToMove, c, [this](int from, int to) {
            begin(Kind::Move, from, to, QStringLiteral("rowAboutToMove(%1, %2)").arg(from).arg(to));
        });
        QObject::connect(&model, &GridViewModel::rowMoved, c, [this](int from, int to) {
            end(Kind::Move, from, to, QStringLiteral("rowMoved(%1, %2)").arg(from).arg(to));
        });
        QObject::connect(&model, &GridViewModel::rowChangedAt, c, [this](int index) {
            const QString where = QStringLiteral("rowChangedAt(%1)").arg(index);
            outsideAChange(where);
            if (index < 0 || index >= m_count)
                fail(where, QStringLiteral("names no row of %1").arg(m_count));
            readable(where);
        });
        QObject::connect(&model, &GridViewModel::focusChanged, c, [this](int index) {
            const QString where = QStringLiteral("focusChanged(%1)").arg(index);
            outsideAChange(where);
            readable(where);
        });
        readable(QStringLiteral("attaching"));
    }

    ~GridAnnouncementChecker()
    {
        if (m_pending.kind != Kind::None)
            fail(QStringLiteral("the last change"), QStringLiteral("an announced change never ended"));
    }
    GridAnnouncementChecker(const GridAnnouncementChecker &) = delete;
    GridAnnouncementChecker &operator=(const GridAnnouncementChecker &) = delete;

    int faultCount() const { return m_faults; }
    // Announcements seen, "about to" and "done" each counted.
    int announcementCount() const { return m_announcements; }

private:
    enum class Kind
    {
        None,
        Reset,
        Insert,
        Remove,
        Move
    };
    struct Pending
    {
        Kind kind = Kind::None;
        int a = 0, b = 0;
    };
    // A row as a listener tells it apart: data rows by their record, others by their kind.
    struct Shown
    {
        grid::RowKind kind;
        memdata::RowId row;
        bool operator==(const Shown &) const = default;
    };

    void outsideAChange(const QString &where)
    {
        if (m_pending.kind != Kind::None)
            fail(where, QStringLiteral("sent in the midst of an announced change"));
    }

    void begin(Kind kind, int a, int b, const QString &where)
    {
        ++m_announcements;
        outsideAChange(where);
        m_pending = {kind, a, b};
        if (kind == Kind::Reset)
            return; // the rows may be unreadable now: the table may have reloaded beneath them
        if (kind == Kind::Insert && (b <= 0 || a < 0 || a > m_count))
            fail(where, QStringLiteral("announces rows outside 0..%1").arg(m_count));
        if (kind == Kind::Remove && (b <= 0 || a < 0 || a + b > m_count))
            fail(where, QStringLiteral("takes rows outside 0..%1").arg(m_count));
        if (kind == Kind::Move && (a < 0 || b < 0 || a >= m_count || b >= m_count))
            fail(where, QStringLiteral("names rows outside 0..%1").arg(m_count));
        m_before = readable(where);
    }

    void end(Kind kind, int a, int b, const QString &where)
    {
        ++m_announcements;
        if (m_pending.kind != kind || (kind != Kind::Reset && (m_pending.a != a || m_pending.b != b)))
            fail(where, QStringLiteral("ends a change that was not announced so"));
        m_pending = {};
        if (kind == Kind::Reset)
            m_count = m_model.rowCount();
        else if (kind == Kind::Insert)
            m_count += b;
        else if (kind == Kind::Remove)
            m_count -= b;
        const std::vector<Shown> after = readable(where);
        if (kind == Kind::Reset || int(m_before.size()) + (kind == Kind::Insert ? b : 0) -
                                           (kind == Kind::Remove ? b : 0) != int(after.size()))
            return;
        // The rows outside the change are the rows that were there.
        std::vector<Shown> was = m_before, now = after;
        if (kind == Kind::Insert) {
            now.erase(now.begin() + a, now.begin() + a + b);
        } else if (kind == Kind::Remove) {
            was.erase(was.begin() + a, was.begin() + a + b);
        } else {
            was.erase(was.begin() + a);
            now.erase(now.begin() + b);
        }
        if (was != now)
            fail(where, QStringLiteral("rows outside the change are not the rows that were there"));
    }

    // The rows as a listener reads them, after checking that they are as many as announced and
    // that each record is found again where it shows.
    std::vector<Shown> readable(const QString &where)
    {
        using namespace grid;
        std::vector<Shown> rows;
        const int count = m_model.rowCount();
        if (count != m_count) {
            fail(where, QStringLiteral("%1 rows where %2 were announced").arg(count).arg(m_count));
            return rows;
        }
        for (int i = 0; i < count; ++i) {
            const GridRow r = m_model.rowAt(i);
            rows.push_back({r.kind, r.kind == RowKind::Data ? r.row : memdata::kNoRow});
            if (r.kind == RowKind::Data && m_model.indexOfRow(r.row) != i) {
                fail(where, QStringLiteral("row %1 (id %2) is found at %3")
                                .arg(i)
                                .arg(r.row)
                                .arg(m_model.indexOfRow(r.row)));
                break;
            }
        }
        if (const QString fault = m_model.focus().check(m_model.rowList()); !fault.isEmpty())
            fail(where, QStringLiteral("focus: ") + fault);
        if (const QString fault = m_model.columnState().check(); !fault.isEmpty())
            fail(where, QStringLiteral("columns: ") + fault);
        return rows;
    }

    void fail(const QString &where, const QString &what)
    {
        ++m_faults;
        const QByteArray message =
            QStringLiteral("grid model at %1: %2").arg(where, what).toUtf8();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    }

    const grid::GridViewModel &m_model;
    std::unique_ptr<QObject> m_context; // its connections end with the checker
    int m_count = 0;
    Pending m_pending;
    std::vector<Shown> m_before;
    int m_faults = 0;
    int m_announcements = 0;
};

} // namespace pensilio::testing
