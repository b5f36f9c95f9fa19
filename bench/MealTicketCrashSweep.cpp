// Runs the crash harness over every chosen kill point, a sample of I/O
// faults and random kills, and prints one line with what it found.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "CrashHarness.h"

// MealTicketCrashSweep <child program> [random kills] [seed] [workload: work, rows, cancel, download or publish]
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 64;
    const int randomKills = argc > 2 ? std::atoi(argv[2]) : 50;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : std::random_device{}();
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    const QString workload = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("work");
    TCrashHarness harness(QString::fromLocal8Bit(argv[1]), root.path(), workload);
    const QStringList points = harness.fnCountPoints();
    TCrashTally tally;
    for (long point = 1; point <= points.size(); ++point) {
        harness.prRunKill(point, 1 + (point * 7) % 60, tally);
        const QString& text = points[point - 1];
        if (text.contains(QLatin1String(" write")))
            harness.prRunFault(point, ENOSPC, tally);
        else if (text.contains(QLatin1String(" fsync")))
            harness.prRunFault(point, EIO, tally);
    }
    std::fprintf(stderr, "random seed %u\n", seed);
    std::mt19937 seeds(seed);
    for (int i = 0; i < randomKills; ++i)
        harness.prRunRandom(seeds(), 1500, tally);
    for (const QString& report : tally.FReports)
        std::fprintf(stderr, "%s\n", report.toUtf8().constData());
    std::printf("%s\n", fnCrashFigure(tally).toUtf8().constData());
    return tally.FLost + tally.FDoubled + tally.FFaultSuccess + tally.FLeftovers == 0 ? 0 : 1;
}
