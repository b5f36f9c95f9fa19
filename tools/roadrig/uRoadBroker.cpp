/*
 * Drives the broker through a bash script and checks the script's word against the ports left
 * listening. fnRun runs each action on the folder FDir and journals its time, duration, ports
 * before and after and the output. fnPortBelying then compares each port named in ports.env with
 * the listening sockets in /proc/net/tcp and /proc/net/tcp6. A successful start records the ports,
 * so later runs ask for the same ones and the destructor stops the broker. fnDiagnosis joins the
 * journal with the tails of the node and console logs.
 */
#include "uRoadBroker.h"

#include <algorithm>
#include <utility>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTime>

namespace {

// The keys of ports.env, in the order of the ports, with the names the
// diagnosis gives them.
const std::pair<const char*, const char*> cPortNames[] = {
    {"QX_NODE_PORT", "node"},          {"QX_DIST_PORT", "dist"},    {"QX_EPMD_PORT", "epmd"},
    {"QX_BROKER_STOMP_PORT", "stomp"}, {"QX_BROKER_WS_PORT", "ws"}, {"QX_BROKER_WSS_PORT", "wss"}};

// The log lines of each kind the diagnosis ends with.
constexpr int cNodeLogLines = 30;
constexpr int cConsoleLogLines = 10;

// "KEY=value" lines; empty when the file is missing.
QMap<QString, quint16> fnReadPorts(const QString& path)
{
    QFile file(path);
    QMap<QString, quint16> ports;
    if (!file.open(QIODevice::ReadOnly))
        return ports;
    // A line needs a key before its "="; a value that does not parse gives port 0, which
    // fnPortBelying reports as not named.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            ports.insert(QString::fromLatin1(line.left(equals)), static_cast<quint16>(line.mid(equals + 1).toUInt()));
    }
    return ports;
}


// The file's last lines under a head naming it; empty when it cannot be read.
QString fnTail(const QString& path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList all = QString::fromUtf8(file.readAll()).trimmed().split(QLatin1Char('\n'));
    // Example: with 45 lines and lines at 30, the last 30 are kept; a shorter file is given whole.
    return QStringLiteral("-- the last lines of %1:\n%2\n").arg(path, all.mid(std::max<qsizetype>(0, all.size() - lines)).join(u'\n'));
}

} // namespace

bool fnBrokerAvailable()
{
    return QFileInfo::exists(QStringLiteral("/usr/lib/rabbitmq/bin/rabbitmq-server"));
}

bool fnPortListens(quint16 APort)
{
    // Lines of "sl local_address rem_address st ...": the address as
    // hexadecimal "ADDRESS:PORT", the state 0A a listening socket.
    const QByteArray local = ':' + QByteArray::number(APort, 16).toUpper().rightJustified(4, '0');
    // A table that cannot be opened is skipped; the port listens if any row of either table has it
    // in state 0A.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file{QString::fromLatin1(table)};
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 3 && fields.at(1).endsWith(local) && fields.at(3) == "0A")
                return true;
        }
    }
    return false;
}

TRoadBroker::TRoadBroker()
    : TRoadBroker(QStringLiteral(QX_SOURCE_DIR "/scripts/broker.sh"))
{
}

TRoadBroker::TRoadBroker(const QString& AScript)
    : FScript(AScript)
{
    // Sets the folder to read, write and search for the owner, and read and search for group and
    // others.
    QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                           | QFileDevice::ExeOther);
}

TRoadBroker::~TRoadBroker()
{
    QString error;
    // Stops only after a successful start that no successful stop has followed; the error is
    // ignored.
    if (FStarted)
        fnRun(QStringLiteral("stop"), error);
}

bool TRoadBroker::fnRun(const QString& action, QString& error)
{
    // Read before the run so the journal shows what the action changed.
    const QString before = fnPortsText();
    const QTime at = QTime::currentTime();
    QElapsedTimer took;
    took.start();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QX_PORT_LANE"), QStringLiteral("road"));
    // Whoever this broker serves was handed the ports of its first start.
    if (FWssPort != 0)
        environment.insert(QStringLiteral("QX_BROKER_SAME_PORTS"), QStringLiteral("1"));
    QProcess script;
    script.setProcessEnvironment(environment);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"), {FScript, action, FDir.path()});
    // Waits up to 240 s; a script still running then is killed, given up to 10 s more to end, and
    // counts as failed.
    const bool finished = script.waitForFinished(240000);
    if (!finished && script.state() != QProcess::NotRunning) {
        script.kill();
        script.waitForFinished(10000);
    }
    // Success needs the script to have finished, exited normally and with code 0; stdout and
    // stderr come as one merged output.
    const bool done = finished && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    const QString output = QString::fromUtf8(script.readAll()).trimmed();
    // Each entry gives the time of day, the action, done or failed, the seconds to one decimal
    // (2340 ms is 2.3 s) and the ports before and after, then the output with each line indented
    // by four blanks.
    FJournal.append(QStringLiteral("%1 %2 %3 after %4 s; ports before: %5; after: %6\n    %7")
                        .arg(at.toString(QStringLiteral("HH:mm:ss.zzz")), action,
                             done ? QStringLiteral("done") : QStringLiteral("failed"),
                             QString::number(static_cast<double>(took.elapsed()) / 1000.0, 'f', 1), before, fnPortsText(),
                             QString(output).replace(QLatin1Char('\n'), QStringLiteral("\n    "))));
    if (!done) {
        error = QStringLiteral("broker.sh %1: %2").arg(action, output);
        return false;
    }
    // A test that relies on the broker being down (or up) proves nothing
    // when it is not.
    const QString belying = fnPortBelying(action);
    if (!belying.isEmpty()) {
        error = QStringLiteral("broker.sh %1 said it was done, yet %2: %3").arg(action, belying, output);
        FJournal.append(QStringLiteral("    yet %1").arg(belying));
        return false;
    }
    // Only a start that passed the port check records the ports; a failed run leaves FStarted as
    // it was.
    if (action == QLatin1String("start")) {
        FStarted = true;
        const QMap<QString, quint16> ports = fnReadPorts(FDir.filePath(QStringLiteral("ports.env")));
        FStompPort = ports.value(QStringLiteral("QX_BROKER_STOMP_PORT"));
        FWssPort = ports.value(QStringLiteral("QX_BROKER_WSS_PORT"));
    } else if (action == QLatin1String("stop")) {
        FStarted = false;
    }
    return true;
}

QString TRoadBroker::fnPortBelying(const QString& action) const
{
    const bool down = action == QLatin1String("stop");
    // Actions other than stop, start and bounce get no port check.
    if (!down && action != QLatin1String("start") && action != QLatin1String("bounce"))
        return QString();
    const QMap<QString, quint16> ports = fnReadPorts(FDir.filePath(QStringLiteral("ports.env")));
    for (const auto& [key, name] : cPortNames) {
        const quint16 port = ports.value(QLatin1String(key));
        if (port == 0)
            return QStringLiteral("its %1 port is not named in ports.env").arg(QLatin1String(name));
        // A listening port after stop, or a silent one after start or bounce, is a mismatch; the
        // first one in cPortNames order is reported.
        if (fnPortListens(port) == down)
            return QStringLiteral("its %1 port %2 %3").arg(QLatin1String(name)).arg(port)
                .arg(down ? QStringLiteral("still listens") : QStringLiteral("does not listen"));
    }
    return QString();
}

QString TRoadBroker::fnPortsText() const
{
    const QMap<QString, quint16> ports = fnReadPorts(FDir.filePath(QStringLiteral("ports.env")));
    if (ports.isEmpty())
        return QStringLiteral("none yet");
    QStringList parts;
    for (const auto& [key, name] : cPortNames) {
        const quint16 port = ports.value(QLatin1String(key));
        // Each port follows its diagnosis name, with a star when it listens, e.g. "ws 8080*".
        parts.append(QStringLiteral("%1 %2%3").arg(QLatin1String(name)).arg(port).arg(fnPortListens(port) ? "*" : ""));
    }
    return parts.join(u' ') + QStringLiteral(" (* listening)");
}

QString TRoadBroker::fnLogTail() const
{
    const quint16 node = fnReadPorts(FDir.filePath(QStringLiteral("ports.env"))).value(QStringLiteral("QX_NODE_PORT"));
    // Without a node port in ports.env the node log name uses 0; a log that cannot be read adds
    // nothing.
    return fnTail(FDir.filePath(QStringLiteral("log/qxbroker%1@localhost.log").arg(node)), cNodeLogLines)
           + fnTail(FDir.filePath(QStringLiteral("log/console.log")), cConsoleLogLines);
}

QString TRoadBroker::fnDiagnosis() const
{
    return QStringLiteral("\n-- the broker's actions (%1):\n%2\n%3").arg(FDir.path(), FJournal.join(u'\n'), fnLogTail());
}
