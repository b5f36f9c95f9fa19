#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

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
