// HTTPS requests to the service simulator over loopback, as the agent makes
// them (a small JSON POST, the system's authorities plus the test CA file).
// Figures: a request on the thread's kept connection, and the first request
// of a new thread while the process's trust store stands; the reference of
// both is a first request with the trust store read afresh, which is what
// every request cost when each one opened its own connection and read the
// system's certificate bundle again. A count of the TLS handshakes that
// consecutive requests of one thread make completes the table.

#include <cstdio>
#include <thread>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "Platform/Http.h"
#include "bench/support/uBenchTable.h"
#include "tools/simulator/uServiceSimulator.h"

namespace {

constexpr int cRequestsOnOneThread = 100;
const QString cPath = QStringLiteral("/bench/ping");

struct TBenchServer
{
    TServiceSimulator FSimulator;
    // Two copies of the simulator's authority: a request naming the other
    // copy than the last one finds the trust store to be read afresh.
    QString FCaFiles[2];
};

TBenchServer* gServer = nullptr;

THttpResult fnPing(const QString& caFile)
{
    THttpRequest request;
    request.FUrl = gServer->FSimulator.fnBaseUrl() + cPath;
    request.FBody = R"({"dataHeader":{},"dataBody":{}})";
    request.FHeaders = {"Content-Type: application/json; charset=utf-8"};
    request.FCaFile = caFile;
    request.FTotalTimeoutMs = 30000;
    return fnHttpPost(request);
}

// One request on a thread of its own, which ends with it.
bool fnPingOnNewThread(const QString& caFile)
{
    bool ok = false;
    std::thread thread([&ok, &caFile] { ok = fnPing(caFile).FOk; });
    thread.join();
    return ok;
}

void BM_KeptConnection(benchmark::State& state)
{
    if (!fnPing(gServer->FCaFiles[0]).FOk) {
        state.SkipWithError("the simulator did not answer");
        return;
    }
    for (auto _ : state)
        if (!fnPing(gServer->FCaFiles[0]).FOk)
            state.SkipWithError("a request failed");
}

void BM_FirstRequestTrustKept(benchmark::State& state)
{
    for (auto _ : state)
        if (!fnPingOnNewThread(gServer->FCaFiles[0]))
            state.SkipWithError("a request failed");
}

void BM_FirstRequestTrustRead(benchmark::State& state)
{
    int turn = 0;
    for (auto _ : state) {
        turn = 1 - turn;
        if (!fnPingOnNewThread(gServer->FCaFiles[turn]))
            state.SkipWithError("a request failed");
    }
}

// The handshakes that consecutive requests of one new thread cost.
void prPrintHandshakeRow()
{
    const int before = gServer->FSimulator.fnHttpsConnections();
    int failed = 0;
    std::thread thread([&failed] {
        for (int i = 0; i < cRequestsOnOneThread; ++i)
            failed += fnPing(gServer->FCaFiles[0]).FOk ? 0 : 1;
    });
    thread.join();
    const int handshakes = gServer->FSimulator.fnHttpsConnections() - before;
    if (failed > 0)
        std::fprintf(stderr, "%d of %d requests failed\n", failed, cRequestsOnOneThread);
    prPrintBenchRow(QStringLiteral("TLS handshakes of %1 requests on one thread (vs one each)").arg(cRequestsOnOneThread),
                    QString::number(handshakes), QString::number(cRequestsOnOneThread),
                    static_cast<double>(handshakes) / cRequestsOnOneThread,
                    fnTargetText(QStringLiteral("1 handshake"), failed == 0 && handshakes == 1));
}

} // namespace

BENCHMARK(BM_KeptConnection);
BENCHMARK(BM_FirstRequestTrustKept)->UseRealTime();
BENCHMARK(BM_FirstRequestTrustRead)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const QString certDir = home.filePath(QStringLiteral("ca"));
    if (QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QX_SOURCE_DIR "/scripts/testca.sh"), certDir}) != 0) {
        std::fputs("scripts/testca.sh failed\n", stderr);
        return 1;
    }
    TBenchServer server;
    for (int copy = 0; copy < 2; ++copy) {
        server.FCaFiles[copy] = home.filePath(QStringLiteral("trusted-%1.crt").arg(copy));
        if (!QFile::copy(certDir + QStringLiteral("/ca.crt"), server.FCaFiles[copy]))
            return 1;
    }
    TSimOptions options;
    options.FCertDir = certDir;
    QString error;
    if (!server.FSimulator.fnStart(options, error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }
    server.FSimulator.prSetStanding(cPath, TSimReply::fnSuccess());
    gServer = &server;
    const int result = fnRunBenchmarkTable(
        argc, argv,
        {fnTimePair(QStringLiteral("HTTPS request on the thread's kept connection, no handshake, no bundle parse "
                                   "(vs a first request reading the trust store)"),
                    "BM_KeptConnection", "BM_FirstRequestTrustRead/real_time")
             .fnWithRatioLimit(0.20),
         fnTimePair(QStringLiteral("first HTTPS request of a new thread, trust store kept, no bundle parse "
                                   "(vs read afresh)"),
                    "BM_FirstRequestTrustKept/real_time", "BM_FirstRequestTrustRead/real_time")
             .fnWithRatioLimit(0.50)});
    prPrintHandshakeRow();
    // The main thread's kept connection closes before the simulator stops.
    prCloseThreadHttpConnections();
    server.FSimulator.prStop();
    gServer = nullptr;
    return result;
}
