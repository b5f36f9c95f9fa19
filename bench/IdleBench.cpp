// Idle cost: the data module with 500 stored orders and its push channel
// connected, left alone, against a bare QCoreApplication program idling over
// the same window: processor time used and resident memory at its end.

#include <algorithm>
#include <cstdio>

#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "Agent/Server/uDMCommon.h"
#include "bench/support/uBenchAgent.h"
#include "bench/support/uBenchTable.h"

namespace {

constexpr int cOrders = 500;

// Processor time (user + system, ns) and resident memory (bytes) of a
// process, from /proc.
struct TUsage
{
    double FCpuNanoseconds = 0;
    double FResidentBytes = 0;
};

TUsage fnUsage(qint64 pid)
{
    TUsage usage;
    const QString base = QStringLiteral("/proc/%1/").arg(pid);
    QFile stat(base + QStringLiteral("stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        // The fields after the command's closing parenthesis; utime and
        // stime are the 12th and 13th of them.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
        usage.FCpuNanoseconds = ticks * 1e9 / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    QFile status(base + QStringLiteral("status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                usage.FResidentBytes = line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    }
    return usage;
}

// A clock tick is the finest step /proc shows: an idle program's time is
// rounded up to one so that the ratio stays finite.
double fnAtLeastOneTick(double nanoseconds)
{
    return std::max(nanoseconds, 1e9 / static_cast<double>(sysconf(_SC_CLK_TCK)));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int seconds = fnIntArgument(application.arguments(), QStringLiteral("--seconds"), 60);
    TBenchAgent agent;
    if (!agent.fnReady() || !agent.fnModule().fnOrderStore()) {
        std::fprintf(stderr, "the data module did not start\n");
        return 1;
    }
    TOrderDictionary orders = fnBenchOrders(cOrders);
    agent.fnModule().fnOrderStore()->SetOrderList(orders);
    const TBrokerAddress broker = TBrokerAddress::fnFromEnvironment();
    QString error;
    if (broker.fnIsSet() && !agent.fnConnect(broker, error))
        std::fprintf(stderr, "the push channel did not connect: %s\n", qPrintable(error));

    QTemporaryDir bareFolder;
    QProcess bare;
    const QString bareLine = bareFolder.filePath(QStringLiteral("start.log"));
    bare.start(QStringLiteral(QX_BARE_PROGRAM), {QStringLiteral("--idle"), QStringLiteral("--line"), bareLine});
    if (!bare.waitForStarted(10000) || !fnWaitFor([&bareLine] { return QFile::exists(bareLine); }, 10000)) {
        std::fprintf(stderr, "the bare program did not start\n");
        return 1;
    }

    const TUsage ownBefore = fnUsage(QCoreApplication::applicationPid());
    const TUsage bareBefore = fnUsage(bare.processId());
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const TUsage ownAfter = fnUsage(QCoreApplication::applicationPid());
    const TUsage bareAfter = fnUsage(bare.processId());
    bare.terminate();
    if (!bare.waitForFinished(10000))
        bare.kill();

    const double ownCpu = ownAfter.FCpuNanoseconds - ownBefore.FCpuNanoseconds;
    const double bareCpu = fnAtLeastOneTick(bareAfter.FCpuNanoseconds - bareBefore.FCpuNanoseconds);
    prPrintBenchRow(QStringLiteral("idle processor time over %1 s, %2 orders").arg(seconds).arg(cOrders),
                    fnTimeText(ownCpu), fnTimeText(bareCpu), ownCpu / bareCpu);
    prPrintBenchRow(QStringLiteral("idle resident memory, %1 orders").arg(cOrders), fnBytesText(ownAfter.FResidentBytes),
                    fnBytesText(bareAfter.FResidentBytes),
                    bareAfter.FResidentBytes > 0 ? ownAfter.FResidentBytes / bareAfter.FResidentBytes : 0);
    agent.prDisconnect();
    return 0;
}
