// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An in-memory table of typed fields whose rows are kept in the order of one date-time field,
// with a pending row for inserting and editing, bookmarks, a text index and TAB-separated text
// files. It knows nothing of what its rows mean: the owner declares the fields and the hooks.

#include "platform/core/DateTimeText.h"
#include "platform/core/Error.h"
#include "platform/core/WallDateTime.h"
#include "platform/memdata/RowOrder.h"
#include "platform/memdata/TextArena.h"
#include "platform/memdata/TextFileReport.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace pensilio {
class Clock;
struct AtomicWriteResult;
}

namespace pensilio::memdata {

enum class FieldType
{
    AutoIncrement,
    DateTime,
    Text
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0; // characters, for text fields
    int displayWidth = 0;
    // Computed fields are made by the table and never read from or written to a text file.
    bool computed() const { return type == FieldType::AutoIncrement; }
};

enum class TableState
{
    Closed,
    Browse,
    Insert,
    Edit
};

// A stored row's identity (RowId, declared with the row order); it never changes while the table
// stays open.
constexpr RowId kNoRow = -1;

struct Bookmark
{
    RowId row = kNoRow;
    quint64 generation = 0;
};

// Displays bound to the table hear of each change at once, except while updates are suspended:
// then they get one reset when updates resume.
class TableObserver
{
public:
    virtual ~TableObserver() = default;
    virtual void tableReset() {}
    virtual void rowInserted(int position) { Q_UNUSED(position) }
    virtual void rowRemoved(int position, RowId row)
    {
        Q_UNUSED(position)
        Q_UNUSED(row)
    }
    // The row's content changed; it moved when the positions differ.
    virtual void rowChanged(int oldPosition, int newPosition)
    {
        Q_UNUSED(oldPosition)
        Q_UNUSED(newPosition)
    }
    virtual void currentChanged(int position) { Q_UNUSED(position) }
    virtual void stateChanged(TableState state) { Q_UNUSED(state) }
};

// Thrown by loading a text file without a report when lines could not be read: every other line
// is in the table.
class TextFileLineError;
// Thrown by loading a text file that cannot be opened or read; the table stays as it was.
class TextFileOpenError;

// A change of the stored rows, told to the change hook before the table makes it, so that a
// journal can keep it first. For an insert the pending row holds the new values and 'position'
// is where the row will go; for a change the pending row holds the new values and 'position' is
// the stored row's; for a delete 'position' is the row's.
struct RowChange
{
    enum class Kind
    {
        Insert,
        Change,
        Delete
    };
    Kind kind = Kind::Insert;
    int position = -1;
};

class Table
{
public:
    explicit Table(QString name);
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    // Set-up, while the table is closed.
    int addField(FieldDef field);
    void setSortField(int field);  // a DateTime field: rows ascend by it
    void setIndexField(int field); // a Text field: rows can be found by its value
    // Reading a text file takes the hook's defaults once per load, for every line that leaves a
    // field empty: what the hook sets must not depend on the row.
    void setAfterInsert(std::function<void(Table &)> hook);
    // Reading a text file stores its rows without telling the hook.
    void setChangeHook(std::function<void(const Table &, const RowChange &)> hook);
    // How dates read and write as text; the clock gives the current year to two-number dates.
    void setRegionalSettings(const RegionalSettings &settings, Clock *clock);
    const RegionalSettings &regionalSettings() const { return m_settings; }
    const DateTimeFormatter &dateTimeFormatter() const { return *m_formatter; }

    const QString &name() const { return m_name; }
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const FieldDef &field(int index) const { return m_fields[static_cast<size_t>(index)]; }
    int findField(QStringView name) const;   // ignoring case; -1 when none
    int fieldByName(QStringView name) const; // throws "Field '%s' not found"

    // Life cycle and editing.
    void open();
    void close();
    bool isOpen() const { return m_state != TableState::Closed; }
    TableState state() const { return m_state; }
    enum class NewRowDefaults
    {
        Take, // the after-insert hook gives the new row its defaults
        Skip  // the caller sets every field itself
    };
    void append(NewRowDefaults defaults = NewRowDefaults::Take);
    void edit();
    void post();
    void cancel();
    void deleteCurrent();
    void refresh();
    bool pendingModified() const { return m_pendingSet; }

    // Stored rows; the pending row is never among them.
    int recordCount() const { return static_cast<int>(m_order.size()); }
    RowId rowAt(int position) const { return m_order[static_cast<size_t>(position)]; }
    int positionOf(RowId row) const; // -1 when the row is not stored
    bool isNull(RowId row, int field) const;
    WallDateTime dateTime(RowId row, int field) const
    {
        return WallDateTime::fromRaw(
            m_columns[static_cast<size_t>(field)].dates[static_cast<size_t>(row)]);
    }
    TextRef text(RowId row, int field) const
    {
        return m_columns[static_cast<size_t>(field)].texts[static_cast<size_t>(row)];
    }
    qint32 integer(RowId row, int field) const
    {
        Q_UNUSED(field)
        return row + 1;
    }
    QByteArray displayText(RowId row, int field) const; // dates as the regional formats write them
    const RowOrder &order() const { return m_order; }

    // The current record: a stored row, or the pending row while inserting or editing.
    int currentPosition() const { return m_current; } // -1: none, or a new row pending
    RowId currentRow() const;
    QByteArray fieldText(int field) const;
    WallDateTime fieldDateTime(int field) const;
    bool fieldIsNull(int field) const;
    void setFieldText(int field, const QByteArray &value);
    void setFieldDateTime(int field, WallDateTime value);
    void clearField(int field);

    // Moving; each first ends any pending change as refresh does.
    void first();
    void next();
    bool eof() const { return m_eof; }
    void setCurrentPosition(int position);
    bool findKey(const QByteArray &value); // exact match on the index field

    std::optional<Bookmark> bookmark() const;
    // Changes whenever the table is opened or closed, which makes every RowId of before void.
    quint64 generation() const { return m_generation; }
    void gotoBookmark(const std::optional<Bookmark> &bookmark);

    void addObserver(TableObserver *observer);
    void removeObserver(TableObserver *observer);
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }
    // Suspends the displays for its lifetime, even when an error leaves the scope.
    class UpdateGuard
    {
    public:
        explicit UpdateGuard(Table &table) : m_table(table) { m_table.disableControls(); }
        ~UpdateGuard() { m_table.enableControls(); }
        UpdateGuard(const UpdateGuard &) = delete;
        UpdateGuard &operator=(const UpdateGuard &) = delete;

    private:
        Table &m_table;
    };

    // TAB-separated text files in the Windows-1252 code page with CR LF line ends.
    // Only a regular file is read. A line that cannot be read gives no row and the load goes on.
    // Dates that the regional settings do not read, or would not have written so, make the load
    // look for the form the file was written in. The report, when given, tells what of the file
    // the load could not take exactly as it stands, the lines left out among it.
    void loadTextFile(const QString &fileName, TextFileReport *report = nullptr);
    // Saving writes the file as it builds it, a piece at a time, and replaces the old one only
    // once the whole new one is on the disk.
    void saveTextFile(const QString &fileName);
    // The stored rows as saveTextFile writes them, without moving the cursor: a pending insert
    // or edit stays pending and is not written.
    void saveStoredRows(const QString &fileName) const;
    // The same content as saveTextFile writes, built in memory.
    QByteArray textFileContent();
    // The stored rows as textFileContent writes them, without moving the cursor: a pending insert
    // or edit stays pending and is not part of it.
    QByteArray storedRowsContent() const;
    // Writes content built by textFileContent, with saveTextFile's errors.
    static void writeTextFile(const QString &fileName, const QByteArray &content);

    // Texts holding a TAB, CR or LF are written with these stand-ins, which no editor admits, so
    // a value never breaks a line of the file; reading maps them back.
    static constexpr char kTabStandIn = '\x1F';
    static constexpr char kLineFeedStandIn = '\x1E';
    static constexpr char kCarriageReturnStandIn = '\x1D';

private:
    // One load of a text file, step by step (TableTextFile.cpp).
    class TextLoader;

    struct PendingValue
    {
        bool null = true;
        qint64 number = 0;
        QByteArray text;
    };
    struct Column
    {
        std::vector<qint64> dates;
        std::vector<TextRef> texts;
    };

    QString prefixed(const QString &message) const;
    void requireOpen() const;
    void requireEditing() const;
    void beginPending(TableState state);
    void endPending();
    int placementFor(qint64 date) const;
    RowId newSlot();
    void reserveRows(size_t rows);
    void writePendingInto(RowId row);
    void indexInsert(RowId row);
    void indexRemove(RowId row);
    bool indexLess(RowId a, RowId b) const;
    void invalidateIndex();
    void buildIndex();
    void sortRows();
    void setCurrent(int position);
    void setState(TableState state);
    template <typename F> void notify(F &&call);
    QByteArray textOf(const TextRef &ref) const { return ref.toByteArray(); }
    QByteArray cutText(const QByteArray &value, int field) const;
    // Builds the content into 'out'; given a spill, hands it the content gathered so far at every
    // megabyte and at the end, and stops when it returns false.
    void buildContent(QByteArray &out, const std::function<bool(QByteArray &)> &spill = {}) const;
    void streamContent(const QString &fileName) const;
    static void throwWriteFailure(const QString &fileName, const AtomicWriteResult &result);

    QString m_name;
    std::vector<FieldDef> m_fields;
    int m_sortField = -1;
    int m_indexField = -1;
    std::function<void(Table &)> m_afterInsert;
    std::function<void(const Table &, const RowChange &)> m_changeHook;
    void tellChange(RowChange::Kind kind, int position) const;
    RegionalSettings m_settings;
    Clock *m_clock = nullptr;
    std::unique_ptr<DateTimeFormatter> m_formatter;

    TableState m_state = TableState::Closed;
    std::vector<Column> m_columns; // one per field, indexed by RowId
    RowId m_slotCount = 0;         // RowId + 1 is the row's creation number
    RowOrder m_order;
    // Built on the first search rather than at every load: most runs never search.
    RowOrder m_index;
    bool m_indexBuilt = false;
    TextArena m_arena;
    int m_current = -1;
    bool m_eof = true;
    quint64 m_generation = 1;

    std::vector<PendingValue> m_pending;
    RowId m_editing = kNoRow;
    bool m_pendingSet = false;

    std::vector<TableObserver *> m_observers;
    int m_disabled = 0;
    bool m_changedWhileDisabled = false;
};

class TextFileLineError : public Error
{
public:
    using Error::Error;
};

class TextFileOpenError : public Error
{
public:
    using Error::Error;
};

} // namespace pensilio::memdata
