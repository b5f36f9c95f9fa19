#include <ostream>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QXmlStreamReader>

#include "Agent/MealTicket/uScanner.h"
#include "MealTicketRoadSupport.h"
#include "Platform/ScannerFake.h"
#include "Platform/ScannerPacket.h"
#include "tests/support/PtyScanner.h"

namespace {

// A barcode event's scanner id and decoded text ("0x.." per byte, UTF-8).
struct TDecodedScan
{
    int32_t FScannerId = 0;
    QString FText;
};

TDecodedScan fnReadScanXml(const QString& xml)
{
    TDecodedScan scan;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"scannerID") {
            scan.FScannerId = reader.readElementText().toInt();
        } else if (reader.name() == u"datalabel") {
            QByteArray bytes;
            for (const QString& byte : reader.readElementText().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                bytes.append(static_cast<char>(byte.toUInt(nullptr, 16)));
            scan.FText = QString::fromUtf8(bytes);
        }
    }
    return scan;
}

struct TRoadCase
{
    const char* FName;
    bool FUsedAtTheService;
    const char* FBeep;
    const char* FLed;
};

void PrintTo(const TRoadCase& row, std::ostream* out)
{
    *out << row.FName;
}

// A scanner's code travels through the scanner service, the scanner's
// validation thread, the service and the local database; the test plays the
// main window: LED 45 and scanning off on the event, beep and LED by the
// result.
class TScannerRoad : public MealTicketRoadTest
{
protected:
    void prStartService(std::unique_ptr<TScannerBackend> backend)
    {
        prInstallScanBarcodeProcessThreads(TScanBarcodeProcessLink::fnLocalDB({}));
        std::vector<std::unique_ptr<TScannerBackend>> backends;
        backends.push_back(std::move(backend));
        FService = std::make_unique<TCCoreScanner>(std::move(backends));
        TCCoreScanner* service = FService.get();
        const THandle window = FSink.fnHandle();
        ASSERT_TRUE(InitCoreScanner(
            service, [](int16_t, const QString&) {},
            [service, window](int16_t, const QString& xml) {
                const TDecodedScan scan = fnReadScanXml(xml);
                LedCoreScanner(service, scan.FScannerId, 45);
                DisableCoreScanner(service, scan.FScannerId);
                ScanBarcodeProcess(window, scan.FScannerId, scan.FText);
            }));
    }

    // The main window's answer to the first result: beep and LED by its
    // outcome. None when no result came.
    const TScanResult* fnAnswerFirstResult()
    {
        EXPECT_TRUE(fnWaitUntil([&] { return !FSink.FResults.empty(); }, std::chrono::seconds(60))) << fnLog().toStdString();
        if (FSink.FResults.empty())
            return nullptr;
        const TScanResult& result = FSink.FResults.front();
        const bool success = result.ScannerState == ssSuccess;
        BeepCoreScanner(FService.get(), result.ScannerID, success ? 0 : 17, 3);
        LedCoreScanner(FService.get(), result.ScannerID, success ? 43 : 47);
        return &result;
    }

    void TearDown() override
    {
        gScannerList.reset();
        gScanBarcodeWorkerFactory = nullptr;
        CloseCoreScanner(FService.get());
        FService.reset();
        MealTicketRoadTest::TearDown();
    }

    std::unique_ptr<TCCoreScanner> FService;
};

// The road with one fake scanner plugged in.
class TFakeScannerRoad : public TScannerRoad
{
public:
    void SetUp() override
    {
        TScannerRoad::SetUp();
        auto backend = std::make_unique<TScannerFakeBackend>();
        FDevice = backend->fnPlug({QStringLiteral("FAKE"), QStringLiteral("FAKE0001"), QStringLiteral("fake-1")});
        prStartService(std::move(backend));
        FDevice->prClearRecords();
    }

    TScannerFakeDevice* FDevice = nullptr;
};

class ScannerRoadTest : public TFakeScannerRoad, public ::testing::WithParamInterface<TRoadCase>
{
};

TEST_P(ScannerRoadTest, ResultComesBackToTheScanner)
{
    const TRoadCase& row = GetParam();
    const QString number = QStringLiteral("Q25F14A7K2M0001");
    FDevice->prScan(28, fnTicketQr(number, row.FUsedAtTheService).toUtf8());
    const TScanResult* answered = fnAnswerFirstResult();
    ASSERT_TRUE(answered);
    const TScanResult& result = *answered;
    EXPECT_EQ(FDevice->fnRecords(),
              QStringList({QStringLiteral("led 45"), QStringLiteral("disable"), QLatin1String(row.FBeep),
                           QLatin1String(row.FLed)}));
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_info WHERE use_yn = 1")),
              row.FUsedAtTheService ? QStringLiteral("0") : QStringLiteral("1"));
    ASSERT_TRUE(result.MealTicket);
    EXPECT_EQ(result.MealTicket->MealTcktNo(), number);
    EXPECT_EQ(result.MealTicket->PatstoNm(), QStringLiteral("포카니 본점"));
}

INSTANTIATE_TEST_SUITE_P(Results, ScannerRoadTest,
                         ::testing::Values(TRoadCase{"Accepted", false, "beep 0", "led 43"},
                                           TRoadCase{"Refused", true, "beep 17", "led 47"}),
                         [](const ::testing::TestParamInfo<TRoadCase>& info) { return std::string(info.param.FName); });

using ScannerDetachTest = TFakeScannerRoad;

// The scanner is unplugged while the service holds back the answer to its
// scan's certification: the main window frees the scanner as the detach
// event comes, without waiting for the service, and the use is kept as one
// the service did not answer, for the sync thread to report.
TEST_F(ScannerDetachTest, UnpluggedDuringCertificationIsFreedWithoutWaitingForTheService)
{
    const QString number = QStringLiteral("Q25F14A7K2M0001");
    const QString code = fnTicketQr(number);
    QJsonArray codes;
    QString error;
    ASSERT_TRUE(fnBook().fnAddTickets(QJsonObject{{QStringLiteral("replyDelayMs"), 60000}}, codes, error));
    FDevice->prScan(28, code.toUtf8());
    ASSERT_TRUE(fnWaitUntil([&] { return fnBookTicket(number).value(QStringLiteral("certifications")).toInt() == 1; },
                            std::chrono::seconds(60)))
        << fnLog().toStdString();
    ASSERT_EQ(gScannerList->size(), 1U);

    QElapsedTimer freeing;
    freeing.start();
    // What the main window does on the detach event.
    gScannerList->erase(gScannerList->begin());
    // Well below the certification's own read time-out of 10 s.
    EXPECT_LT(freeing.elapsed(), 5000);

    ASSERT_TRUE(fnWaitUntil([&] { return !FSink.FResults.empty(); }, std::chrono::seconds(60)));
    EXPECT_EQ(FSink.FResults.front().ScannerState, ssSuccess);
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT use_yn || scandata_yn || proc_yn FROM tbl_meal_ticket_info")),
              QStringLiteral("110"));
}

// The same road from a serial scanner on a pty: the test plays the scanner,
// which sends the code in two decode packets, cut inside a Hangul syllable.
class SerialScannerRoadTest : public TScannerRoad
{
public:
    void SetUp() override
    {
        TScannerRoad::SetUp();
        prStartService(fnCreateSerialScannerBackend({FScanner.fnPort()}, 9600, {}));
    }

    TPtyScanner FScanner{fnObedient()};
};

TEST_F(SerialScannerRoadTest, CodeFromTheWireIsUsedOnceAndAnsweredOnTheWire)
{
    const QString number = QStringLiteral("Q25F14A7K2M0001");
    const QByteArray code = fnTicketQr(number, false).toUtf8();
    // The menu name "점심 식권" is in the code: cut after the first byte of it.
    const qsizetype cut = code.indexOf(QStringLiteral("점심").toUtf8()) + 1;
    ASSERT_GT(cut, 0) << code.toStdString();
    const qsizetype before = FScanner.fnCommands().size();
    FScanner.prSend(fnFromScanner(soDecodeData, cScanContinued, QByteArray(1, 0x1C) + code.left(cut)));
    FScanner.prSend(fnFromScanner(soDecodeData, 0, QByteArray(1, 0x1C) + code.mid(cut)));
    const TScanResult* answered = fnAnswerFirstResult();
    ASSERT_TRUE(answered);
    const TScanResult& result = *answered;
    EXPECT_EQ(result.ScannerState, ssSuccess) << fnLog().toStdString();
    ASSERT_TRUE(result.MealTicket);
    EXPECT_EQ(result.MealTicket->MealTcktNo(), number);
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_info WHERE use_yn = 1")), QStringLiteral("1"));
    // LED 45, scanning off, then the success beep and the green LED.
    const auto host = [](uint8_t opcode, int data) {
        return fnScanPacketEncode({opcode, cScanFromHost, 0, data < 0 ? QByteArray() : QByteArray(1, static_cast<char>(data))});
    };
    ASSERT_TRUE(fnWaitUntil([&] { return FScanner.fnCommands().size() >= before + 6; }));
    EXPECT_EQ(FScanner.fnCommands().mid(before),
              (QList<QByteArray>{host(soLedOff, 0x05), host(soLedOn, 0x02), host(soScanDisable, -1), host(soBeep, 0x00),
                                 host(soLedOff, 0x06), host(soLedOn, 0x01)}));
}

// The book's control port, as a person drives the simulator: tickets in,
// their QR codes out, uses and counts back.
TEST_F(MealTicketRoadTest, ControlPortKeepsTheTicketBook)
{
    const QByteArray reply = FLink.fnControl(
        "POST", "/mealtickets", R"({"tickets":[{"meal_tckt_no":"Q25F14A7K2M0001","menu_amt":4500}]})");
    const QJsonObject answer = QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).object();
    const QString qr = answer.value(QStringLiteral("tickets")).toArray().first().toObject().value(QStringLiteral("qr")).toString();
    const QJsonObject code = QJsonDocument::fromJson(qr.toUtf8()).object();
    EXPECT_EQ(code.value(QStringLiteral("key_code")).toString(), TSimMealTicketBook::fnKeyCode(QStringLiteral("Q25F14A7K2M0001")));
    EXPECT_EQ(code.value(QStringLiteral("meal_tckt_amt")).toDouble(), 4500);
    ASSERT_EQ(fnScan(qr).ScannerState, ssSuccess);
    const QByteArray listed = FLink.fnControl("GET", "/mealtickets", QByteArray());
    const QJsonObject ticket =
        QJsonDocument::fromJson(listed.mid(listed.indexOf("\r\n\r\n") + 4)).array().first().toObject();
    EXPECT_TRUE(ticket.value(QStringLiteral("used")).toBool());
    EXPECT_EQ(ticket.value(QStringLiteral("certifications")).toInt(), 1);
    EXPECT_EQ(ticket.value(QStringLiteral("uses")).toArray().first().toObject().value(QStringLiteral("device_uuid")).toString(),
              cDeviceUuid);
}

}  // namespace
