// SPDX-License-Identifier: GPL-3.0-or-later
// Filter files: what a saved filter looks like, that it opens again the same, and that a file
// which cannot be shown as a filter of the grid's columns is refused whole.

#include "platform/core/Error.h"
#include "platform/grid/StockTexts.h"
#include "platform/grid/filter/FilterFile.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace pensilio;
using namespace pensilio::grid;

namespace {
// The two columns every test reads and writes against: a text column at index 0 and a date-time
// column at index 5. The second string is the name the file uses, since the expected files below
// write "Oggetto" and "DataOra".
const FilterColumns &columns()
{
    // A function-local static is built once on the first call and shared by every test, so write
    // and read always get the same set.
    static const FilterColumns set{
        {0, QStringLiteral("Oggetto"), QStringLiteral("Oggetto"), FilterColumnType::Text},
        {5, QStringLiteral("DataOra"), QStringLiteral("Data"), FilterColumnType::DateTime}};
    return set;
}

FilterValue t(const QByteArray &bytes)
{
    return FilterValue::text(bytes);
}
// Time parts left out default to zero, so d(2024, 1, 1) is midnight at the start of that day.
FilterValue d(int y, int m, int day, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    return FilterValue::dateTime(WallDateTime::fromParts(y, m, day, h, min, s, ms));
}

// The column defaults to 0, the text column, so date conditions must pass 5 explicitly.
FilterNode c(FilterOperator op, std::vector<FilterValue> values = {}, int column = 0)
{
    return FilterNode::condition(column, op, std::move(values));
}

FilterNode g(FilterGroupOperator op, std::vector<FilterNode> children)
{
    return FilterNode::group(op, std::move(children));
}

// Every operator, every kind of value, and texts that need escaping.
FilterNode everything()
{
    using O = FilterOperator;
    using G = FilterGroupOperator;
    // Takes every enumerator from Yesterday to NextYear by integer value, so this relies on those
    // date operators being declared together in that order. Each goes on column 5 with no values.
    std::vector<FilterNode> dates;
    for (int op = static_cast<int>(O::Yesterday); op <= static_cast<int>(O::NextYear); ++op)
        dates.push_back(c(static_cast<O>(op), {}, 5));
    // Covers an empty text, a null value where a text goes, quotes and backslashes, control and
    // high bytes, a text starting with '#', an empty InList, an empty Or group, and date bounds at
    // year 1 and at the last millisecond of 9999.
    return g(G::And,
             {c(O::Equal, {t("ALFA")}), c(O::NotEqual, {t("")}), c(O::Less, {FilterValue()}),
              c(O::LessOrEqual, {t("say \"hi\" \\ bye")}),
              c(O::Greater, {t(QByteArray("tab\there\r\n\x7F\x01", 12))}),
              c(O::GreaterOrEqual, {t("citt\xE0 \x80 \xFF")}), c(O::Like, {t("%A_B%")}),
              c(O::NotLike, {t("#not a comment")}),
              g(G::NotOr, {c(O::Between, {t("A"), t("M")}),
                           c(O::NotBetween, {d(2024, 1, 1), d(2024, 12, 31, 23, 59, 59, 999)}, 5),
                           g(G::NotAnd, {c(O::InList, {t("x"), FilterValue(), t("y")}),
                                         c(O::NotInList, {}), c(O::InList, {d(1, 1, 1)}, 5)}),
                           g(G::Or, {})}),
              g(G::Or, dates), c(O::Blank), c(O::NonBlank, {}, 5),
              c(O::Equal, {d(9999, 12, 31, 23, 59, 59, 999)}, 5)});
}

// Passes only if read throws Error. If read returns, the test reaches QFAIL; any other exception
// type escapes the catch and also fails the test.
void expectRefused(const QByteArray &content)
{
    try {
        filterfile::read(content, columns());
        QFAIL("the file was taken");
    } catch (const Error &error) {
        // Every refusal carries this one message, whatever is wrong in the file.
        QCOMPARE(error.message(), QStringLiteral("Can't build filter from source"));
    }
}

// Puts the single condition inside depth nested "or" groups, each closed by its own end line. For
// example, nested(2) gives the header, two group lines, the condition and two end lines.
QByteArray nested(int depth)
{
    QByteArray text = "pensilio-filter 1\n";
    for (int i = 0; i < depth; ++i)
        text += "group or\n";
    text += "condition \"Oggetto\" blank\n";
    for (int i = 0; i < depth; ++i)
        text += "end\n";
    return text;
}
} // namespace

class tst_FilterFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Restores the stock texts before each test, because refusalIsInTheInstalledWording replaces
    // the wording that expectRefused compares against.
    void init() { resetStockTexts(); }

    // Pins the written form: CR LF line ends, a version header, two spaces of indent per group
    // level, column names in quotes, a backslash before an inner quote, and null for a missing
    // value.
    void savedFilterReadsAsText()
    {
        const FilterNode filter =
            g(FilterGroupOperator::And,
              {c(FilterOperator::Like, {t("%ALFA%")}),
               g(FilterGroupOperator::NotOr, {c(FilterOperator::InList, {t("a\"b"), FilterValue()}),
                                              c(FilterOperator::Today, {}, 5)})});
        QCOMPARE(filterfile::write(filter, columns()),
                 QByteArray("pensilio-filter 1\r\n"
                            "group and\r\n"
                            "  condition \"Oggetto\" like \"%ALFA%\"\r\n"
                            "  group not-or\r\n"
                            "    condition \"Oggetto\" in \"a\\\"b\" null\r\n"
                            "    condition \"DataOra\" today\r\n"
                            "  end\r\n"
                            "end\r\n"));
    }

    // FilterNode equality compares the whole tree, so a lost value, operator or column fails the
    // check. The round trip is tested first in memory, then through a real file.
    void savedFilterOpensWithTheSameConditions()
    {
        const FilterNode filter = everything();
        QVERIFY(filter.isValid(columns()));
        const QByteArray content = filterfile::write(filter, columns());
        QVERIFY(filterfile::read(content, columns()) == filter);

        // The temporary folder and the file saved in it are removed when folder goes out of scope.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("untitled.flt"));
        filterfile::save(path, filter, columns());
        QVERIFY(filterfile::load(path, columns()) == filter);
    }

    // write wraps a lone condition in an And group, so what reads back is that group rather than
    // the bare condition.
    void aConditionAloneIsSavedAsAGroup()
    {
        const FilterNode condition = c(FilterOperator::Blank);
        const FilterNode back =
            filterfile::read(filterfile::write(condition, columns()), columns());
        QVERIFY(back == g(FilterGroupOperator::And, {condition}));
    }

    // Column names match in any letter case. Runs of spaces or tabs, trailing blanks, LF or CR LF
    // line ends, blank lines and '#' lines are all taken, even a '#' line with an unbalanced
    // quote. A date value is written after '@'.
    void readsWhatAPersonMightWrite()
    {
        const QByteArray content = "# made by hand\n"
                                   "\n"
                                   "pensilio-filter   1\n"
                                   "group\tor\r\n"
                                   "     condition \"OGGETTO\"   equals \"x\"  \n"
                                   "  # \"an unbalanced quote in a comment\n"
                                   "  condition \"dataora\" less @2024-03-13T09:05:00.000\n"
                                   "end\n"
                                   "\n";
        const FilterNode expected =
            g(FilterGroupOperator::Or, {c(FilterOperator::Equal, {t("x")}),
                                        c(FilterOperator::Less, {d(2024, 3, 13, 9, 5)}, 5)});
        QVERIFY(filterfile::read(content, columns()) == expected);
    }

    // Each row is one kind of damage. The whole file must be refused, never read in part.
    void refusesWhatItCannotShow_data()
    {
        QTest::addColumn<QByteArray>("content");
        const auto row = [](const char *name, const QByteArray &body) {
            QTest::newRow(name) << body;
        };
        const QByteArray head = "pensilio-filter 1\n";
        row("empty", "");
        row("only the header", head);
        row("no header", "group and\nend\n");
        row("later version", "pensilio-filter 2\ngroup and\nend\n");
        row("version in quotes", "pensilio-filter \"1\"\ngroup and\nend\n");
        row("another format", "<?xml version=\"1.0\"?><filter/>");
        row("another column", head + "group and\ncondition \"Note\" blank\nend\n");
        row("column as a bare word", head + "group and\ncondition Oggetto blank\nend\n");
        row("unknown operator", head + "group and\ncondition \"Oggetto\" sounds-like \"x\"\nend\n");
        row("unknown group operator", head + "group xor\nend\n");
        row("date operator on text", head + "group and\ncondition \"Oggetto\" today\nend\n");
        row("like on a date", head + "group and\ncondition \"DataOra\" like \"%\"\nend\n");
        row("text for a date", head + "group and\ncondition \"DataOra\" equals \"x\"\nend\n");
        row("date for a text",
            head + "group and\ncondition \"Oggetto\" equals @2024-01-01T00:00:00.000\nend\n");
        row("missing value", head + "group and\ncondition \"Oggetto\" equals\nend\n");
        row("one bound", head + "group and\ncondition \"Oggetto\" between \"A\"\nend\n");
        row("value where none goes", head + "group and\ncondition \"Oggetto\" blank null\nend\n");
        row("impossible date",
            head + "group and\ncondition \"DataOra\" equals @2023-02-29T00:00:00.000\nend\n");
        row("short date", head + "group and\ncondition \"DataOra\" equals @2023-02-28\nend\n");
        row("unterminated text", head + "group and\ncondition \"Oggetto\" equals \"x\nend\n");
        row("unknown escape", head + "group and\ncondition \"Oggetto\" equals \"\\n\"\nend\n");
        row("half a hex escape", head + "group and\ncondition \"Oggetto\" equals \"\\x4\"\nend\n");
        row("text run into a word", head + "group and\ncondition \"Oggetto\" equals \"x\"y\nend\n");
        row("raw control byte", head + "group and\ncondition \"Oggetto\" equals \"\x01\"\nend\n");
        row("condition outside a group", head + "condition \"Oggetto\" blank\n");
        row("group never ended", head + "group and\ngroup or\nend\n");
        row("end too many", head + "group and\nend\nend\n");
        row("second root", head + "group and\nend\ngroup or\nend\n");
        row("unknown statement", head + "group and\nfilter\nend\n");
        // Starts with a zero byte and other non-text bytes before a word that looks like the
        // header.
        row("binary", QByteArray("\x00\xFF\xFE\x01pensilio", 12));
        // One group deeper than the limit; deepestNestingAllowedReadsBack shows that exactly
        // kMaxDepth is still read.
        row("nesting too deep", nested(filterfile::kMaxDepth + 1));
        // The padding alone is kMaxSize bytes, so the header and group lines push the file over
        // the limit.
        row("too large", head + "group and\n" + QByteArray(filterfile::kMaxSize, ' ') + "\nend\n");
    }

    void refusesWhatItCannotShow()
    {
        QFETCH(QByteArray, content);
        expectRefused(content);
    }

    void deepestNestingAllowedReadsBack()
    {
        // The depth limit is inclusive: kMaxDepth nested groups read back, and the tree reports
        // that same depth.
        const FilterNode deepest = filterfile::read(nested(filterfile::kMaxDepth), columns());
        QCOMPARE(deepest.depth(), filterfile::kMaxDepth);
    }

    void refusalIsInTheInstalledWording()
    {
        // The message is looked up in the stock-text table under its English wording, so replacing
        // that entry changes what is thrown.
        setStockText(QStringLiteral("Can't build filter from source"), QStringLiteral("Nope"));
        try {
            filterfile::read("damaged", columns());
            QFAIL("the file was taken");
        } catch (const Error &error) {
            QCOMPARE(error.message(), QStringLiteral("Nope"));
        }
    }

    // write enforces the same rules read does and throws, so it never produces a file that could
    // not be read back.
    void refusesToSaveWhatCouldNotBeOpened()
    {
        // Only column 0 is present, so the date conditions in everything() have no name to write
        // under.
        const FilterColumns subjectOnly{columns().all().front()};
        // A condition on a column the file could not name, and nesting the reader refuses.
        QVERIFY_THROWS_EXCEPTION(Error, filterfile::write(everything(), subjectOnly));
        FilterNode deep = c(FilterOperator::Blank);
        // The loop runs kMaxDepth + 1 times, giving one more And level than the reader accepts.
        for (int i = 0; i <= filterfile::kMaxDepth; ++i)
            deep = g(FilterGroupOperator::And, {deep});
        QVERIFY_THROWS_EXCEPTION(Error, filterfile::write(deep, columns()));
    }

    // 24,000 conditions loaded from a file of about 1,008,000 bytes were saved indented at
    // 1,056,000, past the size the reader takes, so the saved file could not be opened again.
    void filterPastTheReadLimitWhenIndentedSavesWithoutIndentation()
    {
        std::vector<FilterNode> conditions;
        // Each value is the counter padded with zeros to 11 digits, so every condition line is the
        // same length.
        for (int i = 0; i < 24'000; ++i)
            conditions.push_back(
                c(FilterOperator::Equal, {t(QByteArray::number(i).rightJustified(11, '0'))}));
        const FilterNode filter = g(FilterGroupOperator::And, std::move(conditions));
        const QByteArray content = filterfile::write(filter, columns());
        QVERIFY2(content.size() <= filterfile::kMaxSize,
                 QByteArray::number(content.size()).constData());
        // The first condition must sit right after a CR LF with no leading spaces, which shows the
        // whole file was written without indentation.
        QVERIFY(content.contains("\r\ncondition \"Oggetto\" equals \"00000000000\"\r\n"));

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("big.flt"));
        filterfile::save(path, filter, columns());
        QVERIFY(filterfile::load(path, columns()) == filter);
    }

    // A file at the very limit with bare line feeds: CR LF would make it longer, so it saves
    // with line feeds, as tight as it came, and opens again.
    void filterOpenedAtTheReadLimitSavesAndOpensAgain()
    {
        QByteArray content = "pensilio-filter 1\ngroup and\n";
        const QByteArray end = "end\n";
        int i = 0;
        // Each filler line is 40 bytes (28 before the ten digits, then a quote and LF). The loop
        // stops once the room left, after the end line, is no more than two such lines.
        while (content.size() + end.size() + 2 * 40 < filterfile::kMaxSize)
            content += "condition \"Oggetto\" equals \"" +
                       QByteArray::number(i++).rightJustified(10, '0') + "\"\n";
        // The 30 is the last line without its text: 28 bytes up to the opening quote, plus the
        // closing quote and LF. By the loop bound, room comes out between 11 and 50 Z's.
        const qsizetype room = filterfile::kMaxSize - content.size() - end.size() - 30;
        content += "condition \"Oggetto\" equals \"" + QByteArray(room, 'Z') + "\"\n" + end;
        QCOMPARE(content.size(), filterfile::kMaxSize);

        const FilterNode filter = filterfile::read(content, columns());
        // Only the size and the round trip are checked here, not which line ending was chosen.
        const QByteArray saved = filterfile::write(filter, columns());
        QVERIFY2(saved.size() <= filterfile::kMaxSize,
                 QByteArray::number(saved.size()).constData());
        QVERIFY(filterfile::read(saved, columns()) == filter);
    }

    // A filter no file within the limit could hold is refused at saving, not left to fail at
    // opening.
    void filterTooLargeForAnyFileIsRefusedAtSaving()
    {
        std::vector<FilterNode> conditions;
        // The texts alone total 30,000 × 40 = 1,200,000 bytes, more than the 1,056,000 that the
        // test above shows is past the limit. No layout can fit them.
        for (int i = 0; i < 30'000; ++i)
            conditions.push_back(c(FilterOperator::Equal, {t(QByteArray(40, 'A'))}));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("huge.flt"));
        QVERIFY_THROWS_EXCEPTION(
            Error,
            filterfile::save(path, g(FilterGroupOperator::Or, std::move(conditions)), columns()));
        // The refusal comes before the file is created, so nothing is left on disk.
        QVERIFY(!QFile::exists(path));
    }

    void fileErrorsNameTheFile()
    {
        QTemporaryDir folder;
        // Loading a missing file must fail with a message that starts with fixed wording and names
        // the file.
        const QString missing = folder.filePath(QStringLiteral("missing.flt"));
        try {
            filterfile::load(missing, columns());
            QFAIL("a missing file was read");
        } catch (const Error &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("Cannot open file \"")),
                     qPrintable(error.message()));
            QVERIFY(error.message().contains(QStringLiteral("missing.flt")));
        }
        // The folders in this path do not exist, so creating the file fails.
        const QString nowhere = folder.filePath(QStringLiteral("no/such/folder/f.flt"));
        try {
            filterfile::save(nowhere, everything(), columns());
            QFAIL("saving into a missing folder succeeded");
        } catch (const Error &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("Cannot create file \"")),
                     qPrintable(error.message()));
        }
        // A failed save leaves no file behind.
        QVERIFY(!QFile::exists(nowhere));
    }
};

// A main without a GUI is enough, because no test here needs a window.
QTEST_GUILESS_MAIN(tst_FilterFile)
#include "tst_filterfile.moc"
