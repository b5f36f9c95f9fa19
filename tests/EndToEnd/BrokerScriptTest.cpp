#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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

}  // namespace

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
