/*
 * Drives the serial scanner path from end to end. Packets are encoded and cut apart by the
 * TScanPacket helpers. TSerialService puts a TCCoreScanner over one serial back end opened on a
 * TPtyScanner's port, so every command goes through ExecCommand and reaches the pty as raw bytes.
 * The pty side records each packet the host writes and answers it through a reply function given
 * the packet and its index; it can also push packets of its own with prSend. Scans come back
 * through the barcode handler into FScans and plug events through the PnP handler, and fnWaitUntil
 * waits out the asynchronous delay before each check.
 */
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "Platform/Scanner.h"
#include "Platform/ScannerDevices.h"
#include "Platform/ScannerPacket.h"
#include "tests/support/PtyScanner.h"
#include "tests/support/TestSupport.h"

namespace {

// The service over one serial scanner (id 1) with both events registered.
class TSerialService
{
public:
    // Opens the service and registers for events before installing the barcode handler, then
    // appends each scan's XML to FScans. Only one back end is created, so the scanner on the port
    // is the only one the service can address.
    explicit TSerialService(const QString& port)
    {
        std::vector<std::unique_ptr<TScannerBackend>> backends;
        backends.push_back(fnCreateSerialScannerBackend({port}, 9600, {}));
        FService = std::make_unique<TCCoreScanner>(std::move(backends));
        FService->Open();
        QString out;
        FService->ExecCommand(coRegisterForEvents,
                              QStringLiteral("<inArgs><cmdArgs><arg-int>2</arg-int><arg-int>1,16</arg-int></cmdArgs>"
                                             "</inArgs>"),
                              out);
        FService->prSetBarcodeHandler([this](int16_t, const QString& xml) { FScans.append(xml); });
    }

    // Places args inside inArgs after a scannerID of 1, so callers pass only the cmdArgs part or
    // nothing. The reply is copied to out only when out is given, and the status from ExecCommand
    // is returned unchanged.
    int32_t fnExec(int32_t opcode, const QString& args, QString* out = nullptr)
    {
        QString reply;
        const int32_t status =
            FService->ExecCommand(opcode, QStringLiteral("<inArgs><scannerID>1</scannerID>%1</inArgs>").arg(args), reply);
        if (out)
            *out = reply;
        return status;
    }

    std::unique_ptr<TCCoreScanner> FService;
    QStringList FScans;
};

// Returns the text of the first element named name anywhere in xml. It returns an empty string
// when no such element exists or when the reader hits malformed input first, because the loop
// stops on the first Invalid token or at the end.
QString fnElement(const QString& xml, const QString& name)
{
    QXmlStreamReader reader(xml);
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == name)
            return reader.readElementText();
    }
    return {};
}

// Reverses the datalabel format of space-separated hex bytes: each part drops its two-character
// prefix and is read as base 16, so "0x41 0xEA" gives the bytes 0x41 and 0xEA. A part that does
// not parse adds a zero byte, since toInt returns 0 on failure.
QByteArray fnLabelBytes(const QString& label)
{
    QByteArray bytes;
    for (const QString& part : label.split(u' ', Qt::SkipEmptyParts))
        bytes.append(static_cast<char>(part.mid(2).toInt(nullptr, 16)));
    return bytes;
}

// Builds cmdArgs holding a single attribute to write. The first arg fills %1 with the id, and the
// two-string arg then fills the lowest markers left, %2 and %3, with type and value.
QString fnAttrArgs(int id, const char* type, const char* value)
{
    return QStringLiteral("<cmdArgs><arg-xml><attrib_list><attribute><id>%1</id><datatype>%2</datatype><value>%3</value>"
                          "</attribute></attrib_list></arg-xml></cmdArgs>")
        .arg(id)
        .arg(QLatin1String(type), QLatin1String(value));
}

}  // namespace

// Each expected frame ends in two checksum bytes. For scan enable the bytes before them, 04 E9 04
// 00, sum to 0xF1, and 0x10000 - 0xF1 = 0xFF0F, sent as FF then 0F. The resend case differs only
// in its fourth byte, 01, so the sum is 0xF2 and the checksum is 0xFF0E. The beep adds one data
// byte and its first byte grows from 04 to 05; 05+E6+04+00+11 = 0x100, which gives FF00.
TEST(ScanPacket, ChecksumIsTheTwosComplementHighByteFirst)
{
    struct TCase { const char* name; TScanPacket packet; const char* hex; };
    const TCase cases[] = {
        {"scan enable", {soScanEnable, cScanFromHost, 0, {}}, "04E90400FF0F"},
        {"scan disable", {soScanDisable, cScanFromHost, 0, {}}, "04EA0400FF0E"},
        {"ack of the host", {soAck, cScanFromHost, 0, {}}, "04D00400FF28"},
        {"beep with data", {soBeep, cScanFromHost, 0, QByteArray(1, 0x11)}, "05E6040011FF00"},
        {"resend flag counts", {soScanEnable, cScanFromHost, cScanResend, {}}, "04E90401FF0E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnScanPacketEncode(c.packet).toHex().toUpper(), QByteArray(c.hex)) << c.name;
}

// The stream holds two zero bytes, an ACK, a decode packet with a broken checksum and then a good
// decode packet. The zeros give no result and the ACK counts as a packet. The damaged packet
// reports rrBadChecksum instead of vanishing, and the good packet after it still comes through, so
// one bad packet does not throw the reader off.
TEST(ScanPacket, ReaderCutsPacketsSkipsNoiseAndReportsDamage)
{
    TScanPacketReader reader;
    QByteArray damaged = fnFromScanner(soDecodeData, 0, QByteArray("\x1c" "AB", 3));
    // Flipping the lowest bit of the last byte changes only the checksum, so the content stays
    // whole and only the check fails.
    damaged[damaged.size() - 1] = static_cast<char>(damaged.at(damaged.size() - 1) ^ 0x01);
    const QByteArray stream = QByteArray(2, '\0') + cAck + damaged + fnFromScanner(soDecodeData, 0, "\x1cQR");
    // Byte by byte: a packet is whole only with its last byte.
    QList<int> results;
    TScanPacket packet;
    for (const char byte : stream) {
        reader.prAppend(QByteArray(1, byte));
        // fnNext is drained until rrNone after every byte, since any single byte may complete a
        // packet. packet keeps the last one read, which the checks below expect to be the final
        // good packet.
        for (TScanPacketReader::TResult result; (result = reader.fnNext(packet)) != TScanPacketReader::rrNone;)
            results.append(result);
    }
    EXPECT_EQ(results, (QList<int>{TScanPacketReader::rrPacket, TScanPacketReader::rrBadChecksum, TScanPacketReader::rrPacket}));
    EXPECT_EQ(packet.Opcode, soDecodeData);
    EXPECT_EQ(packet.Data, QByteArray("\x1cQR"));
}

TEST(SerialScanner, ScanEnableIsSentAsTheProtocolWritesIt)
{
    TPtyScanner scanner(fnObedient());
    TSerialService service(scanner.fnPort());
    EXPECT_EQ(service.fnExec(coScanEnable, {}), csSuccess);
    // These are the scan enable bytes worked out in the checksum test, and the list allows no
    // other packet before or after them.
    EXPECT_EQ(scanner.fnCommands(), QList<QByteArray>{QByteArray::fromHex("04E90400FF0F")});
}

TEST(SerialScanner, CommandIsSentAgainWhenTheScannerAsksOrStaysSilent)
{
    struct TCase
    {
        const char* name;
        // Reply to each attempt: "nak" (resend), "deny", "ack" or "" (silence).
        QStringList replies;
        int32_t status;
        int attempts;
    };
    // Attempts count the packets the pty sees. A resend request or silence each cost one more
    // attempt, a refusal ends the send at once, and silence on every try stops at cSendAttempts
    // with csDeviceFailed.
    const TCase cases[] = {
        {"taken at once", {QStringLiteral("ack")}, csSuccess, 1},
        {"resend asked, then taken", {QStringLiteral("nak"), QStringLiteral("ack")}, csSuccess, 2},
        {"silence, then taken", {QString(), QStringLiteral("ack")}, csSuccess, 2},
        {"refused: no resend", {QStringLiteral("deny")}, csDeviceFailed, 1},
        {"silent throughout", {QString(), QString(), QString()}, csDeviceFailed, TSerialScannerDevice::cSendAttempts},
    };
    for (const auto& c : cases) {
        TPtyScanner scanner([&c](const TScanPacket& packet, int index) -> QList<QByteArray> {
            // ACK and NAK packets from the host are not commands and get no reply. An index past
            // the scripted replies is answered with silence.
            if (packet.Opcode == soAck || packet.Opcode == soNak || index >= c.replies.size())
                return {};
            const QString reply = c.replies.at(index);
            if (reply == u"ack")
                return {cAck};
            if (reply == u"nak")
                return {fnFromScanner(soNak, 0, QByteArray(1, static_cast<char>(cScanNakResend)))};
            // A NAK whose data byte is not cScanNakResend is read as a refusal and ends the send
            // with no further attempt.
            if (reply == u"deny")
                return {fnFromScanner(soNak, 0, QByteArray(1, 0x06))};
            return {};
        });
        // The device is used without the service, so fnSetScanning returns the status of the send
        // itself.
        TSerialScannerDevice device(scanner.fnPort(), 9600, {}, 200);
        QString errorText;
        ASSERT_TRUE(device.fnOpen(errorText)) << c.name << errorText.toStdString();
        EXPECT_EQ(device.fnSetScanning(true), c.status) << c.name;
        ASSERT_TRUE(fnWaitUntil([&] { return scanner.fnCommands().size() >= c.attempts; })) << c.name;
        const QList<QByteArray> sent = scanner.fnCommands();
        // The exact size check after the wait fails on any attempt beyond the expected count that
        // has arrived by then.
        ASSERT_EQ(sent.size(), c.attempts) << c.name;
        for (int i = 0; i < sent.size(); ++i)
            EXPECT_EQ(static_cast<uint8_t>(sent.at(i).at(3)), i == 0 ? 0 : cScanResend) << c.name << " attempt " << i;
    }
}

TEST(SerialScanner, TwoPacketHangulDecodeArrivesWholeAndEachPacketIsAcked)
{
    TPtyScanner scanner(fnObedient());
    TSerialService service(scanner.fnPort());
    const QByteArray text = QStringLiteral("식권-QR 한글").toUtf8();
    // Cut inside the first syllable's three bytes.
    const QByteArray first = QByteArray(1, 0x1C) + text.left(2);
    const QByteArray second = QByteArray(1, 0x1C) + text.mid(2);
    // Each part starts with 0x1C, which comes back as datatype 28, the same value in decimal. Only
    // the first part carries cScanContinued, so the service must hold it until the second arrives
    // and then join the bytes in order.
    scanner.prSend(fnFromScanner(soDecodeData, cScanContinued, first));
    scanner.prSend(fnFromScanner(soDecodeData, 0, second));
    // Waiting for two ACKs as well as the scan shows that the continued packet is acknowledged on
    // its own, not just the final one.
    ASSERT_TRUE(fnWaitUntil([&] { return !service.FScans.isEmpty() && scanner.fnCount(soAck) >= 2; }));
    ASSERT_EQ(service.FScans.size(), 1);
    const QString xml = service.FScans.first();
    EXPECT_EQ(fnElement(xml, QStringLiteral("scannerID")), QStringLiteral("1"));
    EXPECT_EQ(fnElement(xml, QStringLiteral("datatype")), QStringLiteral("28"));
    // 0xEC 0x8B are the two bytes cut into the first packet, so the label begins with them only
    // when the parts were joined in order.
    EXPECT_TRUE(fnElement(xml, QStringLiteral("datalabel")).startsWith(QStringLiteral("0xEC 0x8B")));
    // Decoding the label bytes as UTF-8 gives back the whole text, so the split syllable was
    // neither broken nor replaced.
    EXPECT_EQ(QString::fromUtf8(fnLabelBytes(fnElement(xml, QStringLiteral("datalabel")))),
              QStringLiteral("식권-QR 한글"));
    EXPECT_EQ(scanner.fnCount(soAck), 2);
}

TEST(SerialScanner, DamagedPacketIsAskedForAgainAndAResendIsTakenOnce)
{
    const QByteArray decode = fnFromScanner(soDecodeData, 0, QByteArray("\x1c" "ABC", 4));
    QByteArray damaged = decode;
    // Index 4 is the first data byte, just after the four header bytes seen in the checksum test.
    // Overwriting it breaks the checksum.
    damaged[4] = 'X';
    // The scanner sends the packet again, flagged, whenever it is NAKed.
    TPtyScanner scanner([](const TScanPacket& packet, int) -> QList<QByteArray> {
        if (packet.Opcode == soNak)
            return {fnFromScanner(soDecodeData, cScanResend, QByteArray("\x1c" "ABC", 4))};
        return {};
    });
    TSerialService service(scanner.fnPort());
    scanner.prSend(damaged);
    ASSERT_TRUE(fnWaitUntil([&] { return !service.FScans.isEmpty(); }));
    // The damaged packet costs exactly one NAK, and the flagged resend that answers it becomes the
    // first scan.
    EXPECT_EQ(scanner.fnCount(soNak), 1);
    // The scanner did not hear the ACK and sends the same part again.
    scanner.prSend(fnFromScanner(soDecodeData, cScanResend, QByteArray("\x1c" "ABC", 4)));
    // The repeated flagged packet is acknowledged again, giving the second ACK, but the size check
    // below shows it adds no scan.
    ASSERT_TRUE(fnWaitUntil([&] { return scanner.fnCount(soAck) >= 2; }));
    // A new scan of the same code is a scan of its own.
    scanner.prSend(decode);
    // An unflagged packet with the same content counts as new, so FScans reaches two only through
    // this packet.
    ASSERT_TRUE(fnWaitUntil([&] { return service.FScans.size() >= 2; }));
    ASSERT_EQ(service.FScans.size(), 2);
    // The label carries ABC without the leading 0x1C.
    EXPECT_EQ(fnLabelBytes(fnElement(service.FScans.at(0), QStringLiteral("datalabel"))), QByteArray("ABC"));
}

TEST(SerialScanner, ParametersOnTheWireAndTheTimeoutFromTheLocalStore)
{
    // The pty answers parameter requests for 56, 140 and 145 with the given values. 1118 is not
    // among them because it is expected to be served without any packet.
    TPtyScanner scanner(fnObedient({{56, 0}, {140, 2}, {145, 10}}));
    TSerialService service(scanner.fnPort());
    struct TCase { const char* name; int id; const char* type; const char* value; };
    // 56 is held as 0 and read back as F with False; 140 and 145 come back as B bytes with their
    // values; 1118 is answered as W with 0 from the local store.
    for (const auto& c : {TCase{"flag off", 56, "F", "False"}, TCase{"volume", 140, "B", "2"},
                          TCase{"tone", 145, "B", "10"}, TCase{"timeout, local", 1118, "W", "0"}}) {
        QString out;
        ASSERT_EQ(service.fnExec(coAttrGet,
                                 QStringLiteral("<cmdArgs><arg-xml><attrib_list>%1</attrib_list></arg-xml></cmdArgs>")
                                     .arg(c.id),
                                 &out),
                  csSuccess)
            << c.name;
        EXPECT_EQ(fnElement(out, QStringLiteral("id")), QString::number(c.id)) << c.name;
        EXPECT_EQ(fnElement(out, QStringLiteral("datatype")), QLatin1String(c.type)) << c.name;
        EXPECT_EQ(fnElement(out, QStringLiteral("value")), QLatin1String(c.value)) << c.name;
    }
    // Only three requests reached the wire, one per scanner parameter, each with the parameter
    // number as its single data byte. Reading 1118 sent nothing.
    EXPECT_EQ(scanner.fnCommands(),
              (QList<QByteArray>{fnScanPacketEncode({soParamRequest, cScanFromHost, 0, QByteArray(1, 56)}),
                                 fnScanPacketEncode({soParamRequest, cScanFromHost, 0, QByteArray(1, char(140))}),
                                 fnScanPacketEncode({soParamRequest, cScanFromHost, 0, QByteArray(1, char(145))})}));

    // Set is temporary, store permanent; the flag goes as 1.
    EXPECT_EQ(service.fnExec(coAttrSet, fnAttrArgs(145, "B", "3")), csSuccess);
    EXPECT_EQ(service.fnExec(coAttrStore, fnAttrArgs(56, "F", "True")), csSuccess);
    EXPECT_EQ(service.fnExec(coAttrStore, fnAttrArgs(1118, "W", "180")), csSuccess);
    const QList<QByteArray> commands = scanner.fnCommands();
    ASSERT_EQ(commands.size(), 5);
    // After the leading FF comes 0x91, which is 145, then the new value 3; no status flag is set
    // for a temporary set.
    EXPECT_EQ(commands.at(3), fnScanPacketEncode({soParamSend, cScanFromHost, 0, QByteArray::fromHex("FF9103")}));
    // The store frame sets cScanPermanent in the status field and sends 56 as 0x38, with True
    // written as 01.
    EXPECT_EQ(commands.at(4), fnScanPacketEncode({soParamSend, cScanFromHost, cScanPermanent, QByteArray::fromHex("FF3801")}));
    QString out;
    service.fnExec(coAttrGet, QStringLiteral("<cmdArgs><arg-xml><attrib_list>1118</attrib_list></arg-xml></cmdArgs>"),
                   &out);
    EXPECT_EQ(fnElement(out, QStringLiteral("value")), QStringLiteral("180"));
    // Storing 1118 and reading it back add no frame, so the count stays at the five above and the
    // value 180 comes from the local store.
    EXPECT_EQ(scanner.fnCommands().size(), 5);
}

TEST(SerialScanner, LedLightsOneColourAndBeepSendsItsCode)
{
    TPtyScanner scanner(fnObedient());
    TSerialService service(scanner.fnPort());
    const auto action = [](int code) {
        return QStringLiteral("<cmdArgs><arg-int>%1</arg-int></cmdArgs>").arg(code);
    };
    EXPECT_EQ(service.fnExec(coSetAction, action(47)), csSuccess);
    EXPECT_EQ(service.fnExec(coSetAction, action(43)), csSuccess);
    EXPECT_EQ(service.fnExec(coSetAction, action(17)), csSuccess);
    // Each LED action goes out as two frames, an LED off followed by an LED on, each with one data
    // byte. Action 17 goes out as the beep byte 0x11, which is 17 in hex.
    EXPECT_EQ(scanner.fnCommands(), (QList<QByteArray>{fnScanPacketEncode({soLedOff, cScanFromHost, 0, QByteArray(1, 0x03)}),
                                                       fnScanPacketEncode({soLedOn, cScanFromHost, 0, QByteArray(1, 0x04)}),
                                                       fnScanPacketEncode({soLedOff, cScanFromHost, 0, QByteArray(1, 0x06)}),
                                                       fnScanPacketEncode({soLedOn, cScanFromHost, 0, QByteArray(1, 0x01)}),
                                                       fnScanPacketEncode({soBeep, cScanFromHost, 0, QByteArray(1, 0x11)})}));
}

TEST(SerialScanner, PulledScannerIsReportedDetached)
{
    // Held in a unique_ptr so that reset can destroy the pty end while the service keeps running.
    auto scanner = std::make_unique<TPtyScanner>(fnObedient());
    TSerialService service(scanner->fnPort());
    QList<int16_t> events;
    // The handler is set after construction; the TSerialService constructor already registered for
    // plug events.
    service.FService->prSetPnPHandler([&events](int16_t type, const QString&) { events.append(type); });
    ASSERT_EQ(service.fnExec(coScanEnable, {}), csSuccess);
    // The far end goes away as a pulled USB serial port does.
    scanner.reset();
    ASSERT_TRUE(fnWaitUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events, QList<int16_t>{cPnPDetached});
    // After the detach the scanner id is gone from the service, so the same command is refused
    // with csInvalidScannerId instead of a device failure.
    EXPECT_EQ(service.fnExec(coScanEnable, {}), csInvalidScannerId);
}
