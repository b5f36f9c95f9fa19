// Start to the login window: from starting QXAgent in a program folder of
// its own until its login window, shown, answers a message on its link (its
// modal loop runs), against a bare QApplication until its own window's event
// loop runs. Each start comes from a cold cache (every cache of the machine
// dropped before it) where the machine lets us drop caches, and again warm;
// the two programs take turns, and each figure is the median. The agent
// finds the service simulator where the service and the time server would be.

#include <cstdio>
#include <functional>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "Platform/CopyData.h"
#include "Agent/Common/uCipher.h"
#include "Agent/Common/uConnectionFile.h"
#include "Agent/Common/uSystem.h"
#include "tools/simulator/uServiceSimulator.h"
#include "bench/support/uBenchAgent.h"
#include "bench/support/uBenchTable.h"

namespace {

constexpr int cStartWaitMs = 20000;
// The start may take three times as long as a bare window program's.
constexpr double cRatioLimit = 3;
const QString cKey = QStringLiteral("bench-start-key");

// Empties the page cache, dentries and inodes of the whole machine; false
// when the machine does not let us (not root, or a read-only /proc/sys).
bool fnDropCaches()
{
    ::sync();
    QFile control(QStringLiteral("/proc/sys/vm/drop_caches"));
    return control.open(QIODevice::WriteOnly) && control.write("3\n") == 2 && control.flush();
}

// Whether the agent's login window answers on its link: it is shown and its
// modal loop runs.
bool fnLoginWindowAnswers()
{
    return fnSendCopyData(cLoginWindowLink, CD_RESTORE_WINDOW, {}, cStartWaitMs).FDelivered;
}

// Starts the program afresh and returns the nanoseconds until it stands, as
// ready() tells; -1 when it never did. The program is then ended by its own
// pid.
double fnTimeToReady(const QString& program, const QStringList& arguments, const std::function<bool()>& ready)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start();
    double elapsed = -1;
    while (timer.elapsed() < cStartWaitMs) {
        if (ready()) {
            elapsed = static_cast<double>(timer.nsecsElapsed());
            break;
        }
        if (process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::CrashExit)
            break;
        QThread::usleep(200);
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    return elapsed;
}

// The certificates of the broker that scripts/bench.sh started, or a fresh
// authority of our own.
QString fnCertDir(const QString& home)
{
    const QString brokerCa = qEnvironmentVariable("QX_TEST_CA_FILE");
    if (!brokerCa.isEmpty())
        return QFileInfo(brokerCa).absolutePath();
    const QString folder = home + QStringLiteral("/ca");
    QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QX_SOURCE_DIR "/scripts/testca.sh"), folder});
    return folder;
}

bool fnPrepareProgramFolder(const QString& folder, const TServiceSimulator& simulator, const QString& caFile,
                            QString& error)
{
    QDir().mkpath(folder);
    const QString program = folder + QStringLiteral("/QXAgent");
    QFile::remove(program);
    if (!QFile::copy(QStringLiteral(QX_AGENT_PROGRAM), program)) {
        error = QStringLiteral("cannot copy the agent");
        return false;
    }
    QFile settings(folder + QStringLiteral("/settings.json"));
    if (!settings.open(QIODevice::WriteOnly)) {
        error = settings.errorString();
        return false;
    }
    settings.write(QStringLiteral(R"({"pokaniPCA":{"Auto":{"Auto-Run":false,"IsUseTaskScheduler":false},)"
                                  R"("Network":{"HttpsCaFile":"%1","SntpServer":"127.0.0.1","SntpPort":%2}}})")
                       .arg(caFile)
                       .arg(simulator.fnSntpPort())
                       .toUtf8());
    settings.close();
    prSetCodecPassword(cKey);
    const QString port = QString::number(simulator.fnHttpsPort());
    return fnWriteConnectionFile(folder + QStringLiteral("/QXAgent.dat"),
                                 {{QStringLiteral("CHANNEL"), QStringLiteral("DEV")},
                                  {QStringLiteral("DOMAIN_URL"), QStringLiteral("https://localhost")},
                                  {QStringLiteral("DOMAIN_PORT"), port},
                                  {QStringLiteral("SECONDARY_DOMAIN_URL"), QStringLiteral("https://localhost")},
                                  {QStringLiteral("SECONDARY_DOMAIN_PORT"), port},
                                  {QStringLiteral("PATSTO_REPRN_URL"),
                                   QStringLiteral("https://localhost:%1/boss").arg(port)}},
                                 error);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int runs = fnIntArgument(application.arguments(), QStringLiteral("--runs"), 9);
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    prUsePrivateHome(home.path());
    qputenv(cCodecKeyVariable, cKey.toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TSimOptions options;
    options.FCertDir = fnCertDir(home.path());
    TServiceSimulator simulator;
    const QString programFolder = home.filePath(QStringLiteral("app"));
    QString error;
    if (!simulator.fnStart(options, error)
        || !fnPrepareProgramFolder(programFolder, simulator, options.FCertDir + QStringLiteral("/ca.crt"), error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString agent = programFolder + QStringLiteral("/QXAgent");
    const QString bareLine = home.filePath(QStringLiteral("bare.log"));
    const auto agentRun = [&agent] { return fnTimeToReady(agent, {}, fnLoginWindowAnswers); };
    const auto bareRun = [&bareLine] {
        QFile::remove(bareLine);
        return fnTimeToReady(QStringLiteral(QX_BARE_PROGRAM), {QStringLiteral("--window"), QStringLiteral("--line"), bareLine},
                             [&bareLine] { return QFile::exists(bareLine); });
    };

    // The first start of each makes the settings files: a first start ever
    // is not what is measured.
    agentRun();
    bareRun();
    const bool cold = fnDropCaches();
    if (!cold)
        std::fprintf(stderr, "the caches cannot be dropped here (needs root and a writable "
                             "/proc/sys/vm/drop_caches): every start is warm\n");
    struct TSeries
    {
        QString FName;
        bool FDrop;
        std::vector<double> FAgent;
        std::vector<double> FBare;
    };
    std::vector<TSeries> series{{cold ? QStringLiteral("cold cache (all caches dropped before each start)")
                                      : QStringLiteral("cold cache not possible here, caches not droppable: warm"),
                                 cold, {}, {}},
                                {QStringLiteral("warm cache"), false, {}, {}}};
    for (int run = 0; run < runs; ++run) {
        for (TSeries& one : series) {
            if (one.FDrop)
                fnDropCaches();
            const double agentTime = agentRun();
            if (one.FDrop)
                fnDropCaches();
            const double bareTime = bareRun();
            if (agentTime < 0 || bareTime < 0) {
                std::fprintf(stderr, "a start did not stand within %d ms\n", cStartWaitMs);
                continue;
            }
            one.FAgent.push_back(agentTime);
            one.FBare.push_back(bareTime);
        }
    }
    bool any = false;
    for (const TSeries& one : series) {
        if (one.FAgent.empty())
            continue;
        any = true;
        const double ours = fnPercentile(one.FAgent, 0.5);
        const double theirs = fnPercentile(one.FBare, 0.5);
        const double ratio = ours / theirs;
        prPrintBenchRow(QStringLiteral("start to the login window shown, %1, median of %2 (vs a bare window program)")
                            .arg(one.FName)
                            .arg(one.FAgent.size()),
                        fnTimeText(ours), fnTimeText(theirs), ratio, fnRatioTarget(ratio, cRatioLimit));
    }
    return any ? 0 : 1;
}
