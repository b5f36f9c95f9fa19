/*
 * Turns Google Benchmark results into the rows of the comparison table. fnRunBenchmarkTable puts
 * default flags before the command line's own and runs every registered benchmark through
 * TMedianReporter, which records each run's median while the console still prints everything. Only
 * after all runs have ended does prPrintPair look up each pair's two medians and print one row.
 * The text helpers scale times, rates and byte counts by repeated division and print about three
 * significant digits.
 */
#include "uBenchTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

// Median of one run: real time per iteration in nanoseconds, and the items_per_second counter when
// the run set one; otherwise the rate stays 0.
struct TMedian
{
    double FNanoseconds = 0;
    double FItemsPerSecond = 0;
};

// Keeps the median aggregate of every run while the console shows them.
class TMedianReporter final : public benchmark::ConsoleReporter
{
public:
    // Plain text: the output goes to a file that scripts/bench.sh reads.
    TMedianReporter()
        : ConsoleReporter(OO_None)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Only median aggregates are kept, so a pair whose runs report no median prints "no
            // result" instead of a row.
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            // Keyed by the run name as printed; a later report under the same name overwrites the
            // earlier one.
            TMedian& median = FMedians[run.run_name.str()];
            // The adjusted time is in the run's own unit; dividing by the unit's multiplier gives
            // seconds. Example: 3.5 in milliseconds is 3.5 / 1e3 * 1e9 = 3.5e6 ns.
            median.FNanoseconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            const auto items = run.counters.find("items_per_second");
            if (items != run.counters.end())
                median.FItemsPerSecond = items->second.value;
        }
        // Every run is still passed on, so the console log stays complete.
        ConsoleReporter::ReportRuns(runs);
    }

    // Null when no median was recorded under that name.
    const TMedian* fnFind(const std::string& name) const
    {
        const auto found = FMedians.find(name);
        return found == FMedians.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, TMedian> FMedians;
};

// For a time pair the ratio is ours over the scaled reference: 300 ns against 100 ns scaled by 2
// gives 300 / 200 = 1.5. For a rate pair it is the scaled reference rate over ours, so above 1
// still means ours costs more: 2e6/s against our 1e6/s gives 2.0. A zero denominator gives ratio
// 0.
void prPrintPair(const TBenchPair& pair, const TMedianReporter& reporter)
{
    const TMedian* project = reporter.fnFind(pair.FProject);
    const TMedian* reference = reporter.fnFind(pair.FReference);
    if (!project || !reference) {
        std::fprintf(stderr, "no result for %s / %s\n", pair.FProject.c_str(), pair.FReference.c_str());
        return;
    }
    // A time limit takes precedence over a ratio limit and is judged on our time alone. With
    // neither limit set the text is empty, and the row says "none set".
    const auto target = [&pair, project](double ratio) {
        if (pair.FTimeLimit > 0)
            return fnTargetText(QStringLiteral("≤ %1").arg(fnTimeText(pair.FTimeLimit)),
                                project->FNanoseconds <= pair.FTimeLimit);
        return pair.FRatioLimit > 0 ? fnRatioTarget(ratio, pair.FRatioLimit) : QString();
    };
    if (pair.FMeasure == bmRate) {
        const double referenceRate = reference->FItemsPerSecond / pair.FReferenceScale;
        const double ratio = project->FItemsPerSecond > 0 ? referenceRate / project->FItemsPerSecond : 0;
        prPrintBenchRow(pair.FFigure, fnRateText(project->FItemsPerSecond, pair.FUnit),
                        fnRateText(referenceRate, pair.FUnit), ratio, target(ratio));
        return;
    }
    const double referenceTime = reference->FNanoseconds * pair.FReferenceScale;
    const double ratio = referenceTime > 0 ? project->FNanoseconds / referenceTime : 0;
    prPrintBenchRow(pair.FFigure, fnTimeText(project->FNanoseconds), fnTimeText(referenceTime), ratio, target(ratio));
}

// Example: 1,234,567 ns becomes 1234.57 µs and then 1.23 ms. The 0.9999 margin lets 999.95, which
// would print as "1000", move up to "1.00" of the next unit. Division stops at the last unit, so
// 5000 s stays "5000 s".
QString fnScaled(double value, const char* const* units, int unitCount, double step)
{
    int unit = 0;
    while (unit + 1 < unitCount && std::fabs(value) >= step * 0.9999) {
        value /= step;
        ++unit;
    }
    const int decimals = std::fabs(value) < 10 ? 2 : (std::fabs(value) < 100 ? 1 : 0);
    return QString::number(value, 'f', decimals) + QLatin1Char(' ') + QString::fromUtf8(units[unit]);
}

} // namespace

void prPrintBenchRow(const QString& figure, const QString& project, const QString& reference, double ratio,
                     const QString& target)
{
    const QString line = QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                             .arg(figure, project, reference, QString::number(ratio, 'f', 2),
                                  target.isEmpty() ? QStringLiteral("none set") : target);
    std::fputs(line.toUtf8().constData(), stdout);
    // Flushed at once, so each row reaches the output before anything written later.
    std::fflush(stdout);
}

QString fnTargetText(const QString& target, bool met)
{
    return target + (met ? QStringLiteral(": met") : QStringLiteral(": missed"));
}

QString fnRatioTarget(double ratio, double limit)
{
    // A ratio counts as met only when it is positive, so the 0 that prPrintPair uses for a zero
    // denominator is always a miss.
    return fnTargetText(QStringLiteral("ratio ≤ %1").arg(limit), ratio > 0 && ratio <= limit);
}

QString fnTimeText(double nanoseconds)
{
    static const char* const cUnits[] = {"ns", "µs", "ms", "s"};
    return fnScaled(nanoseconds, cUnits, 4, 1000);
}

QString fnRateText(double perSecond, const QString& unit)
{
    static const char* const cUnits[] = {"", "k", "M", "G"};
    // The first rate prefix is empty, so a value under 1000 would leave a trailing space; trimmed
    // drops it. Example: 2,500,000 gives "2.50 M items", 500 gives "500 items".
    return fnScaled(perSecond, cUnits, 4, 1000).trimmed() + QLatin1Char(' ') + unit;
}

QString fnBytesText(double bytes)
{
    static const char* const cUnits[] = {"B", "KiB", "MiB", "GiB"};
    // Steps of 1024: 1536 bytes gives "1.50 KiB".
    return fnScaled(bytes, cUnits, 4, 1024);
}

// Nearest rank on a sorted copy: the ceil(fraction × n)-th smallest sample, clamped to 1..n. With
// 5 samples and 0.5, ceil(2.5) = 3 gives the third smallest. Fraction 0 gives the smallest, 1 the
// largest, and an empty list 0.
double fnPercentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<size_t>(std::ceil(fraction * static_cast<double>(samples.size()))) ;
    return samples[std::min(samples.size(), std::max<size_t>(index, 1)) - 1];
}

int fnRunBenchmarkTable(int argc, char** argv, const std::vector<TBenchPair>& pairs)
{
    std::vector<std::string> defaults{"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                                      "--benchmark_report_aggregates_only=true"};
    std::vector<char*> arguments(argv, argv + argc);
    // Later flags win, so the command line's own come after the defaults.
    arguments.insert(arguments.begin() + 1, defaults.size(), nullptr);
    // These pointers point into the strings of defaults, which stay alive until this function
    // returns, past Initialize.
    for (size_t i = 0; i < defaults.size(); ++i)
        arguments[i + 1] = defaults[i].data();
    int count = static_cast<int>(arguments.size());
    // Initialize removes the flags it knows and lowers count; anything else left after the program
    // name is reported and ends with exit code 1.
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    TMedianReporter reporter;
    // The rows are printed only after every benchmark has run, so they follow the whole console
    // log.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const TBenchPair& pair : pairs)
        prPrintPair(pair, reporter);
    return 0;
}

// Gives the default when the flag is absent, is the last argument, or is followed by a
// non-integer: "-n 12" gives 12, "-n x" the default.
int fnIntArgument(const QStringList& arguments, const QString& flag, int defaultValue)
{
    const qsizetype at = arguments.indexOf(flag);
    bool ok = false;
    const int value = at >= 0 ? arguments.value(at + 1).toInt(&ok) : 0;
    return ok ? value : defaultValue;
}
