#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// scripts/broker.sh in a folder of its own under /tmp, which the broker's
// user can reach when the tests run as root. Its ports lie in the lane of
// the loopback ports that only brokers like it take, apart from those the
// project's other servers pick. Once it has run, whoever it serves was
// handed its ports: a start after a stop comes back on the same ports or
// fails, saying which of them is taken and by what. What the script says is
// checked against the ports: a stop holds only when none of them listens, a
// start or bounce only when all of them do.
class TRoadBroker
{
public:
    TRoadBroker();
    // AScript stands in for scripts/broker.sh.
    explicit TRoadBroker(const QString& AScript);
    ~TRoadBroker();
    TRoadBroker(const TRoadBroker&) = delete;
    TRoadBroker& operator=(const TRoadBroker&) = delete;

    // Runs "broker.sh <action>"; false with its output otherwise.
    bool fnRun(const QString& action, QString& error);
    quint16 fnStompPort() const { return FStompPort; }
    quint16 fnWssPort() const { return FWssPort; }
    // The broker's folder, whose ports.env a restart reuses.
    QString fnDir() const { return FDir.path(); }
    // The folder of the certificate authority that signed the broker's
    // certificate; the simulator serves HTTPS under the same one.
    QString fnCaDir() const { return FDir.filePath(QStringLiteral("ca")); }
    // For a failed test: each action so far with the broker's ports before
    // and after it, and the tail of the broker's own log.
    QString fnDiagnosis() const;

private:
    // The ports of the folder's last start, each marked when something
    // listens on it now.
    QString fnPortsText() const;
    QString fnLogTail() const;
    // After the script said it was done: the first port of the folder that
    // belies it (one that listens after a stop, one that does not after a
    // start or bounce); empty when none does.
    QString fnPortBelying(const QString& action) const;

    const QString FScript;
    QTemporaryDir FDir{QStringLiteral("/tmp/qx-e2e-broker.XXXXXX")};
    bool FStarted = false;
    quint16 FStompPort = 0;
    quint16 FWssPort = 0;
    QStringList FJournal;
};

// Whether the broker can run here (RabbitMQ installed).
bool fnBrokerAvailable();

// Whether something listens on loopback port APort, as the kernel's socket
// tables say: unlike a connection attempt, this neither waits for a
// listener whose backlog is full nor counts as a client of the broker.
bool fnPortListens(quint16 APort);
