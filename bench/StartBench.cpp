// Cold start: from starting QXAgent in a program folder of its own to its
// start line in the log, against a bare QCoreApplication program to its
// first line. The two take turns; each figure is the median. The agent finds
// the service simulator where the service and the time server would be.

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uConnectionFile.h"
#include "tools/simulator/uServiceSimulator.h"
#include "bench/support/uBenchAgent.h"
#include "bench/support/uBenchTable.h"

namespace {

constexpr int cStartWaitMs = 20000;
const QString cKey = QStringLiteral("bench-start-key");

bool fnFolderHasText(const QString& folder, const QByteArray& text)
{
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.log")}, QDir::Files);
    for (const QFileInfo& info : files) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

// Starts the program afresh (its log folder emptied) and returns the
// nanoseconds until the text stands in a log of the folder; -1 when it
// never did. The program is then ended by its own pid.
double fnTimeToLine(const QString& program, const QStringList& arguments, const QString& logFolder,
                    const QByteArray& text)
{
    QDir(logFolder).removeRecursively();
    QDir().mkpath(logFolder);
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
        if (fnFolderHasText(logFolder, text)) {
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
    const int runs = fnIntArgument(application.arguments(), QStringLiteral("--runs"), 15);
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
    const QString agentLogs = programFolder + QStringLiteral("/logs");
    const QByteArray startLine = QStringLiteral("QXAgent가 시작되었습니다.").toUtf8();
    const QString bareLogs = home.filePath(QStringLiteral("bare"));
    const QStringList bareArguments{QStringLiteral("--line"), bareLogs + QStringLiteral("/start.log")};
    const auto bareRun = [&] { return fnTimeToLine(QStringLiteral(QX_BARE_PROGRAM), bareArguments, bareLogs, "started"); };

    // The first start of each makes the settings files and warms the disk
    // cache: a day's first start is not what is measured.
    fnTimeToLine(agent, {}, agentLogs, startLine);
    bareRun();
    std::vector<double> agentTimes;
    std::vector<double> bareTimes;
    for (int run = 0; run < runs; ++run) {
        const double agentTime = fnTimeToLine(agent, {}, agentLogs, startLine);
        const double bareTime = bareRun();
        if (agentTime < 0 || bareTime < 0) {
            std::fprintf(stderr, "a start did not reach its line\n");
            continue;
        }
        agentTimes.push_back(agentTime);
        bareTimes.push_back(bareTime);
    }
    if (agentTimes.empty())
        return 1;
    const double ours = fnPercentile(agentTimes, 0.5);
    const double theirs = fnPercentile(bareTimes, 0.5);
    prPrintBenchRow(QStringLiteral("cold start to the start line, median of %1").arg(agentTimes.size()),
                    fnTimeText(ours), fnTimeText(theirs), ours / theirs);
    return 0;
}
