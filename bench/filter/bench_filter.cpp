// Filtering a large memo table by subject: each filter is compiled once and then tested against
// every row straight from the table, as the grid's view model does when a filter is applied.
//
//   bench_filter [count [stored]]   (default 1,000,000 memos in the table's date order)

#include "bench/MemoGenerator.h"
#include "platform/core/Clock.h"
#include "platform/grid/filter/FilterMatcher.h"
#include "platform/grid/filter/FilterTableSource.h"
#include "platform/memdata/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace pensilio;
using namespace pensilio::grid;

namespace {
constexpr int kSubject = 0;
constexpr int kWhen = 1;

// The machine is shared: processor time of this thread says more than the wall clock.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

FilterNode subject(FilterOperator op, std::vector<QByteArray> values)
{
    std::vector<FilterValue> filterValues;
    for (QByteArray &v : values)
        filterValues.push_back(FilterValue::text(std::move(v)));
    return FilterNode::group(FilterGroupOperator::And,
                             {FilterNode::condition(kSubject, op, std::move(filterValues))});
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 count = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1'000'000;

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Memodata.dat"));
    bench::writeDataFile(file, count, RegionalSettings{});
    SystemClock clock;
    memdata::Table table(QStringLiteral("ScadData"));
    const int when = table.addField({QStringLiteral("DataOra"), memdata::FieldType::DateTime});
    const int text = table.addField({QStringLiteral("Oggetto"), memdata::FieldType::Text, 50});
    table.addField({QStringLiteral("note"), memdata::FieldType::Text, 1000});
    table.addField({QStringLiteral("NumScad"), memdata::FieldType::Text, 20});
    table.setSortField(when);
    table.setRegionalSettings(RegionalSettings{}, &clock);
    table.open();
    table.loadTextFile(file);
    std::printf("%d memos\n", table.recordCount());

    const FilterColumns columns{
        {kSubject, QStringLiteral("Oggetto"), QStringLiteral("Oggetto"), FilterColumnType::Text},
        {kWhen, QStringLiteral("DataOra"), QStringLiteral("DataOra"), FilterColumnType::DateTime}};
    FilterTableSource source(table);
    source.bind(kSubject, text);
    source.bind(kWhen, when);

    // Rows in the order they are stored, which is how a view model that filters before it sorts
    // walks them; the table's date order visits the stored texts at random.
    std::vector<memdata::RowId> rows = table.order();
    if (argc > 2 && QByteArray(argv[2]) == "stored")
        std::sort(rows.begin(), rows.end());

    using O = FilterOperator;
    const std::pair<const char *, FilterNode> filters[] = {
        {"like '%ER%' (both ends)", subject(O::Like, {"%ER%"})},
        {"like '%E_A%' (both ends, '_')", subject(O::Like, {"%E_A%"})},
        {"like 'A%' (begins with)", subject(O::Like, {"A%"})},
        {"equals", subject(O::Equal, {"RIUNIONE"})},
        {"between", subject(O::Between, {"B", "M"})},
        {"in (4 values)", subject(O::InList, {"A", "B", "C", "RIUNIONE"})},
        {"not or of like and this year",
         FilterNode::group(FilterGroupOperator::NotOr,
                           {subject(O::Like, {"%A%"}), FilterNode::condition(kWhen, O::ThisYear)})},
    };
    for (const auto &[name, filter] : filters) {
        std::vector<double> cpu, wall;
        int matched = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            const double start = threadCpuMs();
            const FilterMatcher matcher(filter, columns);
            matched = 0;
            for (const memdata::RowId row : rows)
                matched += matcher.matches(source, row);
            cpu.push_back(threadCpuMs() - start);
            wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(cpu.begin(), cpu.end());
        std::sort(wall.begin(), wall.end());
        std::printf("  %-32s %8d rows  cpu median %7.2f ms | wall median %7.2f ms\n", name, matched,
                    cpu[cpu.size() / 2], wall[wall.size() / 2]);
    }
    return 0;
}
