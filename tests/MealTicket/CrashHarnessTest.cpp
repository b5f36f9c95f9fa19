#include <algorithm>
#include <cerrno>

#include <QDir>
#include <gtest/gtest.h>

#include "crash/CrashHarness.h"
#include "tests/support/TestSupport.h"

namespace {

// The chosen points are split in shards so that each test stays short.
constexpr int cShards = 24;

// The suite kills the workload at every phase point and at a fixed quarter of
// its I/O points; scripts/crash-sweep.sh sets QX_CRASH_SWEEP=full to kill it
// at every point.
bool fnInSweep(const QString& point, long number, int shard, int shards)
{
    if (qEnvironmentVariable("QX_CRASH_SWEEP") == QLatin1String("full") || point.contains(QLatin1String(" phase ")))
        return true;
    return (number - 1) / shards % 4 == shard % 4;
}

// Every shard counts the workload's points itself: the list is the same on every run.
class CrashHarnessTest : public ::testing::TestWithParam<int>
{
protected:
    void prExpectClean(const TCrashTally& tally)
    {
        for (const QString& report : tally.FReports)
            ADD_FAILURE() << report.toStdString();
        EXPECT_EQ(tally.FLost, 0);
        EXPECT_EQ(tally.FDoubled, 0);
        EXPECT_EQ(tally.FUnusable, 0);
        EXPECT_EQ(tally.FFaultSuccess, 0);
        EXPECT_EQ(tally.FPendingLeft, 0);
        EXPECT_EQ(tally.FLeftovers, 0);
        std::printf("%s\n", fnCrashFigure(tally).toUtf8().constData());
    }

    TTestDir FDir;
    TCrashHarness FHarness{QStringLiteral(QX_CRASH_CHILD), FDir.fnPath()};
};

TEST(CrashHarnessPointsTest, TheWorkloadReachesEveryKindOfPoint)
{
    TTestDir dir;
    TCrashHarness harness(QStringLiteral(QX_CRASH_CHILD), dir.fnPath());
    const QStringList points = harness.fnCountPoints();
    const QString all = points.join(QLatin1Char('\n'));
    for (const char* kind : {" write", " fsync", " truncate", " rename", " folder-fsync", " phase before-db-commit",
                             " phase install-prepared", " phase pending-before-db-commit", " phase after-publish"})
        EXPECT_TRUE(all.contains(QLatin1String(kind))) << kind;
    // The same workload asks the same points every time.
    EXPECT_EQ(harness.fnCountPoints().size(), points.size());
}

TEST_P(CrashHarnessTest, EveryChosenKillPointRecoversWithoutLossOrDouble)
{
    const QStringList points = FHarness.fnCountPoints();
    ASSERT_FALSE(points.isEmpty());
    TCrashTally tally;
    // Every fourth run also kills the recovery that follows it, at a point of its own.
    for (long point = 1 + GetParam(); point <= points.size(); point += cShards)
        if (fnInSweep(points[point - 1], point, GetParam(), cShards))
            FHarness.prRunKill(point, point % 4 == 0 ? 1 + (point * 7) % 60 : 0, tally);
    prExpectClean(tally);
}

// The suite fails a fixed tenth of the I/O points; scripts/crash-sweep.sh every one.
bool fnFaultInSweep(long number, int every, int remainder)
{
    return qEnvironmentVariable("QX_CRASH_SWEEP") == QLatin1String("full") || number % every == remainder;
}

TEST_P(CrashHarnessTest, FailedWritesAndSyncsAreReportedAndRecovered)
{
    const QStringList points = FHarness.fnCountPoints();
    TCrashTally tally;
    // The writes run out of space, the flushes of files and folders and the
    // renames fail, SQLite's included.
    for (long point = 1 + GetParam(); point <= points.size(); point += cShards) {
        const int error = fnFaultErrno(points[point - 1]);
        if (error != 0 && fnFaultInSweep(point, 10, 3))
            FHarness.prRunFault(point, error, tally);
    }
    prExpectClean(tally);
}

INSTANTIATE_TEST_SUITE_P(Shards, CrashHarnessTest, ::testing::Range(0, cShards));

// The same sweep over the agent's scan routines: uses inserted, a downloaded
// ticket used by an update, a report, and uses that wait as pending ones
// while another connection holds the write lock.
constexpr int cRowsShards = 8;

class CrashHarnessRowsTest : public CrashHarnessTest
{
protected:
    TCrashHarness FRows{QStringLiteral(QX_CRASH_CHILD), FDir.fnPath(), QStringLiteral("rows")};
};

TEST(CrashHarnessRowsPointsTest, TheScanRoutinesReachThePendingRoad)
{
    TTestDir dir;
    TCrashHarness harness(QStringLiteral(QX_CRASH_CHILD), dir.fnPath(), QStringLiteral("rows"));
    const QString all = harness.fnCountPoints().join(QLatin1Char('\n'));
    for (const char* kind : {" write", " fsync", " phase before-db-commit", " phase pending-before-db-commit"})
        EXPECT_TRUE(all.contains(QLatin1String(kind))) << kind;
}

TEST_P(CrashHarnessRowsTest, EveryChosenKillPointRecoversWithoutLossOrDouble)
{
    const QStringList points = FRows.fnCountPoints();
    ASSERT_FALSE(points.isEmpty());
    TCrashTally tally;
    for (long point = 1 + GetParam(); point <= points.size(); point += cRowsShards)
        if (fnInSweep(points[point - 1], point, GetParam(), cRowsShards))
            FRows.prRunKill(point, point % 4 == 0 ? 1 + (point * 7) % 60 : 0, tally);
    prExpectClean(tally);
}

TEST_P(CrashHarnessRowsTest, FailedWritesAndSyncsAreRecovered)
{
    const QStringList points = FRows.fnCountPoints();
    TCrashTally tally;
    for (long point = 1 + GetParam(); point <= points.size(); point += cRowsShards) {
        const int error = fnFaultErrno(points[point - 1]);
        if (error != 0 && fnFaultInSweep(point, 5, 2))
            FRows.prRunFault(point, error, tally);
    }
    prExpectClean(tally);
}

INSTANTIATE_TEST_SUITE_P(Shards, CrashHarnessRowsTest, ::testing::Range(0, cRowsShards));

// The workloads below are killed in the suite at a fixed few points of the
// regions that matter; scripts/crash-sweep.sh kills them at every point.
// Either way the points are dealt out over a few shards, so that no one test
// runs long.
constexpr int cRegionKillsInSuite = 12;
constexpr int cRegionShards = 4;

// The points of the given regions, a fixed few of them in the suite.
QList<long> fnRegionKillPoints(const QStringList& points, const QStringList& regions)
{
    QList<long> chosen;
    for (long point = 1; point <= points.size(); ++point) {
        const QString& text = points[point - 1];
        const bool inRegion = std::any_of(regions.begin(), regions.end(), [&](const QString& region) {
            return text.endsWith(QStringLiteral(" @") + region);
        });
        if (qEnvironmentVariable("QX_CRASH_SWEEP") == QLatin1String("full") || inRegion)
            chosen.append(point);
    }
    if (qEnvironmentVariable("QX_CRASH_SWEEP") == QLatin1String("full") || chosen.size() <= cRegionKillsInSuite)
        return chosen;
    QList<long> few;
    for (int i = 0; i < cRegionKillsInSuite; ++i)
        few.append(chosen[i * chosen.size() / cRegionKillsInSuite]);
    return few;
}

// Kills the workload at this shard's share of the chosen points of its regions.
void prKillInRegions(const QString& workload, const QStringList& regions, int shard)
{
    TTestDir dir;
    TCrashHarness harness(QStringLiteral(QX_CRASH_CHILD), dir.fnPath(), workload);
    const QStringList points = harness.fnCountPoints();
    ASSERT_FALSE(points.isEmpty());
    const QList<long> chosen = fnRegionKillPoints(points, regions);
    ASSERT_GT(chosen.size(), shard);
    TCrashTally tally;
    for (qsizetype i = shard; i < chosen.size(); i += cRegionShards) {
        const long point = chosen[i];
        harness.prRunKill(point, point % 4 == 0 ? 1 + (point * 7) % 60 : 0, tally);
    }
    for (const QString& report : tally.FReports)
        ADD_FAILURE() << report.toStdString();
    EXPECT_EQ(tally.FLost + tally.FDoubled + tally.FUnusable + tally.FPendingLeft + tally.FLeftovers, 0);
    EXPECT_GT(tally.FChosen, 0);
    std::printf("%s\n", fnCrashFigure(tally).toUtf8().constData());
}

// Same-day cancels while another connection holds the write lock, one once
// the database works again, and the next start that applies them.
TEST(CrashHarnessCancelPointsTest, TheCancelsWriteBesideThePendingUsesAndTheStartAppliesThem)
{
    TTestDir dir;
    TCrashHarness harness(QStringLiteral(QX_CRASH_CHILD), dir.fnPath(), QStringLiteral("cancel"));
    const QStringList points = harness.fnCountPoints();
    const QString all = points.join(QLatin1Char('\n'));
    for (const char* kind : {" write  @cancel", " rename  @cancel", " phase before-db-commit @cancel",
                             " phase pending-before-db-commit @restart"})
        EXPECT_TRUE(all.contains(QLatin1String(kind))) << kind;
    EXPECT_EQ(harness.fnCountPoints().size(), points.size());
}

class CrashHarnessCancelTest : public ::testing::TestWithParam<int>
{
};

TEST_P(CrashHarnessCancelTest, EveryChosenKillPointKeepsTheCancelsAndTheUses)
{
    prKillInRegions(QStringLiteral("cancel"), {QStringLiteral("cancel"), QStringLiteral("restart")}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shards, CrashHarnessCancelTest, ::testing::Range(0, cRegionShards));

// A long downloaded list stored in parts: the suite kills the workload at
// a fixed few points inside the list; scripts/crash-sweep.sh at every point.
TEST(CrashHarnessDownloadPointsTest, TheListIsStoredInSeveralCommits)
{
    TTestDir dir;
    TCrashHarness harness(QStringLiteral(QX_CRASH_CHILD), dir.fnPath(), QStringLiteral("download"));
    const QStringList points = harness.fnCountPoints();
    EXPECT_GE(points.filter(QStringLiteral(" phase after-db-commit @download")).size(), 3);
    EXPECT_EQ(harness.fnCountPoints().size(), points.size());
}

class CrashHarnessDownloadTest : public ::testing::TestWithParam<int>
{
};

TEST_P(CrashHarnessDownloadTest, EveryChosenKillPointKeepsTheUsesAroundTheList)
{
    prKillInRegions(QStringLiteral("download"), {QStringLiteral("download")}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shards, CrashHarnessDownloadTest, ::testing::Range(0, cRegionShards));

// A list stored with a full journal while a second thread keeps scanning:
// the suite kills the workload at a fixed few points of the list and its
// publication; scripts/crash-sweep.sh at every point.
TEST(CrashHarnessPublishPointsTest, TheListsEndPutsADraftInPlaceWhileScansGoOn)
{
    TTestDir dir;
    TCrashHarness harness(QStringLiteral(QX_CRASH_CHILD), dir.fnPath(), QStringLiteral("publish"));
    const QStringList points = harness.fnCountPoints().filter(QStringLiteral(" @publish"));
    // A draft is written before its publication starts and only renamed
    // into place there, where a whole publication writes its backup and a
    // journal line is cut to its place first.
    bool drafted = false;
    for (qsizetype i = 0; i + 1 < points.size(); ++i)
        drafted = drafted || (points[i].endsWith(QLatin1String(" phase before-publish @publish")) &&
                              points[i + 1].contains(QLatin1String(" rename ")));
    EXPECT_TRUE(drafted);
    for (const char* kind : {" write  @publish", " phase after-publish @publish", " phase before-db-commit @publish",
                             " phase after-db-commit @publish"})
        EXPECT_TRUE(points.join(QLatin1Char('\n')).contains(QLatin1String(kind))) << kind;
}

class CrashHarnessPublishTest : public ::testing::TestWithParam<int>
{
};

TEST_P(CrashHarnessPublishTest, EveryChosenKillPointKeepsTheUsesWrittenMeanwhile)
{
    prKillInRegions(QStringLiteral("publish"), {QStringLiteral("publish")}, GetParam());
}

// The I/O points of the list and its publication fail, one per run, and the
// workload goes on: the suite fails every rename and folder flush there,
// where a publication's backup may already be in place while the step
// fails; scripts/crash-sweep.sh every I/O point of the region.
TEST_P(CrashHarnessPublishTest, EveryFailedStepKeepsTheUsesWrittenMeanwhile)
{
    TTestDir dir;
    TCrashHarness harness(QStringLiteral(QX_CRASH_CHILD), dir.fnPath(), QStringLiteral("publish"));
    const QStringList points = harness.fnCountPoints();
    const bool full = qEnvironmentVariable("QX_CRASH_SWEEP") == QLatin1String("full");
    QList<long> chosen;
    for (long point = 1; point <= points.size(); ++point) {
        const QString& text = points[point - 1];
        if (text.endsWith(QLatin1String(" @publish")) && fnFaultErrno(text) != 0 &&
            (full || (fnFaultErrno(text) == EIO && !text.contains(QLatin1String(" fsync ")))))
            chosen.append(point);
    }
    ASSERT_GT(chosen.size(), GetParam());
    TCrashTally tally;
    for (qsizetype i = GetParam(); i < chosen.size(); i += cRegionShards)
        harness.prRunFault(chosen[i], fnFaultErrno(points[chosen[i] - 1]), tally);
    for (const QString& report : tally.FReports)
        ADD_FAILURE() << report.toStdString();
    EXPECT_EQ(tally.FLost + tally.FDoubled + tally.FUnusable + tally.FFaultSuccess + tally.FPendingLeft +
                  tally.FLeftovers,
              0);
    EXPECT_GT(tally.FFaults, 0);
    std::printf("%s\n", fnCrashFigure(tally).toUtf8().constData());
}

INSTANTIATE_TEST_SUITE_P(Shards, CrashHarnessPublishTest, ::testing::Range(0, cRegionShards));

}  // namespace
