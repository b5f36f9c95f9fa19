#include <gtest/gtest.h>

#include <csignal>
#include <future>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

#include "tests/support/TestSupport.h"
#include "tools/roadrig/uRoadRig.h"

// The private broker (scripts/broker.sh) starts while the tests hold many
// client connections, whose local ports the kernel takes from its range for
// outgoing connections.

namespace {

constexpr int cPortCount = 6;
const char* const cPortKeys[cPortCount] = {"QX_NODE_PORT",         "QX_DIST_PORT",      "QX_EPMD_PORT",
                                           "QX_BROKER_STOMP_PORT", "QX_BROKER_WS_PORT", "QX_BROKER_WSS_PORT"};

bool fnIsClientPort(int APort)
{
    QFile file(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList range = QString::fromLatin1(file.readAll()).simplified().split(QLatin1Char(' '));
    return APort >= range.value(0).toInt() && APort <= range.value(1).toInt();
}

// The six ports of the broker's folder, in the order of the keys.
QList<int> fnFolderPorts(const TRoadBroker& broker)
{
    const QSettings ports(QDir(broker.fnDir()).filePath(QStringLiteral("ports.env")), QSettings::IniFormat);
    QList<int> values;
    for (const char* key : cPortKeys)
        values.append(ports.value(QLatin1String(key)).toInt());
    return values;
}

// The processes of the broker's node, whatever became of the process that
// launched it: each carries the node's name in its environment.
QList<int> fnNodePids(const TRoadBroker& broker)
{
    const QByteArray name = "RABBITMQ_NODENAME=qxbroker" + QByteArray::number(fnFolderPorts(broker).first()) + "@localhost";
    QList<int> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        QFile environment(QStringLiteral("/proc/%1/environ").arg(entry));
        if (number && environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(name))
            pids.append(pid);
    }
    return pids;
}

// The folder's ports that something listens on, as "port (key)".
QStringList fnListeningPorts(const TRoadBroker& broker)
{
    const QList<int> ports = fnFolderPorts(broker);
    QStringList listening;
    for (int i = 0; i < cPortCount; ++i)
        if (fnPortListens(static_cast<quint16>(ports.at(i))))
            listening.append(QStringLiteral("%1 (%2)").arg(ports.at(i)).arg(QLatin1String(cPortKeys[i])));
    return listening;
}

// Ends, when the test is over, whatever of the node the script left behind,
// so that a failing run leaves no broker serving on the lane's ports.
class TNodeReaper
{
public:
    explicit TNodeReaper(const TRoadBroker& broker) : FBroker(broker) {}
    ~TNodeReaper()
    {
        for (const int pid : fnNodePids(FBroker))
            ::kill(pid, SIGKILL);
    }
    TNodeReaper(const TNodeReaper&) = delete;
    TNodeReaper& operator=(const TNodeReaper&) = delete;

private:
    const TRoadBroker& FBroker;
};

// The pid of the process that listens on loopback port APort; 0 when none
// is seen.
int fnListenerPid(int APort)
{
    QProcess ss;
    ss.start(QStringLiteral("ss"), {QStringLiteral("-Hltnp"), QStringLiteral("sport = :%1").arg(APort)});
    if (!ss.waitForFinished(30000))
        return 0;
    const QString out = QString::fromLatin1(ss.readAllStandardOutput());
    const qsizetype at = out.indexOf(QLatin1String("pid="));
    return at < 0 ? 0 : out.mid(at + 4).section(QLatin1Char(','), 0, 0).toInt();
}

// A loopback port bound without SO_REUSEADDR: while it only is bound, no
// check of listeners sees it, yet a server cannot bind the port; once it
// listens, it is another program's listener on the port. The processes the
// test starts (the script, the node) do not inherit it.
class TBoundPort
{
public:
    explicit TBoundPort(int APort) : FFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(APort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        FBound = FFd >= 0 && ::bind(FFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~TBoundPort()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TBoundPort(const TBoundPort&) = delete;
    TBoundPort& operator=(const TBoundPort&) = delete;

    bool fnBound() const { return FBound; }
    bool fnListen() { return ::listen(FFd, 16) == 0; }

private:
    int FFd;
    bool FBound = false;
};

// Another server listening on one of the ports.
struct THeldPortCase
{
    const char* FName;
    int FKey;  // index into cPortKeys
};

void PrintTo(const THeldPortCase& row, std::ostream* out)
{
    *out << row.FName;
}

const THeldPortCase cHeldPortCases[] = {
    // The port a server that picks as the scripts do takes first.
    {"another_server_on_its_first_port", 0},
    // The port the agent was handed.
    {"another_server_on_its_web_stomp_port", 5},
};

class BrokerScriptHeldPort : public ::testing::TestWithParam<THeldPortCase>
{
};

}  // namespace

// A broker that has run was handed out with its ports: stopped, and one of
// them taken by another server, it does not start again elsewhere but fails
// at once, naming the port and what holds it.
TEST_P(BrokerScriptHeldPort, AStartAfterAStopFailsAndKeepsItsPorts)
{
    if (!fnBrokerAvailable())
        GTEST_SKIP() << "the rabbitmq-server package is not installed";
    const THeldPortCase& row = GetParam();
    TRoadBroker broker;
    QString error;
    ASSERT_TRUE(broker.fnRun(QStringLiteral("start"), error)) << error.toStdString();
    const QList<int> ports = fnFolderPorts(broker);
    const quint16 held = static_cast<quint16>(ports.at(row.FKey));
    ASSERT_TRUE(broker.fnRun(QStringLiteral("stop"), error)) << error.toStdString();

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, held)) << server.errorString().toStdString();

    EXPECT_FALSE(broker.fnRun(QStringLiteral("start"), error)) << broker.fnDiagnosis().toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("port %1 (%2) is held by").arg(held).arg(QLatin1String(cPortKeys[row.FKey]))))
        << error.toStdString();
    EXPECT_EQ(fnFolderPorts(broker), ports);
    EXPECT_EQ(broker.fnWssPort(), ports.at(5));
    EXPECT_FALSE(broker.fnRun(QStringLiteral("status"), error)) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, BrokerScriptHeldPort, ::testing::ValuesIn(cHeldPortCases),
                         [](const ::testing::TestParamInfo<THeldPortCase>& info) { return std::string(info.param.FName); });

// The project's other servers (the suite's broker and print server, the
// demo's, another checkout's) start and stop at any time: none of them may
// take the ports of a test's broker while it is down. They pick below the
// lane of the tests' brokers.
TEST(BrokerScript, ATestsBrokerTakesPortsAboveAllThatTheScriptsOtherServersPick)
{
    if (!fnBrokerAvailable())
        GTEST_SKIP() << "the rabbitmq-server package is not installed";
    TRoadBroker broker;
    QString error;
    ASSERT_TRUE(broker.fnRun(QStringLiteral("start"), error)) << error.toStdString();
    const int first = fnFolderPorts(broker).first();

    QProcess picks;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QX_PORT_LANE"));
    picks.setProcessEnvironment(environment);
    picks.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("name=picks; . '%1'; for _ in $(seq 200); do pick_port_base 6 && echo $QX_PORT_BASE; done")
                     .arg(QStringLiteral(QX_SOURCE_DIR "/scripts/server-lib.sh"))});
    ASSERT_TRUE(picks.waitForFinished(120000));
    const QList<QByteArray> bases = picks.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(bases.size(), 200);
    QStringList above;
    for (const QByteArray& base : bases)
        if (base.toInt() + cPortCount > first)
            above.append(QString::fromLatin1(base));
    EXPECT_TRUE(above.isEmpty()) << "picked at or above " << first << ": " << above.join(u' ').toStdString();
}

// The folder's ports, which a restart reuses, have the epmd port held by a
// client's socket, so the first node ends while starting: the script starts
// it again on new ports, outside the kernel's range for client sockets.
TEST(BrokerScript, StartsAgainOnNewPortsWhenAClientSocketHoldsOneOfItsPorts)
{
    if (!fnBrokerAvailable())
        GTEST_SKIP() << "the rabbitmq-server package is not installed";
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    QTcpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost));
    holder.connectToHost(QHostAddress::LocalHost, peer.serverPort());
    ASSERT_TRUE(holder.waitForConnected(5000));
    const int held = holder.localPort();

    TRoadBroker broker;
    const QString portsFile = QDir(broker.fnDir()).filePath(QStringLiteral("ports.env"));
    QFile ports(portsFile);
    ASSERT_TRUE(ports.open(QIODevice::WriteOnly));
    for (int i = 0; i < cPortCount; ++i)
        ports.write(QStringLiteral("%1=%2\n").arg(QLatin1String(cPortKeys[i])).arg(held - 2 + i).toUtf8());
    ports.close();

    QString error;
    EXPECT_TRUE(broker.fnRun(QStringLiteral("start"), error)) << error.toStdString();
    const QSettings chosen(portsFile, QSettings::IniFormat);
    for (const char* key : cPortKeys) {
        const int port = chosen.value(QLatin1String(key)).toInt();
        EXPECT_FALSE(fnIsClientPort(port)) << key << " " << port;
        EXPECT_NE(port, held) << key;
    }
}

// A broker of the test's own, started; whatever of its node the test leaves
// is killed with it.
class StartedBroker : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!fnBrokerAvailable())
            GTEST_SKIP() << "the rabbitmq-server package is not installed";
        ASSERT_TRUE(FBroker.fnRun(QStringLiteral("start"), FError)) << FError.toStdString();
    }

    TRoadBroker FBroker;
    TNodeReaper FReaper{FBroker};
    QString FError;
};

// The node's rabbitmqctl no longer reaches it (its cookie changed): the stop
// ends the node itself and says it stopped only once none of the folder's
// ports listens.
TEST_F(StartedBroker, StopEndsTheNodeThatRabbitmqctlCannotReach)
{
    ASSERT_FALSE(fnNodePids(FBroker).isEmpty());
    QFile cookie(QDir(FBroker.fnDir()).filePath(QStringLiteral("home/.erlang.cookie")));
    ASSERT_TRUE(cookie.open(QIODevice::WriteOnly | QIODevice::Truncate))
        << cookie.errorString().toStdString();
    ASSERT_TRUE(cookie.write("ANOTHERCOOKIE") > 0);
    cookie.close();

    EXPECT_TRUE(FBroker.fnRun(QStringLiteral("stop"), FError))
        << FError.toStdString() << FBroker.fnDiagnosis().toStdString();
    EXPECT_EQ(fnListeningPorts(FBroker).join(u' ').toStdString(), "");
    EXPECT_TRUE(fnNodePids(FBroker).isEmpty());
}

// Another program takes the node's AMQP port while the node starts (here:
// it holds the port bound and listens on it once the STOMP listeners are
// up, which open before the node's own listener fails): the node ends, and
// the start fails, naming the port and what holds it, instead of saying the
// broker runs.
TEST_F(StartedBroker, AStartFailsWhenTheNodePortIsTakenWhileTheNodeStarts)
{
    ASSERT_TRUE(FBroker.fnRun(QStringLiteral("stop"), FError)) << FError.toStdString();
    const QList<int> ports = fnFolderPorts(FBroker);
    TBoundPort taken(ports.at(0));
    ASSERT_TRUE(taken.fnBound());

    std::future<bool> started
        = std::async(std::launch::async, [&] { return FBroker.fnRun(QStringLiteral("start"), FError); });
    bool listening = false;
    while (started.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready && !listening)
        if (fnPortListens(static_cast<quint16>(ports.at(3))))
            listening = taken.fnListen();
    const bool done = started.get();
    ASSERT_TRUE(listening) << "the premise failed: the STOMP listener never opened while the broker started\n"
                           << FError.toStdString() << FBroker.fnDiagnosis().toStdString();

    EXPECT_FALSE(done) << FBroker.fnDiagnosis().toStdString();
    EXPECT_TRUE(FError.contains(QStringLiteral("port %1 (QX_NODE_PORT) is held by").arg(ports.at(0))))
        << FError.toStdString();
    EXPECT_TRUE(fnNodePids(FBroker).isEmpty());
}

// A program that is not epmd listens on the folder's epmd port (the node's
// epmd died): the stop, whose epmd -kill gets no answer there, ends within
// its limits and fails, naming the port and what holds it; the node itself
// is gone.
TEST_F(StartedBroker, StopEndsAndNamesTheEpmdPortWhenAnotherProgramListensOnIt)
{
    const int epmdPort = fnFolderPorts(FBroker).at(2);
    const int epmd = fnListenerPid(epmdPort);
    ASSERT_GT(epmd, 0);
    ASSERT_EQ(::kill(epmd, SIGKILL), 0);
    ASSERT_TRUE(fnWaitUntil(
        [&] { return !fnPortListens(static_cast<quint16>(epmdPort)); }, std::chrono::seconds(30)));
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, static_cast<quint16>(epmdPort)))
        << other.errorString().toStdString();

    EXPECT_FALSE(FBroker.fnRun(QStringLiteral("stop"), FError)) << FBroker.fnDiagnosis().toStdString();
    EXPECT_TRUE(FError.contains(QStringLiteral("port %1 (QX_EPMD_PORT) is held by").arg(epmdPort)))
        << FError.toStdString();
    EXPECT_TRUE(fnNodePids(FBroker).isEmpty());
}

// A script that says it is done proves nothing when the ports say otherwise.
struct TBelyingScript
{
    const char* FName;
    const char* FAction;
    bool FListen;  // the test listens on the folder's STOMP port
    const char* FError;
};

void PrintTo(const TBelyingScript& row, std::ostream* out)
{
    *out << row.FName;
}

const TBelyingScript cBelyingScripts[] = {
    {"stopped_while_a_port_listens", "stop", true, "said it was done, yet its stomp port %1 still listens"},
    {"running_while_a_port_does_not_listen", "start", false, "said it was done, yet its node port %1 does not listen"},
};

class BrokerRunnerBelied : public ::testing::TestWithParam<TBelyingScript>
{
};

TEST_P(BrokerRunnerBelied, TheActionFailsNamingThePort)
{
    const TBelyingScript& row = GetParam();
    QTcpServer stomp;
    ASSERT_TRUE(stomp.listen(QHostAddress::LocalHost));
    QTemporaryDir scripts;
    ASSERT_TRUE(scripts.isValid());
    const QString script = scripts.filePath(QStringLiteral("broker.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The ports of a broker that is not there, its STOMP port the test's.
    QString text = QStringLiteral("cat > \"$2/ports.env\" <<PORTS\n");
    for (int i = 0; i < cPortCount; ++i)
        text += QStringLiteral("%1=%2\n").arg(QLatin1String(cPortKeys[i])).arg(i == 3 ? stomp.serverPort() : 9 + i);
    text += QStringLiteral("PORTS\necho \"broker.sh: $1 done\"\n");
    file.write(text.toUtf8());
    file.close();
    if (!row.FListen)
        stomp.close();

    TRoadBroker broker(script);
    QString error;
    EXPECT_FALSE(broker.fnRun(QLatin1String(row.FAction), error));
    EXPECT_TRUE(error.contains(QString::fromLatin1(row.FError).arg(row.FListen ? stomp.serverPort() : 9))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, BrokerRunnerBelied, ::testing::ValuesIn(cBelyingScripts),
                         [](const ::testing::TestParamInfo<TBelyingScript>& info) { return std::string(info.param.FName); });
