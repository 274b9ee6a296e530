// SPDX-License-Identifier: GPL-3.0-or-later
// A random walk over the whole program: the real TProgram, offscreen, driven from a seed through
// the gestures a user makes (keys, clicks, dialog buttons), with a plain model of the memos kept
// beside it, and a filter of its own that it evaluates on the model's memos. After every step
// the table must equal the model, the focused row must be the table's current memo and a shown
// row, the grid must show exactly what the filter lets through (and its panel show while the
// filter holds a condition), a report must list exactly the table's memos in its order, and the
// HTML list exactly the grid's view. After a kill, between gestures or in the middle of one, the
// next start must find every memo confirmed before it. A failure names the seed and the
// shortest run of steps found that still fails.
//
// CTest walks a few fixed seeds. To walk further:
//   PENSILIO_WALK_SEED=<first seed> PENSILIO_WALK_STEPS=<steps a walk>
//   PENSILIO_WALK_SECONDS=<how long> tst_randomwalk
// (tools/randomwalk sets these). To walk a printed failure again:
//   PENSILIO_WALK_REPLAY="<its steps>" tst_randomwalk replay

#include "Children.h"
#include "ManualClock.h"
#include "RecordingDesktopShell.h"
#include "RecordingMessageBoxes.h"
#include "app/Program.h"
#include "platform/grid/filter/FilterTypes.h"
#include "platform/grid/filter/GridFilterController.h"
#include "platform/grid/filter/ui/CustomFilterDialog.h"
#include "platform/grid/filter/ui/FilterBuilderDialog.h"
#include "platform/grid/filter/ui/FilterDropDown.h"
#include "platform/grid/filter/ui/FilterPanel.h"
#include "platform/grid/filter/ui/GridFilterUi.h"
#include "platform/grid/model/GridViewModel.h"
#include "platform/grid/view/BandedGridView.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/layout/support_pagetext.h"
#include "platform/widgets/DateTimeEditor.h"
#include "platform/widgets/MemoEditor.h"
#include "platform/widgets/UpperCaseLineEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

using namespace pensilio;
using pensilio::testing::child;

namespace {

// "R&D": an ampersand, which menus, HTML and filter texts each treat in their own way.
const char *const kSubjects[] = {"ALFA", "BETA", "GAMMA", "DELTA", "R&D"};
// Every index into kSubjects is taken modulo this count, so it must equal the number of entries
// there. For example, n = 25 in insert picks (25 / 12) % 5 = 2, "GAMMA".
constexpr int kSubjectCount = 5;

// Each gesture the walk can make. Count is no gesture: stepsFor never picks it, and replay scans
// names only below it.
enum class Op
{
    Insert,
    Modify,
    DeleteKey,
    Cancella,
    MoveFocus,
    Sort,
    Group,
    ExpandCollapse,
    FilterDropDown,
    FilterCustom,
    ClearFilter,
    FilterBuilder,
    FilterHistory,
    FilterActive,
    Report,
    Html,
    Restart,
    Kill,
    Count
};

// The name a step prints and replay parses back. Names must stay distinct and use only lowercase
// letters and hyphens, since replay reads them with "[a-z-]+".
const char *opName(Op op)
{
    switch (op) {
    case Op::Insert:
        return "insert";
    case Op::Modify:
        return "modify";
    case Op::DeleteKey:
        return "delete-key";
    case Op::Cancella:
        return "cancella";
    case Op::MoveFocus:
        return "move-focus";
    case Op::Sort:
        return "sort";
    case Op::Group:
        return "group";
    case Op::ExpandCollapse:
        return "expand-collapse";
    case Op::FilterDropDown:
        return "filter-drop-down";
    case Op::FilterCustom:
        return "filter-custom";
    case Op::ClearFilter:
        return "clear-filter";
    case Op::FilterBuilder:
        return "filter-builder";
    case Op::FilterHistory:
        return "filter-history";
    case Op::FilterActive:
        return "filter-active";
    case Op::Report:
        return "report";
    case Op::Html:
        return "html";
    case Op::Restart:
        return "restart";
    case Op::Kill:
        return "kill";
    case Op::Count:
        break;
    }
    // Reached only for Count, which no step carries.
    return "?";
}

// One gesture; its numbers choose among what the program shows when the step runs, so any
// subsequence of a walk replays.
struct Step
{
    // a, b and c are raw 32-bit numbers that each gesture reduces by modulo to its own choices at
    // the moment it runs. The same numbers therefore still mean a valid gesture after earlier
    // steps are left out.
    Op op = Op::MoveFocus;
    quint32 a = 0, b = 0, c = 0;
    // Gives the form "insert(1,2,3)" that replay's pattern reads back; both must change together.
    QString text() const
    {
        return QStringLiteral("%1(%2,%3,%4)").arg(QLatin1String(opName(op))).arg(a).arg(b).arg(c);
    }
};

// A QRandomGenerator seeded with a fixed value is deterministic, so one seed always yields the
// same walk. Each step draws the op and then a, b and c, four draws in a fixed order.
std::vector<Step> stepsFor(quint32 seed, int count)
{
    QRandomGenerator random(seed);
    // Weights: browsing and changing memos most, restarts seldom.
    const std::pair<Op, int> weights[] = {
        {Op::Insert, 12},        {Op::Modify, 8},      {Op::DeleteKey, 5},
        {Op::Cancella, 6},       {Op::MoveFocus, 14},  {Op::Sort, 6},
        {Op::Group, 5},          {Op::ExpandCollapse, 8}, {Op::FilterDropDown, 6},
        {Op::FilterCustom, 3},   {Op::ClearFilter, 4}, {Op::FilterBuilder, 4},
        {Op::FilterHistory, 3},  {Op::FilterActive, 2}, {Op::Report, 3},
        {Op::Html, 3},           {Op::Restart, 1},     {Op::Kill, 2}};
    // The weights add up to 95.
    int total = 0;
    for (const auto &w : weights)
        total += w.second;
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        // Subtracts weights in list order until pick falls below one. For example, pick 22 goes 22
        // → 10 after Insert's 12, → 2 after Modify's 8, and 2 < 5 picks DeleteKey.
        int pick = int(random.bounded(total));
        Step step;
        for (const auto &[op, weight] : weights) {
            if (pick < weight) {
                step.op = op;
                break;
            }
            pick -= weight;
        }
        // Drawn for every step, whatever its op, so the sequence of draws, and with it the walk,
        // does not depend on which ops came up.
        step.a = random.generate();
        step.b = random.generate();
        step.c = random.generate();
        steps.push_back(step);
    }
    return steps;
}

// The model's memo holds only what the check compares, the date and the subject. The note is the
// key of the map holding it.
struct Memo
{
    WallDateTime when;
    QByteArray subject;
};

// "like": "%" any run of bytes, "_" one byte, the rest itself, letter case significant.
bool likeMatches(const char *pattern, const char *text)
{
    // A pattern that has run out matches only a text that has run out too.
    if (*pattern == '\0')
        return *text == '\0';
    // Tries '%' as zero bytes first, then as one more byte. For example, "%TA" against "BETA"
    // skips "BE" and then matches "TA" to the end.
    if (*pattern == '%')
        return likeMatches(pattern + 1, text) || (*text != '\0' && likeMatches(pattern, text + 1));
    // The text ended while the pattern still wants a byte. For example, "n_" against "n" fails
    // here.
    if (*text == '\0')
        return false;
    return (*pattern == '_' || *pattern == *text) && likeMatches(pattern + 1, text + 1);
}

// The model's own filter: conditions on the subject or the note joined by one operator, as the
// walk's gestures build it (the drop-down and the custom dialog replace the subject's condition,
// the builder adds conditions and sets the operator). Evaluated here, apart from the program.
struct ModelFilter
{
    // The memo field a condition tests.
    enum class Field
    {
        Subject,
        Note,
        When
    };
    // One condition as the walk builds it. value serves subject and note comparisons and the
    // printed text; when serves only the date.
    struct Condition
    {
        Field field = Field::Subject;
        grid::FilterOperator op = grid::FilterOperator::Equal;
        QByteArray value; // as typed; a date as the grid shows it
        WallDateTime when;
        // Compares all four members, so two date conditions are equal only if their formatted
        // value matches too. This is why filterInForce formats the date it reads the same way
        // planFor does.
        bool operator==(const Condition &) const = default;
    };
    // How the conditions join. It stays And until the builder or the history sets another.
    grid::FilterGroupOperator op = grid::FilterGroupOperator::And;
    std::vector<Condition> items;
    // A filter may hold conditions while switched off. passes then lets everything through, but
    // the panel still shows.
    bool active = false;

    // Ignores active, so a filter seen while on matches the same one chosen from the history.
    bool sameConditions(const ModelFilter &other) const
    {
        return op == other.op && items == other.items;
    }
    // The note is passed apart because Memo has no note; the walk's map keys memos by it.
    static bool holds(const Condition &c, const QByteArray &note, const Memo &memo)
    {
        // A date condition compares the memo's date. Like and NotLike return false here, and
        // planFor never builds them for the date.
        if (c.field == Field::When) {
            switch (c.op) {
            case grid::FilterOperator::Equal:
                return memo.when == c.when;
            case grid::FilterOperator::NotEqual:
                return memo.when != c.when;
            case grid::FilterOperator::Less:
                return memo.when < c.when;
            case grid::FilterOperator::Greater:
                return c.when < memo.when;
            default:
                return false;
            }
        }
        const QByteArray &text = c.field == Field::Subject ? memo.subject : note;
        // memcmp compares bytes as unsigned values up to the shorter length, so letter case
        // matters ("Z" < "a").
        const int order = std::memcmp(text.constData(), c.value.constData(),
                                      size_t(std::min(text.size(), c.value.size())));
        // A tie in the common part goes to the shorter text: "AB" gives -1 against "ABC". The bool
        // from the last comparison yields 1 or 0.
        const int cmp = order != 0 ? order : (text.size() < c.value.size() ? -1 : text.size() > c.value.size());
        switch (c.op) {
        case grid::FilterOperator::Equal:
            return cmp == 0;
        case grid::FilterOperator::NotEqual:
            return cmp != 0;
        case grid::FilterOperator::Less:
            return cmp < 0;
        case grid::FilterOperator::Greater:
            return cmp > 0;
        case grid::FilterOperator::Like:
            // QByteArray keeps a NUL byte after its data, which likeMatches takes as the end of
            // the text.
            return likeMatches(c.value.constData(), text.constData());
        case grid::FilterOperator::NotLike:
            return !likeMatches(c.value.constData(), text.constData());
        default:
            return false;
        }
    }
    // Whether the memo with this note is one the grid should show.
    bool passes(const QByteArray &note, const Memo &memo) const
    {
        // An empty or switched-off filter lets every memo through.
        if (!active || items.empty())
            return true;
        // All conditions are evaluated before the group operator chooses. With results true and
        // false, And gives false, Or true, NotAnd true and NotOr false.
        bool all = true, any = false;
        for (const Condition &c : items) {
            const bool r = holds(c, note, memo);
            all = all && r;
            any = any || r;
        }
        switch (op) {
        case grid::FilterGroupOperator::And:
            return all;
        case grid::FilterGroupOperator::Or:
            return any;
        case grid::FilterGroupOperator::NotAnd:
            return !all;
        case grid::FilterGroupOperator::NotOr:
            return !any;
        }
        // Reached only with a group operator outside the four cases above.
        return true;
    }
    // What the drop-down and the custom dialog do: the subject's conditions give way to one.
    void removeSubject()
    {
        // Conditions on the note or date stay.
        std::erase_if(items, [](const Condition &c) { return c.field == Field::Subject; });
    }
    // Keeps the group operator and the other fields' conditions. Choosing a value switches the
    // filter on, as the grid does.
    void replaceSubject(const QByteArray &value)
    {
        removeSubject();
        items.push_back({Field::Subject, grid::FilterOperator::Equal, value, {}});
        active = true;
    }
    // The custom dialog shows only an AND of items on distinct columns.
    bool fitsCustomDialog() const
    {
        // fitsCustomDialog decides, in filterByDropDown, which dialog "(Custom...)" must open.
        if (op != grid::FilterGroupOperator::And)
            return false;
        // A second condition on the same field, such as two subject conditions from the builder,
        // means the custom dialog cannot show the filter.
        std::set<Field> seen;
        for (const Condition &c : items)
            if (!seen.insert(c.field).second)
                return false;
        return true;
    }
    // Back to And, no conditions, switched off.
    void clear() { *this = ModelFilter(); }
    // Prints each condition as S, N or W for its field, the operator's number and the value,
    // joined by commas in brackets after the group operator's number. " off" follows when the
    // filter is switched off, and "-" stands for no conditions.
    QString text() const
    {
        if (items.empty())
            return QStringLiteral("-");
        QStringList parts;
        for (const Condition &c : items)
            parts << QStringLiteral("%1%2%3")
                         .arg(c.field == Field::Subject ? QStringLiteral("S")
                              : c.field == Field::Note  ? QStringLiteral("N")
                                                        : QStringLiteral("W"))
                         .arg(int(c.op))
                         .arg(QLatin1String(c.value));
        return QStringLiteral("%1(%2)%3")
            .arg(int(op))
            .arg(parts.join(QLatin1Char(',')))
            .arg(active ? QString() : QStringLiteral(" off"));
    }
};

// The program and the model of its memos, keyed by each memo's note, which the walk makes
// unique ("n17").
class Walk
{
public:
    // The clock is set to one fixed moment, so a walk replayed from the same steps sees the same
    // time.
    Walk()
    {
        m_clock.set(WallDateTime::fromParts(2025, 1, 1, 12));
        m_services.clock = &m_clock;
        m_services.boxes = &m_boxes;
        m_services.shell = &m_shell;
        m_services.title = QStringLiteral("Pensilio");
        m_services.executablePath = m_dir.filePath(QStringLiteral("pensilio"));
        start();
    }
    // A normal end: the program's objects go in reverse order and the memos are written.
    ~Walk() { m_program.reset(); }

    // Runs one step and checks the invariants; the empty text when all holds.
    QString run(const Step &step)
    {
        // A step starts with no recorded messages and no queued answers, so nothing left from an
        // earlier step counts against this one.
        m_boxes.log.clear();
        m_boxes.answers.clear();
        QString error = apply(step);
        // Lets queued work, such as deferred deletions and queued connections, run before the
        // state is checked.
        QCoreApplication::processEvents();
        if (error.isEmpty())
            error = check();
        return error;
    }

    // A line on where the walk stands, for tracing it (PENSILIO_WALK_TRACE).
    QString state()
    {
        // Reports counts and the filter only and changes nothing, so tracing does not alter the
        // walk.
        return QStringLiteral("%1 memos, %2 rows, focus %3, filter %4, grouped %5")
            .arg(table().recordCount())
            .arg(view().rowCount())
            .arg(view().focusedRow())
            .arg(m_filter.text())
            .arg(view().groupColumn() >= 0);
    }

private:
    // The filter UI's modal runner is installed anew on each program, since restart and kill build
    // a new TProgram. Clearing the seen filters makes any filter the history offers after a start
    // count as one never in force.
    void start()
    {
        m_program = std::make_unique<TProgram>(m_services);
        m_program->show();
        m_program->FFMAIN.cxGrid1FilterUi->setModalRunner(
            [this](QDialog &dialog) { return runFilterDialog(dialog); });
        QCoreApplication::processEvents();
        m_filter.clear();
        m_seenFilters.clear();
    }

    memdata::Table &table() { return m_program->DM1.ScadData; }
    TDM1 &dm() { return m_program->DM1; }
    // The grid's rows as the view model orders, groups and filters them.
    grid::GridViewModel &view() { return *m_program->FFMAIN.cxGrid1DBTableView1; }
    grid::BandedGridView &gridWidget() { return *m_program->FFMAIN.cxGrid1; }

    // A memo's note, the key the model uses to find it.
    QByteArray noteOf(memdata::RowId row) { return table().text(row, dm().ScadDatanote).toByteArray(); }
    QByteArray subjectOf(memdata::RowId row)
    {
        return table().text(row, dm().ScadDataOggetto).toByteArray();
    }

    // n % 4 picks day 1 to 4 and (n / 4) % 3 picks hour 8 to 10, twelve values in all. For
    // example, n = 7 gives 4 January at 9.
    static WallDateTime dateFor(quint32 n)
    {
        // Few distinct values, so that ties are common.
        return WallDateTime::fromParts(2025, 1, 1 + int(n % 4), 8 + int((n / 4) % 3));
    }

    // The memo a command on the focused row acts on, by its note; empty when there is none the
    // user could see. A collapsed group's row stands for the table's current memo, which must lie
    // in that group.
    QByteArray actedOn(QString &error)
    {
        // With nothing focused, or an empty table, no command acts on anything.
        const int focus = view().focusedRow();
        if (focus < 0 || table().recordCount() == 0)
            return {};
        // A focused data row acts on its own memo.
        const grid::GridRow row = view().rowAt(focus);
        if (row.kind == grid::RowKind::Data)
            return noteOf(row.row);
        // A focused group row acts on the table's current memo. Grouping is only by subject (see
        // group), so that memo's subject must equal the group's text.
        if (row.kind == grid::RowKind::Group) {
            const memdata::RowId current = table().currentRow();
            if (current == memdata::kNoRow) {
                error = QStringLiteral("a group row is focused with no current memo");
                return {};
            }
            if (subjectOf(current) != view().groupValueText(focus)) {
                error = QStringLiteral("the current memo %1 lies outside the focused group %2")
                            .arg(QLatin1String(noteOf(current)),
                                 QLatin1String(view().groupValueText(focus)));
                return {};
            }
            return noteOf(current);
        }
        // Any other kind of row, a group footer, must never hold the focus.
        error = QStringLiteral("a group footer holds the focus");
        return {};
    }

    // The focused row, if it shows 'note', is in sight and current.
    QString inSight(const QByteArray &note)
    {
        // Used from inside a dialog or a question, to prove the program acts on the memo the user
        // sees focused.
        const int focus = view().focusedRow();
        if (focus < 0)
            return QStringLiteral("nothing focused while acting on %1").arg(QLatin1String(note));
        const grid::GridRow row = view().rowAt(focus);
        if (row.kind != grid::RowKind::Data || noteOf(row.row) != note)
            return QStringLiteral("acting on %1 while its row is not the focused one")
                .arg(QLatin1String(note));
        if (table().currentRow() != row.row)
            return QStringLiteral("the focused row is not the current memo");
        return {};
    }

    // Select-all followed by Delete empties the field first, so the new text replaces the old one
    // instead of joining it.
    void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Routes a step to its gesture. Each gesture returns an error text, or empty when all went as
    // the model expects.
    QString apply(const Step &s)
    {
        switch (s.op) {
        case Op::Insert:
            return insert(s);
        case Op::Modify:
            return modify(s);
        case Op::DeleteKey:
            return deleteByKey();
        case Op::Cancella:
            return cancella(s);
        case Op::MoveFocus:
            return moveFocus(s);
        case Op::Sort:
            return sort(s);
        case Op::Group:
            return group();
        case Op::ExpandCollapse:
            return expandCollapse(s);
        case Op::FilterDropDown:
            return filterByDropDown(s, false);
        case Op::FilterCustom:
            return filterByDropDown(s, true);
        case Op::ClearFilter:
            return clearFilter(s);
        case Op::FilterBuilder:
            return filterBuilder(s);
        case Op::FilterHistory:
            return filterHistory(s);
        case Op::FilterActive:
            return filterActive(s);
        case Op::Report:
            return report(s);
        case Op::Html:
            return html();
        case Op::Restart:
            return restart();
        case Op::Kill:
            return kill(s);
        case Op::Count:
            break;
        }
        return {};
    }

    // Enters one to three memos in one opening of the dialog, each confirmed with Inserisci, then
    // leaves with Esci.
    QString insert(const Step &s)
    {
        // For example, a = 4 gives 4 % 3 + 1 = 2 memos.
        const int count = 1 + int(s.a % 3);
        QString error;
        bool opened = false;
        // The runner replaces the dialog's modal loop and drives it inline. It runs inside the
        // click on the main window's Inserisci below.
        m_program->FMFSCAD.setModalRunner([&](QDialog &dialog) {
            opened = true;
            dialog.show();
            TFMFSCAD &d = m_program->FMFSCAD;
            for (int i = 0; i < count; ++i) {
                // Gives each memo of the run its own number. For b = 100: 100, then 50 + 1 = 51,
                // then 33 + 2 = 35. Memo 100 gets day 1, hour 8 + 25 % 3 = 9 and subject (100 /
                // 12) % 5 = 3, "DELTA".
                const quint32 n = s.b / (i + 1) + quint32(i);
                Memo memo{dateFor(n), QByteArray(kSubjects[(n / 12) % kSubjectCount])};
                // m_lastId only grows, through restarts and kills too, so every note is unique in
                // the walk.
                const QByteArray note = "n" + QByteArray::number(++m_lastId);
                typeInto(d.cxDateEdit1, d.cxDateEdit1->textFor(memo.when));
                typeInto(d.EDITOggetto, QString::fromLatin1(memo.subject));
                d.MENote->setFocus();
                d.MENote->selectAll();
                QTest::keyClicks(d.MENote, QString::fromLatin1(note));
                // A kill here leaves this memo typed but not confirmed. The next start must not
                // hold it, and must hold every memo before it.
                if (m_killAt == KillAt::Insert && i == m_killInsertAt)
                    killHere(); // this memo typed, the ones before it confirmed
                QTest::mouseClick(d.BBInserisci, Qt::LeftButton);
                // Any message box on confirming is a failure, and the memo stays out of the model.
                if (!m_boxes.log.isEmpty()) {
                    error = QStringLiteral("inserting: ") + m_boxes.log.join(QLatin1Char('|'));
                    break;
                }
                // The model takes the memo only after a confirm that raised no message.
                m_memos[note] = memo;
            }
            QTest::mouseClick(d.BBEsci, Qt::LeftButton);
            return dialog.result();
        });
        // If no dialog opens, the runner never runs and opened stays false.
        QTest::mouseClick(m_program->FFMAIN.BBInserisci, Qt::LeftButton);
        if (!opened)
            return QStringLiteral("Inserisci opened no dialog");
        return error;
    }

    QString modify(const Step &s)
    {
        QString error;
        // Picked before the click: which memo Modifica must open on, or empty if none is in sight.
        const QByteArray target = actedOn(error);
        if (!error.isEmpty())
            return error;
        bool opened = false;
        // An even a changes the date as well as the subject; an odd a changes the subject only.
        const bool moveDate = s.a % 2 == 0;
        const Memo changed{dateFor(s.b), QByteArray(kSubjects[s.c % kSubjectCount])};
        m_program->FMFSCAD.setModalRunner([&](QDialog &dialog) {
            opened = true;
            dialog.show();
            // Checks, while the dialog is up, that the program is acting on the memo the walk
            // expected.
            error = inSight(target);
            TFMFSCAD &d = m_program->FMFSCAD;
            // A memo not in sight is left unchanged, and the dialog is closed with Esci.
            if (!error.isEmpty()) {
                QTest::mouseClick(d.BBEsci, Qt::LeftButton);
                return dialog.result();
            }
            if (moveDate)
                typeInto(d.cxDateEdit1, d.cxDateEdit1->textFor(changed.when));
            typeInto(d.EDITOggetto, QString::fromLatin1(changed.subject));
            // A kill here leaves the change typed but not confirmed, so the next start must find
            // the memo as it was.
            if (m_killAt == KillAt::Modify)
                killHere(); // the change typed, not confirmed
            QTest::mouseClick(d.BBInserisci, Qt::LeftButton);
            // Any message on confirming is a failure, and the model keeps the old values.
            if (!m_boxes.log.isEmpty())
                error = QStringLiteral("modifying: ") + m_boxes.log.join(QLatin1Char('|'));
            // Closes the dialog with Esci if confirming left it open, so the runner returns.
            if (dialog.isVisible())
                QTest::mouseClick(d.BBEsci, Qt::LeftButton);
            return dialog.result();
        });
        QTest::mouseClick(m_program->FFMAIN.BBModifica, Qt::LeftButton);
        // With no memo in sight the dialog must not open at all.
        if (target.isEmpty())
            return opened ? QStringLiteral("Modifica opened on no memo in sight") : QString();
        if (!opened)
            return QStringLiteral("Modifica did not open on %1").arg(QLatin1String(target));
        // The model follows only a change that was confirmed without a message.
        if (error.isEmpty()) {
            Memo &memo = m_memos[target];
            if (moveDate)
                memo.when = changed.when;
            memo.subject = changed.subject;
        }
        return error;
    }

    // The Delete key on the grid removes the focused memo without any question, so any message
    // counts as a failure. With a group row or nothing focused, the model keeps every memo, and
    // the check fails if the key removed one.
    QString deleteByKey()
    {
        const int focus = view().focusedRow();
        QByteArray target;
        if (focus >= 0 && view().rowAt(focus).kind == grid::RowKind::Data)
            target = noteOf(view().rowAt(focus).row);
        gridWidget().setFocus();
        QTest::keyClick(&gridWidget(), Qt::Key_Delete);
        if (!target.isEmpty())
            m_memos.erase(target);
        return m_boxes.log.isEmpty() ? QString()
                                     : QStringLiteral("Delete asked: ") + m_boxes.log.join(QLatin1Char('|'));
    }

    QString cancella(const Step &s)
    {
        QString error;
        QByteArray target = actedOn(error);
        if (!error.isEmpty())
            return error;
        // Answers yes unless a % 3 == 0: for example, a = 3 says no and a = 4 says yes.
        const bool yes = s.a % 3 != 0;
        m_boxes.answers.push_back(yes);
        // Runs while the question is up, after the program has chosen the memo and before the
        // answer.
        m_boxes.onAsk = [&] {
            error = inSight(target);
            if (m_killAt == KillAt::Ask)
                killHere(); // the question open
        };
        QTest::mouseClick(m_program->FFMAIN.BBCancella, Qt::LeftButton);
        m_boxes.onAsk = nullptr;
        if (!error.isEmpty())
            return error;
        // With no memo in sight Cancella must not ask.
        if (target.isEmpty())
            return m_boxes.log.isEmpty() ? QString()
                                         : QStringLiteral("Cancella asked with no memo in sight");
        // One question per Cancella, whatever the answer.
        if (m_boxes.log.size() != 1)
            return QStringLiteral("Cancella asked %1 times").arg(m_boxes.log.size());
        // The model drops the memo only on yes.
        if (yes)
            m_memos.erase(target);
        return {};
    }

    QString moveFocus(const Step &s)
    {
        static const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up,       Qt::Key_PageDown,
                                       Qt::Key_Home, Qt::Key_End,      Qt::Key_PageUp};
        gridWidget().setFocus();
        // a % 6 picks the key and b % 4 + 1 the number of presses, so a = 7, b = 5 presses Up
        // twice.
        const Qt::Key key = keys[s.a % 6];
        const int times = 1 + int(s.b % 4);
        for (int i = 0; i < times; ++i)
            QTest::keyClick(&gridWidget(), key,
                            key == Qt::Key_Home || key == Qt::Key_End ? Qt::ControlModifier
                                                                      : Qt::NoModifier);
        return {};
    }

    // Puts the keyboard on the header item of 'column'; false when it is not there.
    bool onHeader(int column)
    {
        gridWidget().setFocus();
        QTest::keyClick(&gridWidget(), Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(&gridWidget(), Qt::Key_Home);
        for (int i = 0; i < 8 && gridWidget().headerFocusColumn() != column; ++i)
            QTest::keyClick(&gridWidget(), Qt::Key_Right);
        return gridWidget().headerFocusColumn() == column;
    }
    // Ctrl+Down returns from the header to the rows. Without it, later keys such as Delete or Down
    // would act on the header.
    void backToRows()
    {
        if (gridWidget().headerFocusColumn() >= 0)
            QTest::keyClick(&gridWidget(), Qt::Key_Down, Qt::ControlModifier);
    }
    // The grid's column index for a field name, as the filter conditions also use.
    int column(const char *field) { return view().columns().findColumn(QString::fromLatin1(field)); }

    // Space on a header item sorts by that column; the modifier chosen changes how it sorts.
    QString sort(const Step &s)
    {
        const char *const fields[] = {"DataOra", "Oggetto", "Note"};
        const int c = column(fields[s.a % 3]);
        // The grouped column is skipped, since its header item is then the group box's button.
        if (c == view().groupColumn())
            return {};
        if (!onHeader(c))
            return QStringLiteral("the header of %1 takes no keyboard focus")
                .arg(QLatin1String(fields[s.a % 3]));
        // Plain Space is listed twice, so half the sorts use it.
        const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                                              Qt::ControlModifier};
        QTest::keyClick(&gridWidget(), Qt::Key_Space, mods[s.b % 4]);
        backToRows();
        return {};
    }

    // Ctrl+G on the subject's header item groups by the subject. It is the only column the walk
    // groups by, which actedOn and check rely on.
    QString group()
    {
        const int subject = column("Oggetto");
        if (!onHeader(subject))
            return QStringLiteral("the subject's header takes no keyboard focus");
        QTest::keyClick(&gridWidget(), Qt::Key_G, Qt::ControlModifier);
        backToRows();
        return {};
    }

    // a % 5 picks a key that opens or closes groups, or a group row's level.
    QString expandCollapse(const Step &s)
    {
        static const Qt::Key keys[] = {Qt::Key_Right, Qt::Key_Left, Qt::Key_Plus, Qt::Key_Minus,
                                       Qt::Key_Asterisk};
        gridWidget().setFocus();
        QTest::keyClick(&gridWidget(), keys[s.a % 5]);
        return {};
    }

    // Every modal dialog the filter UI opens comes here instead of running its own loop.
    int runFilterDialog(QDialog &dialog)
    {
        // The builder follows the plan of a running filterBuilder step. Opened any other way, by
        // "(Custom...)", it is cancelled, so the filter stays as it was.
        if (auto *builder = qobject_cast<grid::FilterBuilderDialog *>(&dialog)) {
            m_builderOpened = true;
            dialog.show();
            if (m_builderPlan)
                return runBuilder(*builder, *m_builderPlan);
            QTest::mouseClick(child<QPushButton>(builder, "cancel"), Qt::LeftButton);
            return dialog.result();
        }
        auto *custom = qobject_cast<grid::CustomFilterDialog *>(&dialog);
        // Anything that is neither dialog, or a custom dialog with no value planned, is rejected
        // untouched.
        if (!custom || m_customValue.isEmpty())
            return int(QDialog::Rejected);
        m_customDialogOpened = true;
        auto *op = child<QComboBox>(custom, "operator1");
        // Selects Equal by the operator's number stored as item data, whatever the entry's text.
        op->setCurrentIndex(op->findData(int(grid::FilterOperator::Equal)));
        auto *value = child<QLineEdit>(custom, "value1");
        value->setFocus();
        value->selectAll();
        QTest::keyClicks(value, QString::fromLatin1(m_customValue));
        // OK is found by its text among the dialog's buttons.
        for (QPushButton *button : custom->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("OK"))
                button->click();
        return dialog.result();
    }

    // Alt+Down on the subject's header item opens its value list. A value line replaces the
    // subject condition; "(All)" removes it; "(Custom...)" opens the custom dialog, or the builder
    // when the filter does not fit that dialog.
    QString filterByDropDown(const Step &s, bool custom)
    {
        const int subject = column("Oggetto");
        // The existing comment explains the empty return; the filter then stays as it was.
        if (!onHeader(subject))
            return {}; // grouped by the subject: its header is the group box's button
        QTest::keyClick(&gridWidget(), Qt::Key_Down, Qt::AltModifier);
        grid::FilterDropDown *dropDown = nullptr;
        // Takes the last visible drop-down, if there is one.
        for (grid::FilterDropDown *open : m_program->FFMAIN.findChildren<grid::FilterDropDown *>())
            if (open->isVisible())
                dropDown = open;
        if (!dropDown) {
            backToRows();
            // Grouped by the subject, its header item is the group box's button.
            return view().groupColumn() == subject ? QString()
                                                   : QStringLiteral("Alt+Down opened no drop-down");
        }
        QListView *list = child<QListView>(dropDown, "list");
        QModelIndex line;
        QByteArray chosen;
        QStringList values;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            values << list->model()->index(r, 0).data().toString();
        // The custom path takes the "(Custom" line and plans the subject the dialog will type, b %
        // 5 into kSubjects.
        if (custom) {
            for (int r = 0; r < values.size(); ++r)
                if (values[r].startsWith(QLatin1String("(Custom")))
                    line = list->model()->index(r, 0);
            chosen = kSubjects[s.b % kSubjectCount];
            m_customValue = chosen;
        } else {
            QList<int> subjects;
            for (int r = 0; r < values.size(); ++r)
                for (const char *known : kSubjects)
                    if (values[r] == QLatin1String(known))
                        subjects << r;
            // b % 5 == 0 picks "(All)". Otherwise b picks among the list's lines that name a known
            // subject, so a subject no memo holds is never chosen.
            if (s.b % 5 == 0) { // "(All)"
                for (int r = 0; r < values.size(); ++r)
                    if (values[r].startsWith(QLatin1String("(All")))
                        line = list->model()->index(r, 0);
            } else if (!subjects.isEmpty()) {
                const int r = subjects[int(s.b % quint32(subjects.size()))];
                line = list->model()->index(r, 0);
                chosen = values[r].toLatin1();
            }
        }
        // Nothing to choose, such as an empty list: the drop-down is closed with Escape and the
        // filter stays.
        if (!line.isValid()) {
            QTest::keyClick(list, Qt::Key_Escape);
            backToRows();
            return {};
        }
        // Read before the choice changes the filter, since the dialog chosen depends on the filter
        // in force.
        const bool fits = m_filter.fitsCustomDialog();
        m_customDialogOpened = m_builderOpened = false;
        list->setCurrentIndex(line);
        // Return applies the line. A dialog it opens runs inside this call through
        // runFilterDialog.
        QTest::keyClick(list, Qt::Key_Return);
        // Cleared so that no later custom dialog types a stale value.
        m_customValue.clear();
        QCoreApplication::processEvents();
        if (custom) {
            // The custom dialog when it can show the filter, the builder in its place otherwise.
            if (m_customDialogOpened == m_builderOpened)
                return QStringLiteral("Custom opened %1")
                    .arg(m_builderOpened ? QStringLiteral("two dialogs") : QStringLiteral("none"));
            // The custom dialog only when the filter fits it, and the builder otherwise.
            if (fits != m_customDialogOpened)
                return QStringLiteral("Custom opened the %1 on the filter %2")
                    .arg(m_builderOpened ? QStringLiteral("builder") : QStringLiteral("custom dialog"),
                         m_filter.text());
            // The builder opened here is cancelled, so only the custom dialog changes the model.
            if (m_customDialogOpened)
                m_filter.replaceSubject(chosen);
        } else if (chosen.isEmpty()) {
            m_filter.removeSubject(); // "(All)"
        } else {
            m_filter.replaceSubject(chosen);
        }
        // The keyboard must stay on the header item the drop-down was opened from.
        if (gridWidget().headerFocusColumn() != subject)
            return QStringLiteral("the keyboard left the header the drop-down was opened from");
        backToRows();
        return {};
    }

    // A control under the rows pressed as a user does: clicked, or reached with Tab from the
    // grid and pressed with Space.
    // 'arm' runs just before the press, for what must happen while a menu it opens is up.
    QString press(QWidget *control, bool keyboard, const std::function<void()> &arm = {})
    {
        // On a click, arm runs just before it.
        if (!keyboard) {
            if (arm)
                arm();
            QTest::mouseClick(control, Qt::LeftButton);
            return {};
        }
        // The keyboard goes to the active window: the main window, as after a click on it.
        // (A closed dialog may stay the active window offscreen, where no window manager
        // hands the activation back.)
        m_program->FFMAIN.activateWindow();
        // Waits until the main window is active, since key events go to the active window.
        if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == &m_program->FFMAIN; }))
            return QStringLiteral("the main window does not become active");
        gridWidget().setFocus();
        QStringList visited;
        // At most eight Tabs. The names of the widgets passed on the way go into the error, to
        // show where the tab order goes.
        for (int i = 0; i < 8 && QApplication::focusWidget() != control; ++i) {
            QWidget *from = QApplication::focusWidget() ? QApplication::focusWidget() : &gridWidget();
            visited << (from->objectName().isEmpty() ? QString::fromLatin1(from->metaObject()->className()) : from->objectName());
            QTest::keyClick(from, Qt::Key_Tab);
        }
        if (QApplication::focusWidget() != control)
            return QStringLiteral("Tab from the grid never reaches \"%1\" (%2)")
                .arg(control->accessibleName().isEmpty() ? control->objectName()
                                                         : control->accessibleName(), visited.join(QLatin1Char(',')));
        // arm runs just before the Space press.
        if (arm)
            arm();
        QTest::keyClick(control, Qt::Key_Space);
        return {};
    }

    // The remove button on the filter panel empties the filter.
    QString clearFilter(const Step &s)
    {
        grid::FilterPanel *panel = m_program->FFMAIN.cxGrid1FilterUi->panel(&gridWidget());
        QToolButton *remove = panel->removeButton();
        // A hidden panel is correct only when the model's filter holds no condition.
        if (!panel->isVisible() || !remove->isVisible())
            return m_filter.items.empty() ? QString() : QStringLiteral("a filter is on but its panel is hidden");
        // c % 2 picks the keyboard or the mouse.
        const QString error = press(remove, s.c % 2);
        if (!error.isEmpty())
            return error;
        m_filter.clear();
        return {};
    }

    // Picks the entry whose data is 'data' with the arrow keys, as a user does on a closed list;
    // 'combo' gives the list anew, since a builder row may be rebuilt under each key.
    static bool chooseByKeys(const std::function<QComboBox *()> &combo, int data)
    {
        for (int i = 0; i < 64; ++i) {
            QComboBox *box = combo();
            if (!box)
                return false;
            const int wanted = box->findData(data);
            if (wanted < 0)
                return false;
            if (box->currentIndex() == wanted)
                return true;
            box->setFocus();
            // One step toward the wanted entry. The box is asked for again each time, since a key
            // may rebuild the row.
            QTest::keyClick(box, wanted > box->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        }
        return false;
    }

    // What one builder run must do. runBuilder fills in error, and may change added when the date
    // column is not offered.
    struct BuilderPlan
    {
        grid::FilterGroupOperator op = grid::FilterGroupOperator::And;
        std::vector<ModelFilter::Condition> added;
        int finish = 0; // 0, 1: OK; 2: Return in the last value; 3: Cancel; 4: Apply, Cancel;
                        // 5: Apply, Escape
        QString error;
    };

    // Builds the plan from a step alone, so a replayed step builds the same conditions.
    BuilderPlan planFor(const Step &s)
    {
        using O = grid::FilterOperator;
        using G = grid::FilterGroupOperator;
        BuilderPlan plan;
        // And appears three times and Or twice, so a % 7 picks And three times in seven.
        const G ops[] = {G::And, G::And, G::And, G::Or, G::Or, G::NotAnd, G::NotOr};
        plan.op = ops[s.a % 7];
        // A separate generator seeded from b makes the conditions depend only on this step.
        QRandomGenerator random(s.b);
        // One or two conditions by (a / 7) % 2: a = 7 gives two and a = 14 gives one.
        const int count = 1 + int((s.a / 7) % 2);
        for (int i = 0; i < count; ++i) {
            ModelFilter::Condition c;
            const O conditionOps[] = {O::Equal, O::NotEqual, O::Less, O::Greater, O::Like, O::NotLike};
            c.op = conditionOps[random.bounded(6)];
            const bool like = c.op == O::Like || c.op == O::NotLike;
            // Field 0 is the date unless the operator is Like or NotLike, 1 is the note, and
            // anything else the subject.
            const quint32 field = random.bounded(4);
            if (field == 0 && !like) {
                c.field = ModelFilter::Field::When;
                c.when = dateFor(random.bounded(12));
                // The value is formatted as the table shows the date, as filterInForce formats it
                // on reading back, so the two compare equal.
                c.value = table().dateTimeFormatter().toString(c.when).toLatin1();
            } else if (field == 1) {
                c.field = ModelFilter::Field::Note;
                static const char *const patterns[] = {"n1%", "%2", "n_", "%3%"};
                // An equal-style note value "n" plus 1 to m_lastId + 1 may name a memo not made
                // yet.
                c.value = like ? QByteArray(patterns[random.bounded(4)])
                               : "n" + QByteArray::number(1 + random.bounded(m_lastId + 1));
            } else {
                static const char *const patterns[] = {"%L%", "G%", "%TA", "_E%"};
                c.value = like ? QByteArray(patterns[random.bounded(4)])
                               : QByteArray(kSubjects[random.bounded(kSubjectCount)]);
            }
            plan.added.push_back(c);
        }
        // finish = c % 6, as listed in BuilderPlan.
        plan.finish = int(s.c % 6);
        return plan;
    }

    // Fills the builder as a user does: the group operator with the arrow keys, then each planned
    // condition on a new row. It then leaves as the plan says and records in plan.error anything
    // that went otherwise.
    int runBuilder(grid::FilterBuilderDialog &dialog, BuilderPlan &plan)
    {
        auto *tree = child<QTreeWidget>(&dialog, "tree");
        QTreeWidgetItem *root = tree->topLevelItem(0);
        // The builder starts from the filter in force.
        if (root->childCount() != int(m_filter.items.size()))
            plan.error = QStringLiteral("the builder opened with %1 rows on the filter %2")
                             .arg(root->childCount())
                             .arg(m_filter.text());
        // rowWidget(false) is the top item's own widget, where the group operator sits;
        // rowWidget(true) is the last condition row's widget, or null when there is none.
        const auto rowWidget = [tree](bool last) -> QWidget * {
            QTreeWidgetItem *top = tree->topLevelItem(0);
            if (!last)
                return tree->itemWidget(top, 0);
            return top->childCount() ? tree->itemWidget(top->child(top->childCount() - 1), 0)
                                     : nullptr;
        };
        const auto find = [rowWidget](bool last, const char *name) {
            QWidget *row = rowWidget(last);
            return row ? row->findChild<QComboBox *>(QLatin1String(name)) : nullptr;
        };
        if (!chooseByKeys([&] { return find(false, "groupOperator"); }, int(plan.op)))
            plan.error = QStringLiteral("the builder offers no group operator %1").arg(int(plan.op));
        QLineEdit *lastValue = nullptr;
        // Each condition is added with the addCondition button on the last top-level item and then
        // filled in.
        for (ModelFilter::Condition &c : plan.added) {
            QWidget *addLine = tree->itemWidget(tree->topLevelItem(tree->topLevelItemCount() - 1), 0);
            QTest::mouseClick(addLine->findChild<QPushButton *>(QStringLiteral("addCondition")),
                              Qt::LeftButton);
            const int wanted = column(c.field == ModelFilter::Field::Subject ? "Oggetto"
                                      : c.field == ModelFilter::Field::Note  ? "Note"
                                                                             : "DataOra");
            // When the column is not offered, the condition becomes a subject condition. The
            // subject is picked by the old value's length: a value of three bytes gives
            // kSubjects[3], "DELTA", and a like condition then ends in its last two bytes, "%TA".
            if (!chooseByKeys([&] { return find(true, "column"); }, wanted)) {
                // A column the builder does not offer (the date is not filtered in this grid):
                // the subject instead.
                c.field = ModelFilter::Field::Subject;
                c.when = WallDateTime();
                c.value = kSubjects[c.value.size() % kSubjectCount];
                if (c.op == grid::FilterOperator::Like || c.op == grid::FilterOperator::NotLike)
                    c.value = "%" + c.value.right(2);
                if (!chooseByKeys([&] { return find(true, "column"); }, column("Oggetto")))
                    plan.error = QStringLiteral("the builder offers no subject column");
            }
            // Chosen after the column, since the operators offered may depend on the column.
            if (!chooseByKeys([&] { return find(true, "operator"); }, int(c.op)))
                plan.error = QStringLiteral("the builder offers no operator %1").arg(int(c.op));
            QWidget *row = rowWidget(true);
            lastValue = row ? row->findChild<QLineEdit *>(QStringLiteral("value")) : nullptr;
            if (!lastValue) {
                plan.error = QStringLiteral("a new condition has no value field");
                break;
            }
            // Types the value into the newest row. lastValue stays on the last row for the Return
            // and Escape ways out.
            typeInto(lastValue, QString::fromLatin1(c.value));
        }
        // After any error the dialog is cancelled, so the filter in force stays as it was.
        if (!plan.error.isEmpty()) {
            QTest::mouseClick(child<QPushButton>(&dialog, "cancel"), Qt::LeftButton);
            return dialog.result();
        }
        // 0 and 1 press OK; 2 presses Return in the last value; 3 cancels. 4 and 5 apply first,
        // then cancel or press Escape, so the applied conditions stay in force.
        switch (plan.finish) {
        case 0:
        case 1:
            QTest::mouseClick(child<QPushButton>(&dialog, "ok"), Qt::LeftButton);
            break;
        case 2:
            QTest::keyClick(lastValue, Qt::Key_Return);
            break;
        case 3:
            QTest::mouseClick(child<QPushButton>(&dialog, "cancel"), Qt::LeftButton);
            break;
        case 4:
            QTest::mouseClick(child<QPushButton>(&dialog, "apply"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(&dialog, "cancel"), Qt::LeftButton);
            break;
        default:
            QTest::mouseClick(child<QPushButton>(&dialog, "apply"), Qt::LeftButton);
            QTest::keyClick(lastValue, Qt::Key_Escape);
            break;
        }
        // Every way out must close the dialog. If it stays, the messages shown go into the error
        // and Cancel closes it.
        if (dialog.isVisible()) {
            plan.error = QStringLiteral("the builder stayed open after its button: ") +
                         m_boxes.log.join(QLatin1Char('|'));
            QTest::mouseClick(child<QPushButton>(&dialog, "cancel"), Qt::LeftButton);
        }
        return dialog.result();
    }

    // "Customize..." on the filter panel: the builder adds conditions to the filter in force and
    // may change how they join.
    QString filterBuilder(const Step &s)
    {
        grid::FilterPanel *panel = m_program->FFMAIN.cxGrid1FilterUi->panel(&gridWidget());
        if (!panel->isVisible() || !panel->customizeButton()->isVisible())
            return {};
        // The plan lives on this stack frame, and m_builderPlan points to it only while press
        // runs.
        BuilderPlan plan = planFor(s);
        m_builderPlan = &plan;
        m_builderOpened = false;
        // (a / 14) % 2 picks the keyboard or the mouse.
        const QString error = press(panel->customizeButton(), (s.a / 14) % 2);
        m_builderPlan = nullptr;
        if (!error.isEmpty())
            return error;
        if (!m_builderOpened)
            return QStringLiteral("Customize opened no builder");
        if (!plan.error.isEmpty())
            return plan.error;
        // Cancel leaves the model as it was. Every other finish, including Apply followed by
        // Cancel or Escape, puts the added conditions in force and switched on.
        if (plan.finish == 3)
            return {};
        m_filter.op = plan.op;
        m_filter.items.insert(m_filter.items.end(), plan.added.begin(), plan.added.end());
        m_filter.active = true;
        return {};
    }

    // The filter in force read back as the walk's own kind of filter; nullopt when it holds
    // what the walk never builds.
    std::optional<ModelFilter> filterInForce()
    {
        const grid::GridFilterController *controller = m_program->FFMAIN.cxGrid1FilterUi->controller();
        const grid::FilterNode &root = controller->criteria().root();
        ModelFilter read;
        read.op = root.groupOperator();
        read.active = controller->criteria().isActive();
        for (const grid::FilterNode &item : root.children()) {
            // Nested groups and conditions with several values are never built by the walk.
            if (item.isGroup() || item.condition().values.size() != 1)
                return std::nullopt;
            const grid::FilterCondition &c = item.condition();
            ModelFilter::Condition condition;
            if (c.column == column("Oggetto"))
                condition.field = ModelFilter::Field::Subject;
            else if (c.column == column("Note"))
                condition.field = ModelFilter::Field::Note;
            else if (c.column == column("DataOra"))
                condition.field = ModelFilter::Field::When;
            else
                return std::nullopt;
            condition.op = c.op;
            condition.value = c.values.front().textBytes();
            // The date is re-formatted as planFor formats it, so Condition's equality compares
            // like with like.
            if (condition.field == ModelFilter::Field::When) {
                condition.when = c.values.front().dateTimeValue();
                condition.value = table().dateTimeFormatter().toString(condition.when).toLatin1();
            }
            read.items.push_back(condition);
        }
        return read;
    }

    // The history under the filter panel's arrow: an earlier filter chosen with the mouse.
    QString filterHistory(const Step &s)
    {
        grid::FilterPanel *panel = m_program->FFMAIN.cxGrid1FilterUi->panel(&gridWidget());
        QToolButton *button = panel->historyButton();
        if (!panel->isVisible() || !button->isVisible())
            return {};
        auto *menu = child<QMenu>(panel, "historyMenu");
        const QList<QAction *> actions = menu->actions();
        if (actions.isEmpty())
            return QStringLiteral("the history's arrow shows with no filter to offer");
        // a picks the entry among those the menu holds now.
        QAction *pick = actions[int(s.a % quint32(actions.size()))];
        // Menus write a literal ampersand as "&&", so "R&D" shows as "R&&D" and is turned back
        // before the entry is looked up in m_seenFilters.
        const QString pickText = pick->text(); // the entries go once one is chosen
        // A long entry shows its ends around an ellipsis and the whole filter on its tip.
        const QString text = pickText.contains(QChar(0x2026))
                                 ? pick->toolTip()
                                 : QString(pickText).replace(QStringLiteral("&&"), QStringLiteral("&"));
        bool shown = false;
        QString triggered, menuGeometry, entryGeometry;
        // Records which entry the menu actually triggered.
        const QMetaObject::Connection watch = QObject::connect(
            menu, &QMenu::triggered, menu, [&](QAction *action) { triggered = action->text(); });
        // The zero-delay timer fires once the menu is up, inside the loop it runs, so the entry is
        // chosen while the menu shows.
        const QString error = press(button, s.c % 2, [&] {
            QTimer::singleShot(0, menu, [&] {
                shown = menu->isVisible();
                menuGeometry = QStringLiteral("%1,%2 %3x%4").arg(menu->x()).arg(menu->y()).arg(menu->width()).arg(menu->height());
                entryGeometry = QStringLiteral("%1,%2 %3x%4").arg(menu->actionGeometry(pick).x()).arg(menu->actionGeometry(pick).y()).arg(menu->actionGeometry(pick).width()).arg(menu->actionGeometry(pick).height());
                if (shown && menu->actions().contains(pick)) {
                    // When opened by keyboard, Down moves up to once per entry until the picked
                    // one is active, and Return chooses it.
                    if (s.c % 2) { // the keyboard opened it: arrows to the entry, then Return
                        for (int i = 0; i < actions.size() && menu->activeAction() != pick; ++i)
                            QTest::keyClick(menu, Qt::Key_Down);
                        QTest::keyClick(menu, Qt::Key_Return);
                    } else {
                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(pick).center());
                    }
                }
                // Closes a menu still open, so press can return.
                if (menu->isVisible())
                    menu->close();
            });
        });
        QCoreApplication::processEvents();
        // Disconnected before the lambda's captured locals go out of scope.
        QObject::disconnect(watch);
        if (!error.isEmpty())
            return error;
        if (!shown)
            return QStringLiteral("the history's arrow opened no menu");
        if (triggered != pickText)
            return QStringLiteral("clicking \"%1\" in the history chose \"%2\" (menu %3, entry %4, screen %5)").arg(pickText, triggered).arg(menuGeometry).arg(entryGeometry).arg(m_program->FFMAIN.screen()->availableGeometry().width());
        const std::optional<ModelFilter> chosen = filterInForce();
        if (!chosen)
            return QStringLiteral("the history put in force a filter the walk never built");
        // Looked up by the text the menu showed, which the check stores as the controller's
        // description.
        const auto seen = m_seenFilters.find(text);
        if (seen == m_seenFilters.end() ||
            std::none_of(seen->second.begin(), seen->second.end(),
                         [&](const ModelFilter &f) { return f.sameConditions(*chosen); }))
        {
            QStringList had;
            if (seen != m_seenFilters.end())
                for (const ModelFilter &f : seen->second)
                    had << f.text();
            return QStringLiteral("the history offered \"%1\", a filter never in force: %2 (in force under that name: %3)")
                .arg(text, chosen->text(), had.join(QLatin1Char(' ')));
        }
        if (!chosen->active)
            return QStringLiteral("a filter chosen from the history is off");
        // The model takes the filter the history put in force.
        m_filter = *chosen;
        return {};
    }

    // The check box on the filter panel switches the filter off and on.
    QString filterActive(const Step &s)
    {
        grid::FilterPanel *panel = m_program->FFMAIN.cxGrid1FilterUi->panel(&gridWidget());
        if (!panel->isVisible())
            return {};
        const QString error = press(panel->activeBox(), s.c % 2);
        if (!error.isEmpty())
            return error;
        m_filter.active = !m_filter.active;
        return {};
    }

    // The dates the report printed, page by page, in order.
    static QStringList reportDates(report::PageStore &store)
    {
        // Matches page-text lines of the form: text x,y 'content'.
        static const QRegularExpression textLine(
            QStringLiteral("^text ([\\d.]+),([\\d.]+) '(.*)'$"));
        QStringList dates;
        for (int p = 0; p < store.pageCount(); ++p) {
            for (const QString &line : testing::PageText::of(store.page(p), store.styles())) {
                const QRegularExpressionMatch m = textLine.match(line);
                // Keeps only the text placed at one x position, within 0.02, and skips the
                // "Data/ora" heading line.
                if (m.hasMatch() && qAbs(m.captured(1).toDouble() - 10.53) < 0.02 &&
                    m.captured(3) != QLatin1String("Data/ora"))
                    dates << m.captured(3);
            }
        }
        return dates;
    }

    // Prints the whole report and compares its dates with the table's, in table order. During the
    // run it may change the grid's view, delete the memo in sight, or take a kill snapshot.
    QString report(const Step &s)
    {
        if (table().recordCount() == 0)
            return {};
        // expected and notes run in parallel in table order, so a note's index is also its date's
        // index.
        QStringList expected;
        QList<QByteArray> notes;
        for (int p = 0; p < table().recordCount(); ++p) {
            expected << QString::fromLatin1(
                table().displayText(table().rowAt(p), dm().ScadDataDataOra));
            notes << noteOf(table().rowAt(p));
        }
        QStringList printed;
        QString error;
        // An even a does another gesture while the report runs, and c % 3 == 0 deletes the memo in
        // sight.
        const bool actMeanwhile = s.a % 2 == 0;
        const bool deleteMeanwhile = s.c % 3 == 0;
        qsizetype deletedAt = -1;
        // A zero-interval timer, owned by the main window, polls until the preview exists, and so
        // runs inside the trigger call below.
        auto *poll = new QTimer(&m_program->FFMAIN);
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            report::ReportPreview *preview = m_program->FFQRSTSCAD.preview();
            if (!preview)
                return;
            // Stops and deletes itself so the body runs once.
            poll->stop();
            poll->deleteLater();
            // Reads the pages and then closes the preview window.
            const auto finish = [&, preview] {
                printed = reportDates(preview->store());
                if (preview->window())
                    preview->window()->close();
            };
            if (actMeanwhile && preview->isRunning()) {
                // The main window at work while the report runs: the grid's view changes.
                const Op meanwhile[] = {Op::Sort,         Op::Group,       Op::FilterDropDown,
                                        Op::FilterActive, Op::ClearFilter, Op::FilterHistory};
                // The other gesture's op is chosen by b, and its numbers are c, b and 0.
                const Step other{meanwhile[s.b % 6], s.c, s.b, 0};
                error = apply(other);
            }
            // Runs only after an error-free earlier part, while the run is still going.
            if (deleteMeanwhile && preview->isRunning() && error.isEmpty()) {
                // "Cancella" on the memo in sight while the run goes on.
                const QByteArray target = actedOn(error);
                if (!target.isEmpty() && error.isEmpty()) {
                    m_boxes.answers.push_back(true);
                    m_boxes.onAsk = [&] { error = inSight(target); };
                    QTest::mouseClick(m_program->FFMAIN.BBCancella, Qt::LeftButton);
                    m_boxes.onAsk = nullptr;
                    if (m_boxes.log.size() != 1)
                        error = QStringLiteral("Cancella during the run did not ask");
                    // The model drops the memo at once, whatever part of the run is done.
                    m_memos.erase(target);
                    // Its index in table order before the run, for passedOver below.
                    deletedAt = notes.indexOf(target);
                }
            }
            if (m_killAt == KillAt::Report && preview->isRunning())
                killHere(); // the report half-way
            // Pages are read at once if the run is over; otherwise on runFinished, queued so the
            // pages are read after the run has finished.
            if (!preview->isRunning())
                finish();
            else
                QObject::connect(preview, &report::ReportPreview::runFinished, preview, finish,
                                 Qt::QueuedConnection);
        });
        poll->start();
        m_program->FFMAIN.StampaTOTALE1->trigger();
        if (!error.isEmpty())
            return error;
        // A memo deleted while the run went on is printed if the run had reached it, and passed
        // over otherwise.
        QStringList passedOver = expected;
        if (deletedAt >= 0)
            passedOver.removeAt(deletedAt);
        // A report matching either list passes. For example, with dates [d1,d2,d3] and the second
        // deleted, [d1,d2,d3] and [d1,d3] both pass.
        if (printed != expected && printed != passedOver)
            return QStringLiteral("the report printed %1 memos [%2], the table holds %3 [%4]")
                .arg(printed.size())
                .arg(printed.join(QLatin1Char(',')))
                .arg(expected.size())
                .arg(expected.join(QLatin1Char(',')));
        return {};
    }

    // Writes the HTML list and compares the notes in its cells with the data rows the grid shows,
    // in the same order.
    QString html()
    {
        if (table().recordCount() == 0)
            return {};
        const QString page = m_dir.filePath(QStringLiteral("MemoLst.html"));
        // The old file goes first, so a list left from an earlier step cannot pass for this one.
        QFile::remove(page);
        // The shell must be asked to open the list exactly once.
        m_shell.calls.clear();
        m_program->FFMAIN.StampaHTMLselezione1->trigger();
        QFile file(page);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("no HTML list written");
        if (m_shell.calls.size() != 1)
            return QStringLiteral("the HTML list was handed to the shell %1 times")
                .arg(m_shell.calls.size());
        // Each note is read from a table cell such as >n12</TD>.
        static const QRegularExpression noteCell(QStringLiteral(">(n\\d+)</TD>"));
        QStringList written;
        for (const QRegularExpressionMatch &m : noteCell.globalMatch(QString::fromLatin1(file.readAll())))
            written << m.captured(1);
        // The list shows the grid's view with every group open, which the export leaves open.
        QStringList shown;
        for (int i = 0; i < view().rowCount(); ++i) {
            const grid::GridRow row = view().rowAt(i);
            // The list must show every group open, and the export leaves it so in the grid.
            if (row.kind == grid::RowKind::Group && !view().isGroupExpanded(i))
                return QStringLiteral("a group stayed closed in the list");
            if (row.kind == grid::RowKind::Data)
                shown << QString::fromLatin1(noteOf(row.row));
        }
        if (written != shown)
            return QStringLiteral("the HTML list holds [%1], the grid shows [%2]")
                .arg(written.join(QLatin1Char(',')), shown.join(QLatin1Char(',')));
        return {};
    }

    // A normal end, which writes the memos, followed by a start that must show no message.
    QString restart()
    {
        m_program.reset();
        start();
        if (!m_boxes.log.isEmpty())
            return QStringLiteral("the restart said: ") + m_boxes.log.join(QLatin1Char('|'));
        return {};
    }

    // The files as they are now, by their place under the program's folder.
    std::map<QString, QByteArray> filesNow() const
    {
        std::map<QString, QByteArray> files;
        const QDir root(m_dir.path());
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                files[root.relativeFilePath(file.fileName())] = file.readAll();
        }
        return files;
    }
    // Removes every file under the folder and then writes the snapshot back, recreating any
    // subfolders. The folder ends up exactly as the kill found it.
    void restoreFiles(const std::map<QString, QByteArray> &files) const
    {
        QStringList now;
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            now << it.next();
        for (const QString &path : now)
            QFile::remove(path);
        const QDir root(m_dir.path());
        for (const auto &[name, bytes] : files) {
            root.mkpath(QFileInfo(name).path());
            QFile file(root.filePath(name));
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
    }
    // The moment of a kill: what is on disk now is all the next start has, and the memos
    // confirmed so far are all it must find.
    void killHere()
    {
        if (m_killSnapshot)
            return;
        m_killSnapshot = filesNow();
        m_memosAtKill = m_memos;
    }
    bool killPending() const { return m_killAt != KillAt::None && !m_killSnapshot; }

    // The program killed between two gestures or in the middle of one: in a continuous insert
    // with the next memo typed, with an edit typed and not confirmed, while Cancella asks, while
    // the report runs. A kill stops the process where it stands, so the files are taken as they
    // are at that moment; the program, which cannot be stopped inside its own call here, runs
    // on, ends, and its files are put back as the kill left them before the next start, which
    // must recover every memo confirmed before the kill from the journal. (A kill in the middle
    // of a write, and the lock a killed copy leaves, are the program test's: they need a
    // process.)
    QString kill(const Step &s)
    {
        m_killSnapshot.reset();
        QString error;
        switch (s.a % 5) {
        case 0:
            break;
        case 1:
            m_killAt = KillAt::Insert;
            m_killInsertAt = int(s.c % 3);
            // A = 2 enters three memos, and c % 3 picks the one typed when the kill comes.
            error = insert(Step{Op::Insert, 2, s.b, 0});
            break;
        case 2:
            m_killAt = KillAt::Modify;
            error = modify(Step{Op::Modify, s.b, s.c, s.b / 7});
            break;
        case 3:
            m_killAt = KillAt::Ask;
            // A = 1 answers yes, though the snapshot is taken while the question is still open.
            error = cancella(Step{Op::Cancella, 1, 0, 0});
            break;
        default:
            m_killAt = KillAt::Report;
            // A = (b % 2) * 2 is 0 or 2, even either way, so another gesture always runs during
            // the report.
            error = report(Step{Op::Report, s.b % 2 * 2, s.c, 0});
            break;
        }
        // Reset before any return, so no later gesture takes a snapshot.
        m_killAt = KillAt::None;
        if (!error.isEmpty())
            return error;
        // Now and then the run that recovers is killed as well, as soon as it has started.
        for (int kills = s.b % 3 == 0 ? 2 : 1; kills > 0; --kills) {
            // On a first pass this is a no-op if the gesture already took the snapshot. On a
            // second pass it kills the recovering run right after its start.
            killHere(); // nothing to stop in the middle of: between this gesture and the next
            table().close();
            m_program.reset();
            m_boxes.log.clear();
            // The files go back as the kill left them, after the program's own end has rewritten
            // them.
            restoreFiles(*m_killSnapshot);
            // The model goes back to the memos confirmed before the kill.
            m_memos = m_memosAtKill;
            // Cleared so a second pass takes a snapshot of its own.
            m_killSnapshot.reset();
            start();
            // The start says that it recovered the killed run's changes, and nothing else.
            for (const QString &said : std::as_const(m_boxes.log))
                if (!said.contains(QStringLiteral("non è terminata normalmente: ")))
                    return QStringLiteral("the start after the kill said: ") + said;
        }
        return {};
    }

    // Checks the invariants in order and returns the first one broken.
    QString check()
    {
        memdata::Table &t = table();
        // A step must not leave an insert or edit open.
        if (t.state() != memdata::TableState::Browse)
            return QStringLiteral("the table is left out of browse state");
        // The table equals the model: no memo lost, doubled or changed.
        std::map<QByteArray, Memo> stored;
        WallDateTime previous;
        for (int p = 0; p < t.recordCount(); ++p) {
            const memdata::RowId row = t.rowAt(p);
            const QByteArray note = noteOf(row);
            const Memo memo{t.dateTime(row, dm().ScadDataDataOra), subjectOf(row)};
            // Dates must never decrease; equal dates are allowed, and dateFor makes them common.
            if (p > 0 && memo.when < previous)
                return QStringLiteral("the table is out of date order at %1").arg(p);
            previous = memo.when;
            // A note stored twice means a doubled memo.
            if (!stored.emplace(note, memo).second)
                return QStringLiteral("memo %1 is stored twice").arg(QLatin1String(note));
        }
        for (const auto &[note, memo] : m_memos) {
            const auto it = stored.find(note);
            if (it == stored.end())
                return QStringLiteral("memo %1 was lost").arg(QLatin1String(note));
            if (it->second.when != memo.when || it->second.subject != memo.subject)
                return QStringLiteral("memo %1 changed: %2 %3, expected %4 %5")
                    .arg(QLatin1String(note))
                    .arg(it->second.when.raw())
                    .arg(QLatin1String(it->second.subject))
                    .arg(memo.when.raw())
                    .arg(QLatin1String(memo.subject));
        }
        // Catches memos the table holds beyond the model's.
        if (stored.size() != m_memos.size())
            return QStringLiteral("the table holds %1 memos, the model %2")
                .arg(stored.size())
                .arg(m_memos.size());

        // The focused row is the table's current memo, and a row the grid shows.
        const grid::GridViewModel &v = view();
        const int focus = v.focusedRow();
        if (focus >= v.rowCount())
            return QStringLiteral("the focus is on row %1 of %2").arg(focus).arg(v.rowCount());
        // Nothing is focused only when the grid shows no rows.
        if (focus < 0) {
            if (v.rowCount() > 0)
                return QStringLiteral("the grid shows %1 rows and focuses none").arg(v.rowCount());
        } else {
            const grid::GridRow row = v.rowAt(focus);
            if (row.kind == grid::RowKind::GroupFooter)
                return QStringLiteral("a group footer holds the focus");
            if (row.kind == grid::RowKind::Data && row.row != t.currentRow())
                return QStringLiteral("the focused row %1 is not the current memo").arg(focus);
            // A focused group row needs a current memo whose subject is the group's.
            if (row.kind == grid::RowKind::Group &&
                (t.currentRow() == memdata::kNoRow ||
                 subjectOf(t.currentRow()) != v.groupValueText(focus)))
                return QStringLiteral("the current memo lies outside the focused group");
        }

        // The grid shows exactly the memos the filter lets through.
        std::multiset<QByteArray> expected, shown;
        for (const auto &[note, memo] : m_memos)
            if (m_filter.passes(note, memo))
                expected.insert(note);
        // A collapsed group hides its rows, so the comparison is made only when every group is
        // open.
        bool complete = true;
        for (int i = 0; i < v.rowCount(); ++i) {
            const grid::GridRow row = v.rowAt(i);
            if (row.kind == grid::RowKind::Data)
                shown.insert(noteOf(row.row));
            else if (row.kind == grid::RowKind::Group && !v.isGroupExpanded(i))
                complete = false;
        }
        if (complete && shown != expected)
            return QStringLiteral("the grid shows %1 memos, the filter %2 lets %3 through")
                .arg(shown.size())
                .arg(m_filter.text())
                .arg(expected.size());

        // The filter panel shows while the filter holds a condition, switched on or off.
        grid::FilterPanel *panel = m_program->FFMAIN.cxGrid1FilterUi->panel(&gridWidget());
        // The panel shows exactly while the filter holds a condition, whether it is switched on or
        // off.
        if (panel->isVisible() == m_filter.items.empty())
            return QStringLiteral("the filter panel is %1 with the filter %2")
                .arg(panel->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
                     m_filter.text());
        if (panel->activeBox()->isChecked() != m_filter.active && !m_filter.items.empty())
            return QStringLiteral("the filter's check box says %1").arg(panel->activeBox()->isChecked());
        // Records the filter under the description the program gives it. filterHistory later
        // accepts an entry only if it matches a filter recorded under its text.
        if (!m_filter.items.empty()) {
            std::vector<ModelFilter> &seen =
                m_seenFilters[m_program->FFMAIN.cxGrid1FilterUi->controller()->description()];
            if (std::none_of(seen.begin(), seen.end(),
                             [&](const ModelFilter &f) { return f.sameConditions(m_filter); }))
                seen.push_back(m_filter);
        }
        return {};
    }

    // The program's folder, which holds the data file and everything it writes.
    QTemporaryDir m_dir;
    testing::ManualClock m_clock;
    testing::RecordingMessageBoxes m_boxes;
    testing::RecordingDesktopShell m_shell;
    Services m_services;
    // Rebuilt on restart and kill; m_program.reset() ends the run normally.
    std::unique_ptr<TProgram> m_program;
    // The memos confirmed so far, keyed by note.
    std::map<QByteArray, Memo> m_memos;
    ModelFilter m_filter; // what the grid's filter lets through
    // Every filter the walk has had since the start, by the description the program gives it:
    // what the filter history may offer.
    std::map<QString, std::vector<ModelFilter>> m_seenFilters;
    // Set by filterByDropDown just before "(Custom...)" and read by runFilterDialog. When empty,
    // the custom dialog is rejected.
    QByteArray m_customValue;
    enum class KillAt
    {
        None,
        Insert,
        Modify,
        Ask,
        Report
    };
    // Where in the next gesture killHere runs; None outside kill.
    KillAt m_killAt = KillAt::None;
    int m_killInsertAt = 0;
    // Set once killHere has run in the current kill.
    std::optional<std::map<QString, QByteArray>> m_killSnapshot;
    // The model as it was at the snapshot; the model goes back to it on restart.
    std::map<QByteArray, Memo> m_memosAtKill;
    // Set by runFilterDialog, so filterByDropDown can tell which dialog "(Custom...)" opened.
    bool m_customDialogOpened = false;
    bool m_builderOpened = false;
    // Non-null only while filterBuilder's press runs.
    BuilderPlan *m_builderPlan = nullptr;
    // The number of the last note made; never reset.
    int m_lastId = 0;
};

// The offscreen platform says, for every window shown, what it cannot do; a walk shows
// hundreds.
QtMessageHandler g_previousHandler = nullptr;
// Drops only the offscreen messages that start with this text and passes the rest on.
// g_previousHandler is set in initTestCase before any window shows.
void quietOffscreen(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_previousHandler(type, context, message);
}

// Step -1, the default, means the walk kept every invariant.
struct Failure
{
    int step = -1; // the index of the failing step
    QString message;
};

// A fresh Walk, with a new folder and a new program, for each walk, so walks never share files.
// Its destructor ends the program normally.
Failure walk(const std::vector<Step> &steps)
{
    Walk w;
    // Read once and kept for all walks.
    static const bool trace = qEnvironmentVariableIsSet("PENSILIO_WALK_TRACE");
    for (size_t i = 0; i < steps.size(); ++i) {
        const QString error = w.run(steps[i]);
        if (trace)
            qInfo("%s -> %s", qPrintable(steps[i].text()), qPrintable(w.state()));
        if (!error.isEmpty())
            return {int(i), error};
    }
    return {};
}

// The shortest subsequence found that still fails: whole chunks are left out while the walk
// still fails, halving the chunk down to single steps.
std::vector<Step> shrink(std::vector<Step> steps, QElapsedTimer &budget, qint64 ms)
{
    // Chunk sizes halve down to 1. For example, 10 steps try chunks of 5, 2 and 1.
    for (size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        // Stops early once the time budget is spent.
        for (size_t start = 0; start < steps.size() && budget.elapsed() < ms;) {
            std::vector<Step> fewer;
            for (size_t i = 0; i < steps.size(); ++i)
                if (i < start || i >= start + chunk)
                    fewer.push_back(steps[i]);
            const Failure f = walk(fewer);
            // A shorter walk that still fails is cut to end at its failing step, and the same
            // start is tried again. Otherwise the next chunk is tried.
            if (f.step >= 0)
                steps.assign(fewer.begin(), fewer.begin() + f.step + 1);
            else
                start += chunk;
        }
        if (chunk == 1)
            break;
    }
    return steps;
}

// The message names the seed and the steps in the form replay accepts.
QString describe(quint32 seed, const std::vector<Step> &steps, const Failure &failure)
{
    QStringList lines;
    for (const Step &s : steps)
        lines << s.text();
    return QStringLiteral("seed %1: %2\n  shortest failing walk (%3 steps): %4")
        .arg(seed)
        .arg(failure.message)
        .arg(steps.size())
        .arg(lines.join(QStringLiteral(" ")));
}

} // namespace

class tst_RandomWalk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Each walk ends and starts the program many times inside one test process.
        QApplication::setQuitOnLastWindowClosed(false);
        // The previous handler is kept so quietOffscreen can pass other messages on.
        g_previousHandler = qInstallMessageHandler(quietOffscreen);
    }
    void walkKeepsEveryInvariant_data();
    void walkKeepsEveryInvariant();
    // PENSILIO_WALK_REPLAY="insert(1,2,3) sort(4,5,6) ...": the steps a failure printed, again.
    void replay();
};

void tst_RandomWalk::replay()
{
    const QString text = qEnvironmentVariable("PENSILIO_WALK_REPLAY");
    if (text.isEmpty())
        QSKIP("no steps to replay");
    // Each step is read as name(a,b,c), the form Step::text prints.
    static const QRegularExpression stepText(QStringLiteral("([a-z-]+)\\((\\d+),(\\d+),(\\d+)\\)"));
    std::vector<Step> steps;
    for (const QRegularExpressionMatch &m : stepText.globalMatch(text)) {
        Step step;
        int op = 0;
        // Finds the op by its printed name.
        while (op < int(Op::Count) && m.captured(1) != QLatin1String(opName(Op(op))))
            ++op;
        // An unknown name fails the test and prints the name.
        QVERIFY2(op < int(Op::Count), qPrintable(m.captured(1)));
        step.op = Op(op);
        step.a = m.captured(2).toUInt();
        step.b = m.captured(3).toUInt();
        step.c = m.captured(4).toUInt();
        steps.push_back(step);
    }
    const Failure failure = walk(steps);
    if (failure.step >= 0)
        QFAIL(qPrintable(QStringLiteral("step %1: %2").arg(failure.step).arg(failure.message)));
}

void tst_RandomWalk::walkKeepsEveryInvariant_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    QTest::addColumn<qint64>("seconds"); // 0: this one walk
    const QByteArray seed = qgetenv("PENSILIO_WALK_SEED");
    // A seed from the environment runs one row. Missing steps give 0, which
    // walkKeepsEveryInvariant turns into 250, and missing seconds give 0, a single walk.
    if (!seed.isEmpty()) {
        QTest::newRow("asked") << seed.toUInt()
                               << qEnvironmentVariableIntValue("PENSILIO_WALK_STEPS")
                               << qint64(qEnvironmentVariableIntValue("PENSILIO_WALK_SECONDS"));
        return;
    }
    // Without the environment, three fixed seeds are walked, 250 steps each.
    for (const quint32 fixed : {1u, 22u, 333u})
        QTest::addRow("seed %u", fixed) << fixed << 250 << qint64(0);
}

void tst_RandomWalk::walkKeepsEveryInvariant()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    QFETCH(qint64, seconds);
    if (steps <= 0)
        steps = 250;
    QElapsedTimer elapsed;
    elapsed.start();
    int walks = 0;
    // Seeds follow each other from the first, until the time asked for has passed.
    for (quint32 s = seed;; ++s) {
        const std::vector<Step> all = stepsFor(s, steps);
        const Failure failure = walk(all);
        ++walks;
        if (failure.step >= 0) {
            QElapsedTimer budget;
            budget.start();
            // Only the steps up to the failing one matter to the shrink.
            const std::vector<Step> failing(all.begin(), all.begin() + failure.step + 1);
            // The shrink gets at most two minutes.
            const std::vector<Step> shortest = shrink(failing, budget, 120'000);
            // If the shortest walk no longer fails, which can happen when the budget runs out, the
            // first failure's message is reported.
            const Failure last = walk(shortest);
            QFAIL(qPrintable(describe(s, shortest, last.step >= 0 ? last : failure)));
        }
        // With seconds 0 this ends the loop after one walk.
        if (elapsed.elapsed() >= seconds * 1000)
            break;
    }
    if (seconds > 0)
        qInfo("%d walks of %d steps from seed %u: no fault", walks, steps, seed);
}

QTEST_MAIN(tst_RandomWalk)
#include "tst_randomwalk.moc"
