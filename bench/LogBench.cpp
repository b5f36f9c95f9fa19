// The log writer, from one and from eight threads, in a folder without and
// with two weeks of old log files, against fwrite + fflush of the same lines.

#include <cstdio>

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "bench/support/uBenchTable.h"

namespace {

enum TFolderKind { fkEmpty, fkAged };

QTemporaryDir* gRoot = nullptr;
std::FILE* gReference = nullptr;

const QString cText = QStringLiteral("uOrderQueThread.Execute | 주문 B-1700 을(를) 접수 목록에 넣었습니다.");

QString fnProgramDir(int kind)
{
    return gRoot->filePath(kind == fkAged ? QStringLiteral("aged") : QStringLiteral("empty")) + QLatin1Char('/');
}

// Five files a day (the day's logs and those of the helper programs) for
// each of the last fourteen days: all young enough to stay.
void prFillAged(const QString& logs)
{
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

BENCHMARK(BM_WriteLog)->Arg(fkEmpty)->Arg(fkAged)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_Fwrite)->Arg(fkEmpty)->Arg(fkAged)->Threads(1)->Threads(8)->UseRealTime();

int main(int argc, char** argv)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    gRoot = &root;
    QDir().mkpath(root.filePath(QStringLiteral("empty/logs")));
    prFillAged(root.filePath(QStringLiteral("aged/logs")));
    const QString lines = QStringLiteral("lines/s");
    const int result = fnRunBenchmarkTable(
        argc, argv,
        {fnRatePair(QStringLiteral("log writer, 1 thread"), "BM_WriteLog/0/real_time/threads:1",
          "BM_Fwrite/0/real_time/threads:1", lines),
         fnRatePair(QStringLiteral("log writer, 8 threads"), "BM_WriteLog/0/real_time/threads:8",
          "BM_Fwrite/0/real_time/threads:8", lines),
         fnRatePair(QStringLiteral("log writer, 1 thread, 14 days of old logs"), "BM_WriteLog/1/real_time/threads:1",
          "BM_Fwrite/1/real_time/threads:1", lines),
         fnRatePair(QStringLiteral("log writer, 8 threads, 14 days of old logs"), "BM_WriteLog/1/real_time/threads:8",
          "BM_Fwrite/1/real_time/threads:8", lines)});
    prFreeLog();
    gAppDir.prSet(QString());
    return result;
}
