#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QList>
#include <QMap>

#include "Platform/ScannerPacket.h"
#include "tests/support/PtyPair.h"

// A packet as the scanner sends it.
QByteArray fnFromScanner(uint8_t opcode, uint8_t status = 0, const QByteArray& data = {});

extern const QByteArray cAck;

// The test plays the scanner at the master side of a pty: every packet of
// the host is kept, and the script answers it.
class TPtyScanner
{
public:
    // Replies to the n-th packet of the host (counted from 0).
    using TScript = std::function<QList<QByteArray>(const TScanPacket& packet, int index)>;

    explicit TPtyScanner(TScript script);
    ~TPtyScanner();
    TPtyScanner(const TPtyScanner&) = delete;
    TPtyScanner& operator=(const TPtyScanner&) = delete;

    QString fnPort() const { return FPty.fnSlavePath(); }
    void prSend(const QByteArray& bytes) { FPty.fnWrite(bytes); }

    QList<QByteArray> fnReceived() const;
    // The host's packets other than its ACKs and NAKs.
    QList<QByteArray> fnCommands() const;
    int fnCount(uint8_t opcode) const;

private:
    void prRun();

    TPtyPair FPty;
    TScript FScript;
    mutable std::mutex FMutex;
    QList<QByteArray> FReceived;
    std::atomic<bool> FStop = false;
    std::thread FThread;
};

// A well-behaved scanner: ACKs commands, answers parameter requests from
// its values and says nothing to the host's ACKs.
TPtyScanner::TScript fnObedient(QMap<uint8_t, uint8_t> params = {});
