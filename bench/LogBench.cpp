// The log writer, from one and from eight threads, in a folder without and
// with two weeks of old log files, against fwrite + fflush of the same lines.
// With the old files the writer's clock moves on a day every tenth of a run,
// so that the clean-up runs and each day change deletes the five files of
// the day that turned fifteen days old, as every midnight does.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Platform/Clock.h"
#include "bench/support/uBenchTable.h"

namespace {

enum TFolderKind { fkEmpty, fkAged };

// Lines each thread writes in a run with old logs, and the day changes in it.
constexpr int cAgedLinesPerThread = 50000;
constexpr int cDayChangesPerRun = 10;

QTemporaryDir* gRoot = nullptr;
std::FILE* gReference = nullptr;

const QString cText = QStringLiteral("uOrderQueThread.Execute | 주문 B-1700 을(를) 접수 목록에 넣었습니다.");

QString fnProgramDir(int kind)
{
    return gRoot->filePath(kind == fkAged ? QStringLiteral("aged") : QStringLiteral("empty")) + QLatin1Char('/');
}

// The local clock moved on a day after every `FDayLines` readings, as if
// that many lines filled a day. Like the program's running server clock it
// hands out a moment it holds, one for each day, worked out before the run:
// the row measures the writer, not the C library reading the zone file
// again for every local time Qt builds.
class TSteppingClock final : public TRunningClock
{
public:
    void prStart(int dayLines)
    {
        FDayLines = dayLines;
        FReadings = 0;
        const QDateTime now = fnLocalDateTime();
        for (size_t day = 0; day < FDays.size(); ++day)
            FDays[day] = now.addDays(static_cast<qint64>(day));
    }
    QDateTime fnCurrent() const override
    {
        const qint64 day = FReadings.fetch_add(1, std::memory_order_relaxed) / FDayLines;
        return FDays[std::min(static_cast<size_t>(day), FDays.size() - 1)];
    }
    void prSetCurrent(const QDateTime&) override {}

private:
    qint64 FDayLines = 1;
    mutable std::atomic<qint64> FReadings{0};
    // The run's days and one more for the clean-ups' own readings.
    std::array<QDateTime, cDayChangesPerRun + 2> FDays;
};

TSteppingClock gSteppingClock;

// Five files a day (the day's logs and those of the helper programs) for
// each of the last fourteen days: all young enough to stay until the day
// changes.
void prFillAged(const QString& logs)
{
    QDir(logs).removeRecursively();
    QDir().mkpath(logs);
    static const char* const cPatterns[] = {"%1.log", "%1_1.log", "ws_%1.log", "qxwidget_%1.log", "qxpatcher_%1.log"};
    for (int day = 1; day <= 14; ++day) {
        const QString date = QDate::currentDate().addDays(-day).toString(QStringLiteral("yyyyMMdd"));
        for (const char* pattern : cPatterns) {
            QFile file(logs + QLatin1Char('/') + QString::fromLatin1(pattern).arg(date));
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray(4096, 'x'));
        }
    }
}

void BM_WriteLog(benchmark::State& state)
{
    if (state.thread_index() == 0) {
        prFreeLog();
        gLogFileName.prSet(QString());
        gAppDir.prSet(fnProgramDir(static_cast<int>(state.range(0))));
    }
    for (auto _ : state)
        prWriteLog(llNone, cText);
    state.SetItemsProcessed(state.iterations());
}

void BM_WriteLogAged(benchmark::State& state)
{
    if (state.thread_index() == 0) {
        prInstallRunningClock(nullptr);
        prFreeLog();
        gLogFileName.prSet(QString());
        gAppDir.prSet(fnProgramDir(fkAged));
        prFillAged(fnProgramDir(fkAged) + QStringLiteral("logs"));
        gSteppingClock.prStart(cAgedLinesPerThread * state.threads() / cDayChangesPerRun);
        prInstallRunningClock(&gSteppingClock);
    }
    for (auto _ : state)
        prWriteLog(llNone, cText);
    if (state.thread_index() == 0)
        prInstallRunningClock(nullptr);
    state.SetItemsProcessed(state.iterations());
}

void BM_Fwrite(benchmark::State& state)
{
    if (state.thread_index() == 0) {
        const QString path = fnProgramDir(static_cast<int>(state.range(0))) + QStringLiteral("reference.log");
        gReference = std::fopen(QFile::encodeName(path).constData(), "ab");
    }
    const QByteArray line = (fnFormatLogLine(llNone, QDateTime::currentDateTime(), cText) + QStringLiteral("\r\n")).toUtf8();
    for (auto _ : state) {
        if (gReference) {
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), gReference);
            std::fflush(gReference);
        }
    }
    if (state.thread_index() == 0 && gReference) {
        std::fclose(gReference);
        gReference = nullptr;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_WriteLog)->Arg(fkEmpty)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_WriteLogAged)->Iterations(cAgedLinesPerThread)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_Fwrite)->Arg(fkEmpty)->Arg(fkAged)->Threads(1)->Threads(8)->UseRealTime();

int main(int argc, char** argv)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    gRoot = &root;
    QDir().mkpath(root.filePath(QStringLiteral("empty/logs")));
    QDir().mkpath(root.filePath(QStringLiteral("aged/logs")));
    const QString lines = QStringLiteral("lines/s");
    const int result = fnRunBenchmarkTable(
        argc, argv,
        {fnRatePair(QStringLiteral("log writer, 1 thread"), "BM_WriteLog/0/real_time/threads:1",
                    "BM_Fwrite/0/real_time/threads:1", lines)
             .fnWithRatioLimit(2),
         fnRatePair(QStringLiteral("log writer, 8 threads"), "BM_WriteLog/0/real_time/threads:8",
                    "BM_Fwrite/0/real_time/threads:8", lines)
             .fnWithRatioLimit(2),
         fnRatePair(QStringLiteral("log writer, 1 thread, 14 days of old logs, 10 day changes"),
                    "BM_WriteLogAged/iterations:50000/real_time/threads:1", "BM_Fwrite/1/real_time/threads:1", lines)
             .fnWithRatioLimit(2),
         fnRatePair(QStringLiteral("log writer, 8 threads, 14 days of old logs, 10 day changes"),
                    "BM_WriteLogAged/iterations:50000/real_time/threads:8", "BM_Fwrite/1/real_time/threads:8", lines)
             .fnWithRatioLimit(2)});
    prFreeLog();
    gAppDir.prSet(QString());
    return result;
}
