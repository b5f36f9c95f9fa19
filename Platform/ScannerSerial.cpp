/*
 * Drives a scanner over a serial port by exchanging encoded packets with it. fnCommand sends a
 * packet and then blocks in waitForReadyRead. Inside that wait the readyRead handler turns bytes
 * into packets through FReader, and prPacket sets FOutcome from an ACK, a NAK or the awaited
 * reply. FAwaited and FOutcome are the state shared by the sending and receiving sides: a nonzero
 * FAwaited marks a pending command, and no second command may start while it is set. Packets from
 * the scanner other than ACK or NAK are acknowledged at once. Decode data goes through FJoiner and
 * is emitted as sigDecoded from the event loop. Attribute ids found in cSerialParams are read and
 * written on the scanner, and all other ids go to FLocal.
 */
#include "ScannerDevices.h"

#include <algorithm>

#include <QDeadlineTimer>
#include <QFileInfo>

namespace {

// The attributes the scanner holds as parameters of the same number; the
// others come from the local store.
struct TSerialParam
{
    // The attribute number, which is also the scanner's parameter number.
    int32_t Id;
    // "F" marks a flag shown as True or False; any other type holds a plain number from 0 to 255.
    const char* DataType;
};
constexpr TSerialParam cSerialParams[] = {{56, "F"}, {140, "B"}, {145, "B"}};
constexpr const char* cFlagType = "F";

// Linear search of the table; nullptr means the attribute is kept in FLocal rather than on the
// scanner.
const TSerialParam* fnSerialParam(int32_t id)
{
    for (const auto& param : cSerialParams) {
        if (param.Id == id)
            return &param;
    }
    return nullptr;
}

// ORs together every colour's mask so that fnAction can switch off all colours except the chosen
// one.
uint8_t fnAllLeds()
{
    uint8_t mask = 0;
    for (const auto& led : cLedActions)
        mask |= led.Mask;
    return mask;
}

}  // namespace

TSerialScannerDevice::TSerialScannerDevice(const QString& path, int32_t baud, TScannerLogProc logProc,
                                           int replyTimeoutMs)
    : FPath(path)
    , FBaud(baud)
    , FLogProc(std::move(logProc))
    , FReplyTimeoutMs(replyTimeoutMs)
{
    // readyRead also fires inside the waitForReadyRead of fnCommand, and that is how replies reach
    // FOutcome while a command waits.
    connect(&FPort, &QSerialPort::readyRead, this, &TSerialScannerDevice::prReadyRead);
    connect(&FPort, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A pulled USB port reads as failing; a port that fails to read is
        // of no more use either.
        if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
            return;
        prLog(QStringLiteral("serial scanner %1 failed: %2").arg(FPath, FPort.errorString()));
        // Reported from the event loop: the error may come up inside a command.
        QMetaObject::invokeMethod(this, [this] { Q_EMIT sigLost(); }, Qt::QueuedConnection);
    });
}

// Opens the port, then sets 8 data bits, no parity, one stop bit and no flow control; if any
// setting fails the port is closed again, so it ends up either fully configured or shut.
bool TSerialScannerDevice::fnOpen(QString& errorText)
{
    FPort.setPortName(FPath);
    if (!FPort.open(QIODevice::ReadWrite)) {
        errorText = FPort.errorString();
        return false;
    }
    if (!FPort.setBaudRate(FBaud) || !FPort.setDataBits(QSerialPort::Data8) || !FPort.setParity(QSerialPort::NoParity)
        || !FPort.setStopBits(QSerialPort::OneStop) || !FPort.setFlowControl(QSerialPort::NoFlowControl)) {
        errorText = FPort.errorString();
        FPort.close();
        return false;
    }
    return true;
}

TScannerDevice::TInfo TSerialScannerDevice::fnInfo() const
{
    // The name is the last path component, so "/dev/ttyACM0" gives "ttyACM0".
    return {QStringLiteral("serial"), QFileInfo(FPath).fileName(), FPath};
}

int32_t TSerialScannerDevice::fnSetScanning(bool enabled)
{
    return fnCommand(enabled ? soScanEnable : soScanDisable, {});
}

// A code with an LED mask lights that colour. Any other code from 0 to 255 is sent as a one-byte
// beep code, and codes outside that range fail without sending anything.
int32_t TSerialScannerDevice::fnAction(int32_t code)
{
    const uint8_t mask = fnLedMask(code);
    if (mask == 0) {
        if (code < 0 || code > 0xFF)
            return csDeviceFailed;
        return fnCommand(soBeep, QByteArray(1, static_cast<char>(code)));
    }
    // One colour at a time: the others go out first.
    const int32_t status = fnCommand(soLedOff, QByteArray(1, static_cast<char>(fnAllLeds() & ~mask)));
    if (status != csSuccess)
        return status;
    return fnCommand(soLedOn, QByteArray(1, static_cast<char>(mask)));
}

int32_t TSerialScannerDevice::fnGetAttribute(int32_t id, TScannerAttribute& attribute)
{
    const TSerialParam* param = fnSerialParam(id);
    if (!param)
        return FLocal.fnGet(id, attribute) ? csSuccess : csDeviceFailed;
    TScanPacket reply;
    // For a parameter request, fnCommand waits for a soParamSend packet rather than an ACK and
    // copies that packet into reply.
    const int32_t status = fnCommand(soParamRequest, QByteArray(1, static_cast<char>(id)), 0, &reply);
    if (status != csSuccess)
        return status;
    // The reply: a beep code, then number and value pairs.
    for (int at = 1; at + 1 < reply.Data.size(); at += 2) {
        if (static_cast<uint8_t>(reply.Data.at(at)) != id)
            continue;
        const int value = static_cast<uint8_t>(reply.Data.at(at + 1));
        const bool isFlag = QLatin1String(param->DataType) == QLatin1String(cFlagType);
        attribute = {id, QString::fromLatin1(param->DataType), QStringLiteral("7"),
                     isFlag ? (value ? QStringLiteral("True") : QStringLiteral("False")) : QString::number(value)};
        return csSuccess;
    }
    prLog(QStringLiteral("serial scanner %1: no value of parameter %2 in the reply").arg(FPath).arg(id));
    return csDeviceFailed;
}

int32_t TSerialScannerDevice::fnSetAttribute(const TScannerAttribute& attribute, bool permanent)
{
    const TSerialParam* param = fnSerialParam(attribute.Id);
    if (!param)
        return FLocal.fnSet(attribute) ? csSuccess : csDeviceFailed;
    int value = 0;
    if (QLatin1String(param->DataType) == QLatin1String(cFlagType)) {
        // Only "True", in any case, gives 1; "yes" or "1" give 0.
        value = attribute.Value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    } else {
        bool isNumber = false;
        value = attribute.Value.toInt(&isNumber);
        if (!isNumber || value < 0 || value > 0xFF)
            return csDeviceFailed;
    }
    // The payload is three bytes: the no-beep code, the parameter number and the value. A
    // permanent change also sets cScanPermanent in the status byte.
    QByteArray data;
    data.append(static_cast<char>(cScanNoBeep));
    data.append(static_cast<char>(attribute.Id));
    data.append(static_cast<char>(value));
    return fnCommand(soParamSend, data, permanent ? cScanPermanent : 0);
}

// Makes up to cSendAttempts tries, and each try after the first sets cScanResend in the status
// byte. A try ends on an outcome, at the deadline, on a closed port, or on a read error other than
// a timeout. A NAK asking for a resend, or a try that simply timed out, leads to another try. Any
// other NAK gives up at once.
int32_t TSerialScannerDevice::fnCommand(uint8_t opcode, const QByteArray& data, uint8_t status, TScanPacket* reply)
{
    // A handler of one of our own signals calling in while a command waits.
    if (FAwaited != 0 || !FPort.isOpen())
        return csDeviceFailed;
    const uint8_t awaited = opcode == soParamRequest ? soParamSend : soAck;
    for (int attempt = 0; attempt < cSendAttempts; ++attempt) {
        FAwaited = awaited;
        FOutcome = toWaiting;
        prSend(opcode, data, attempt == 0 ? status : static_cast<uint8_t>(status | cScanResend));
        const QDeadlineTimer deadline(FReplyTimeoutMs);
        while (FOutcome == toWaiting && !deadline.hasExpired() && FPort.isOpen()) {
            // The wait is at least 1 ms; a wait that only timed out keeps the loop going until the
            // deadline, while any other error leaves it early.
            if (!FPort.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))
                && FPort.error() != QSerialPort::TimeoutError && FPort.error() != QSerialPort::NoError)
                break;
        }
        // Cleared before the outcome is checked, so a late ACK or NAK is ignored by prPacket and
        // the next command is allowed.
        FAwaited = 0;
        if (FOutcome == toDone) {
            if (reply)
                *reply = FReply;
            return csSuccess;
        }
        if (FOutcome == toRefused)
            break;
    }
    // The opcode is logged as two hex digits, for example 0x0a as "0a".
    prLog(QStringLiteral("serial scanner %1: command %2 not taken").arg(FPath).arg(opcode, 2, 16, QLatin1Char('0')));
    return csDeviceFailed;
}

void TSerialScannerDevice::prReadyRead()
{
    // Sending an ACK waits for the write, and that wait reads what arrived
    // meanwhile into the port without a new readyRead: read until it is empty.
    while (FPort.bytesAvailable() > 0) {
        FReader.prAppend(FPort.readAll());
        prTakePackets();
    }
}

// Takes every complete packet that has been buffered; a packet with a bad checksum is not passed
// on but answered with a NAK asking for a resend.
void TSerialScannerDevice::prTakePackets()
{
    TScanPacket packet;
    for (;;) {
        const TScanPacketReader::TResult result = FReader.fnNext(packet);
        if (result == TScanPacketReader::rrNone)
            return;
        if (result == TScanPacketReader::rrBadChecksum)
            prSend(soNak, QByteArray(1, static_cast<char>(cScanNakResend)));
        else
            prPacket(packet);
    }
}

// An ACK completes the command only when an ACK is awaited. While a parameter reply is awaited,
// the ACK leaves FOutcome as it is.
void TSerialScannerDevice::prPacket(const TScanPacket& packet)
{
    if (packet.Source != cScanFromScanner)
        return;
    if (packet.Opcode == soAck || packet.Opcode == soNak) {
        if (FAwaited == 0)
            return;
        if (packet.Opcode == soAck)
            FOutcome = FAwaited == soAck ? toDone : FOutcome;
        else
            FOutcome = !packet.Data.isEmpty() && static_cast<uint8_t>(packet.Data.at(0)) == cScanNakResend ? toAgain
                                                                                                          : toRefused;
        return;
    }
    // Acknowledged before it is handled; this send also reads any bytes that came in meanwhile,
    // which prReadyRead then drains.
    prSend(soAck);
    if (packet.Opcode == soDecodeData)
        prDecode(packet);
    else if (packet.Opcode == FAwaited) {
        FReply = packet;
        FOutcome = toDone;
    }
}

// The packet is compared with the resend bit cleared against the last decode packet. A match is
// dropped only when the scanner flagged the packet as a resend, so two equal scans sent normally
// both count.
void TSerialScannerDevice::prDecode(const TScanPacket& packet)
{
    // A resend of the part already taken: our ACK was lost on the way.
    const QByteArray bytes = fnScanPacketEncode({packet.Opcode, packet.Source,
                                          static_cast<uint8_t>(packet.Status & ~cScanResend), packet.Data});
    if ((packet.Status & cScanResend) && bytes == FLastDecode)
        return;
    FLastDecode = bytes;
    int32_t codeType = 0;
    QByteArray data;
    // sigDecoded is emitted only when FJoiner.fnAdd returns true and fills codeType and data.
    if (!FJoiner.fnAdd(packet, codeType, data))
        return;
    // Reported from the event loop, so a handler never runs inside a command.
    QMetaObject::invokeMethod(
        this, [this, codeType, data] { Q_EMIT sigDecoded(codeType, data); }, Qt::QueuedConnection);
}

// Each send waits up to the reply timeout for the bytes to go out, which keeps packets in order on
// the wire.
void TSerialScannerDevice::prSend(uint8_t opcode, const QByteArray& data, uint8_t status)
{
    FPort.write(fnScanPacketEncode({opcode, cScanFromHost, status, data}));
    FPort.waitForBytesWritten(FReplyTimeoutMs);
}

void TSerialScannerDevice::prLog(const QString& text) const
{
    if (FLogProc)
        FLogProc(text);
}
