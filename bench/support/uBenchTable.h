#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

// Rows of the table that scripts/bench.sh prints: a figure of ours, the same
// figure of a reference measured in the same run, the ratio of their costs
// (above 1: ours costs more) and the target of the figure with whether this
// run met it. A row is a line "| ... |" on stdout; everything else a
// benchmark prints is its own log.
void prPrintBenchRow(const QString& figure, const QString& project, const QString& reference, double ratio,
                     const QString& target = QString());

// A target's text with the verdict of this run: "ratio <= 2: met".
QString fnTargetText(const QString& target, bool met);
// The commonest target: the ratio at most the limit.
QString fnRatioTarget(double ratio, double limit);

QString fnTimeText(double nanoseconds);
QString fnRateText(double perSecond, const QString& unit);
QString fnBytesText(double bytes);

// The value below which the fraction of the samples lie (0.5: the median).
double fnPercentile(std::vector<double> samples, double fraction);

// How a Google Benchmark pair becomes a row: by time per iteration, or by
// items per second (a rate: higher is better, so the ratio is inverted).
enum TBenchMeasure { bmTime, bmRate };

struct TBenchPair
{
    QString FFigure;
    std::string FProject;    // the run's name as Google Benchmark prints it
    std::string FReference;
    TBenchMeasure FMeasure = bmTime;
    // The reference's time is multiplied by this: a smaller size scaled up
    // stands for linear growth.
    double FReferenceScale = 1.0;
    QString FUnit;           // of a rate
    // The highest ratio that meets the target; 0: the row names no target.
    double FRatioLimit = 0;
    // Or the longest time of ours (ns) that meets it, where the reference
    // only shows the least any way could cost.
    double FTimeLimit = 0;

    TBenchPair fnWithRatioLimit(double limit) const
    {
        TBenchPair pair = *this;
        pair.FRatioLimit = limit;
        return pair;
    }
    TBenchPair fnWithTimeLimit(double nanoseconds) const
    {
        TBenchPair pair = *this;
        pair.FTimeLimit = nanoseconds;
        return pair;
    }
};

inline TBenchPair fnTimePair(const QString& figure, std::string project, std::string reference, double referenceScale = 1.0)
{
    return {figure, std::move(project), std::move(reference), bmTime, referenceScale, QString(), 0, 0};
}

inline TBenchPair fnRatePair(const QString& figure, std::string project, std::string reference, const QString& unit)
{
    return {figure, std::move(project), std::move(reference), bmRate, 1.0, unit, 0, 0};
}

// Runs the registered benchmarks, each repeated with the runs of all of them
// interleaved at random, keeps the medians and prints a row per pair. Flags
// given on the command line win over the defaults. Returns the exit code.
int fnRunBenchmarkTable(int argc, char** argv, const std::vector<TBenchPair>& pairs);

// The command-line value after the flag name, or the default.
int fnIntArgument(const QStringList& arguments, const QString& flag, int defaultValue);
