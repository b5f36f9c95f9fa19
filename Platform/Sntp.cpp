/*
 * Makes one SNTP exchange to learn the server's time. It resolves the host (preferring IPv4), then
 * sends a 48-byte client request whose transmit stamp is the local send time. It waits until the
 * deadline for a mode-4 reply that echoes that stamp. The four stamps (local send, server receive,
 * server send, local receive) give the clock offset, and the result is the local receive time plus
 * that offset. The helpers convert Unix milliseconds to and from the 64-bit NTP format, which
 * holds 32 bits of seconds and 32 bits of fraction.
 */
#include "Sntp.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QUdpSocket>
#include <QtEndian>

#include "Platform/Clock.h"

namespace {

constexpr int cPacketSize = 48;
// Seconds from 1900-01-01 (NTP era 0) to 1970-01-01.
constexpr qint64 cNtpToUnixSeconds = 2208988800LL;
// Byte offsets of the 64-bit big-endian stamps in the packet.
constexpr int cTransmitOffset = 40;
constexpr int cReceiveOffset = 32;
constexpr int cOriginateOffset = 24;

// With unixMs 1500, seconds is 1 + 2208988800 and fraction is (500 << 32) / 1000 = 0x80000000.
quint64 fnToNtp(qint64 unixMs)
{
    const quint64 seconds = static_cast<quint64>(unixMs / 1000 + cNtpToUnixSeconds);
    const quint64 fraction = (static_cast<quint64>(unixMs % 1000) << 32) / 1000;
    return (seconds << 32) | fraction;
}

// The inverse of fnToNtp: a fraction of 0x80000000 times 1000, shifted right by 32, gives back 500
// ms, with any remainder dropped.
qint64 fnFromNtp(quint64 ntp)
{
    const qint64 seconds = static_cast<qint64>(ntp >> 32) - cNtpToUnixSeconds;
    const qint64 ms = static_cast<qint64>(((ntp & 0xFFFFFFFFULL) * 1000) >> 32);
    return seconds * 1000 + ms;
}

quint64 fnReadStamp(const QByteArray& packet, int offset)
{
    return qFromBigEndian<quint64>(packet.constData() + offset);
}

TSntpResult fnFailure(const QString& error)
{
    TSntpResult result;
    result.FError = error;
    return result;
}

// A literal address is used as it is. Otherwise a blocking DNS lookup runs, and the first IPv4
// result wins over the first of any kind. A null address means nothing was found.
QHostAddress fnResolve(const QString& host)
{
    QHostAddress address(host);
    if (!address.isNull())
        return address;
    const QHostInfo info = QHostInfo::fromName(host);
    for (const QHostAddress& candidate : info.addresses())
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol)
            return candidate;
    return info.addresses().isEmpty() ? QHostAddress() : info.addresses().first();
}

} // namespace

TSntpResult fnQuerySntpTime(const QString& host, quint16 port, int32_t timeoutMs)
{
    const QHostAddress address = fnResolve(host);
    if (address.isNull())
        return fnFailure(QStringLiteral("host not found: %1").arg(host));

    QUdpSocket socket;
    QByteArray request(cPacketSize, '\0');
    request[0] = 0x23;  // leap 0, version 4, mode 3 (client)
    const qint64 sentMs = fnLocalDateTime().toMSecsSinceEpoch();
    const quint64 sentStamp = fnToNtp(sentMs);
    qToBigEndian(sentStamp, request.data() + cTransmitOffset);
    // A short write counts as a failure just like an error.
    if (socket.writeDatagram(request, address, port) != cPacketSize)
        return fnFailure(socket.errorString());

    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Waits only when no datagram is queued; a wait that returns false ends the loop with "no
        // answer".
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        while (socket.hasPendingDatagrams()) {
            QByteArray reply(static_cast<int>(socket.pendingDatagramSize()), '\0');
            socket.readDatagram(reply.data(), reply.size());
            // The receive time is taken right after the read and before any checks, so rejected
            // datagrams do not skew it.
            const qint64 receivedMs = fnLocalDateTime().toMSecsSinceEpoch();
            if (reply.size() < cPacketSize)
                continue;
            const int mode = reply[0] & 0x07;
            const int stratum = static_cast<unsigned char>(reply[1]);
            // Only the answer to this request counts (its originate stamp
            // repeats ours); a "kiss of death" (stratum 0) is a refusal.
            if (mode != 4 || fnReadStamp(reply, cOriginateOffset) != sentStamp)
                continue;
            if (stratum == 0)
                return fnFailure(QStringLiteral("server refused"));
            const quint64 transmit = fnReadStamp(reply, cTransmitOffset);
            if (transmit == 0)
                return fnFailure(QStringLiteral("server sent no time"));
            const qint64 serverReceived = fnFromNtp(fnReadStamp(reply, cReceiveOffset));
            const qint64 serverSent = fnFromNtp(transmit);
            // With sent 1000, server received 1600, server sent 1610 and received 1020, the offset
            // is (600 + 590) / 2 = 595 and the time is 1615: the server's send time plus half of
            // the 10 ms round trip.
            const qint64 offset = ((serverReceived - sentMs) + (serverSent - receivedMs)) / 2;
            TSntpResult result;
            result.FOk = true;
            result.FTime = QDateTime::fromMSecsSinceEpoch(receivedMs + offset);
            return result;
        }
    }
    return fnFailure(QStringLiteral("no answer within %1 ms").arg(timeoutMs));
}
