// Idle cost of the program users run: QXAgent as its own process, signed in
// at the service simulator with its main window (offscreen), its push
// channel, supervision and timers as they come, 500 orders in progress on
// its list, left alone over a window; against a bare QApplication showing
// an empty window over the same window. Processor time (user + system, from
// /proc/<pid>/stat) as a share of one core, and resident memory at the end.

#include <algorithm>
#include <cstdio>

#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "bench/support/uBenchAgent.h"
#include "bench/support/uBenchTable.h"
#include "tools/roadrig/uRoadRig.h"

namespace {

constexpr int cOrders = 500;
// The share of one core that the idle agent may use.
constexpr double cCoreShareLimit = 0.005;
// Its resident memory against a bare window program's.
constexpr double cMemoryRatioLimit = 4;
// A fixture order of the simulator, the model of the orders in progress.
const QString cModelOrder = QStringLiteral("O240105001");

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

// Today's orders "I0000", "I0001", ... copied from the model, accepted some
// minutes ago and cooking or on their way (20, 22 and 30 in turn).
QJsonArray fnOrdersInProgress(const QJsonObject& model, int count)
{
    static const char* const cStates[] = {"20", "22", "30"};
    const QDateTime now = QDateTime::currentDateTime();
    QJsonArray orders;
    for (int i = 0; i < count; ++i) {
        const QDateTime ordered = std::max(now.addSecs(-10 * (i + 1)), now.date().startOfDay());
        const QDateTime accepted = std::min(ordered.addSecs(30), now);
        QJsonObject baseInfo = model.value(QStringLiteral("baseInfo")).toObject();
        const QString number = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        baseInfo.insert(QStringLiteral("ord_no"), QStringLiteral("I") + number);
        baseInfo.insert(QStringLiteral("ord_id"), now.toString(QStringLiteral("yyMMdd")) + QStringLiteral("9") + number);
        baseInfo.insert(QStringLiteral("ord_dt"), ordered.toString(QStringLiteral("yyyyMMdd")));
        baseInfo.insert(QStringLiteral("ord_tm"), ordered.toString(QStringLiteral("HHmmss")));
        baseInfo.insert(QStringLiteral("setl_dt"), ordered.toString(QStringLiteral("yyyyMMdd")));
        baseInfo.insert(QStringLiteral("setl_tm"), ordered.toString(QStringLiteral("HHmmss")));
        baseInfo.insert(QStringLiteral("acpt_dt"), accepted.toString(QStringLiteral("yyyyMMdd")));
        baseInfo.insert(QStringLiteral("acpt_tm"), accepted.toString(QStringLiteral("HHmmss")));
        baseInfo.insert(QStringLiteral("ord_prog_stat_cd"), QString::fromLatin1(cStates[i % 3]));
        baseInfo.insert(QStringLiteral("cook_cmpt_expt_tm"), QStringLiteral("20"));
        baseInfo.insert(QStringLiteral("delv_cmpt_expt_tm"), QStringLiteral("40"));
        QJsonObject order = model;
        order.insert(QStringLiteral("baseInfo"), baseInfo);
        orders.append(order);
    }
    return orders;
}

// The orders in the simulator's book before the agent signs in, so that its
// first order list holds them.
bool fnBookOrders(const TSimulatorControl& control, QString& error)
{
    const std::optional<QJsonDocument> model = control.fnCall("GET", QStringLiteral("/orders/") + cModelOrder);
    if (!model || !model->isObject()) {
        error = QStringLiteral("the simulator has no order ") + cModelOrder;
        return false;
    }
    if (!control.fnCall("POST", QStringLiteral("/orders"),
                        {{QStringLiteral("orders"), fnOrdersInProgress(model->object(), cOrders)}})) {
        error = QStringLiteral("the simulator did not take the orders");
        return false;
    }
    return true;
}

// How many orders the agent's last merged order list held, from its log
// line "##### 이전 주문 갯수 : n / 신규 주문 갯수 : m #####"; 0 before any.
int fnListedOrders(const QString& log)
{
    static const QRegularExpression count(QStringLiteral("신규 주문 갯수 : (\\d+)"));
    int listed = 0;
    for (QRegularExpressionMatchIterator it = count.globalMatch(log); it.hasNext();)
        listed = it.next().captured(1).toInt();
    return listed;
}

void prWait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int seconds = fnIntArgument(application.arguments(), QStringLiteral("--seconds"), 60);
    // After the sign-in the list loads and the first cards draw: the window
    // starts after this settling time.
    const int settleSeconds = fnIntArgument(application.arguments(), QStringLiteral("--settle"), 15);
    TRoadRig rig;
    QString error;
    if (!rig.fnStartServices(error) || !fnBookOrders(rig.fnControl(), error) || !rig.fnStartAgent(TAgentSetup(), error)
        || !fnRoadWait([&rig] { return fnListedOrders(rig.fnLog()) >= cOrders; })) {
        std::fprintf(stderr, "the agent did not start with its orders: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("the agent's order list holds %d orders\n", fnListedOrders(rig.fnLog()));
    prWait(settleSeconds * 1000);

    QTemporaryDir bareFolder;
    QProcess bare;
    const QString bareLine = bareFolder.filePath(QStringLiteral("start.log"));
    QProcessEnvironment bareEnvironment = QProcessEnvironment::systemEnvironment();
    bareEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    bare.setProcessEnvironment(bareEnvironment);
    bare.start(QStringLiteral(QX_BARE_PROGRAM),
               {QStringLiteral("--window"), QStringLiteral("--idle"), QStringLiteral("--line"), bareLine});
    if (!bare.waitForStarted(10000) || !fnWaitFor([&bareLine] { return QFile::exists(bareLine); }, 10000)) {
        std::fprintf(stderr, "the bare program did not start\n");
        return 1;
    }

    const qint64 agentPid = rig.fnAgentPid();
    const int requestsBefore = static_cast<int>(rig.fnControl().fnRequests(QString()).size());
    const int pagesBefore = static_cast<int>(rig.fnPages().size());
    const TUsage agentBefore = fnUsage(agentPid);
    const TUsage bareBefore = fnUsage(bare.processId());
    prWait(seconds * 1000);
    const TUsage agentAfter = fnUsage(agentPid);
    const TUsage bareAfter = fnUsage(bare.processId());
    bare.terminate();
    if (!bare.waitForFinished(10000))
        bare.kill();
    std::printf("over the window the agent sent %d requests to the service and printed %d pages\n",
                static_cast<int>(rig.fnControl().fnRequests(QString()).size()) - requestsBefore,
                static_cast<int>(rig.fnPages().size()) - pagesBefore);

    const double windowNanoseconds = seconds * 1e9;
    const double agentCpu = agentAfter.FCpuNanoseconds - agentBefore.FCpuNanoseconds;
    const double bareCpu = fnAtLeastOneTick(bareAfter.FCpuNanoseconds - bareBefore.FCpuNanoseconds);
    const auto share = [windowNanoseconds](double cpu) {
        return QStringLiteral("%1 % of a core (%2)").arg(cpu / windowNanoseconds * 100, 0, 'f', 2).arg(fnTimeText(cpu));
    };
    prPrintBenchRow(QStringLiteral("idle processor time over %1 s, the signed-in agent with %2 orders in progress "
                                   "(vs a bare window program)")
                        .arg(seconds)
                        .arg(cOrders),
                    share(agentCpu), share(bareCpu), agentCpu / bareCpu,
                    fnTargetText(QStringLiteral("< %1 % of a core").arg(cCoreShareLimit * 100),
                                 agentCpu / windowNanoseconds < cCoreShareLimit));
    const double memoryRatio =
        bareAfter.FResidentBytes > 0 ? agentAfter.FResidentBytes / bareAfter.FResidentBytes : 0;
    prPrintBenchRow(QStringLiteral("idle resident memory, the signed-in agent with %1 orders in progress").arg(cOrders),
                    fnBytesText(agentAfter.FResidentBytes), fnBytesText(bareAfter.FResidentBytes), memoryRatio,
                    fnRatioTarget(memoryRatio, cMemoryRatioLimit));
    return 0;
}
