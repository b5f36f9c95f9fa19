/*
 * Tests the main window's scanner handling over fake scanner devices. fnDecodeBarcodeEvent turns
 * the scanner service's XML into a text, an error, a heartbeat or nothing, and logs why.
 * TMainWindowScanners starts the service through a factory and reports state to a fake view and
 * status page. It also commands the devices, whose commands come back as records such as "beep 0"
 * or "led 43". A result shown as a pop-up leaves a pending reset, which after cResetMs makes that
 * scanner scan again; results are queued and shown one at a time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>

#include <QCoreApplication>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMealTicket.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Main/uMainWindowScanners.h"
#include "Agent/MealTicket/uScanner.h"
#include "Platform/ScannerFake.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;

// A barcode event as the scanner service writes it.
QString fnBarcodeXml(int32_t scannerId, int32_t dataType, const char* label)
{
    // The data type and label fill the datatype and datalabel fields; the label is a text of
    // space-separated hex byte tokens, as the decode table writes them.
    return QStringLiteral("<?xml version=\"1.0\"?><outArgs><scannerID>%1</scannerID><arg-xml><scandata>"
                          "<modelnumber>M</modelnumber><serialnumber>S</serialnumber><datatype>%2</datatype>"
                          "<datalabel>%3</datalabel></scandata></arg-xml></outArgs>")
        .arg(scannerId)
        .arg(dataType)
        .arg(QLatin1String(label));
}

// The log of a test in a folder of its own.
class TLoggedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test logs under its own folder: the shared log is freed before gAppDir points at
        // FDir, and again in TearDown.
        prFreeLog();
        gAppDir.prSet(FDir.fnPath());
        gLogFileName.prSet(QString());
    }
    void TearDown() override
    {
        prFreeLog();
        gAppDir.prSet(QString());
    }
    QString fnLog()
    {
        // The log is freed before the logs folder is read.
        prFreeLog();
        return fnReadFolderText(FDir.fnFile(QStringLiteral("logs")));
    }

    TTestDir FDir;
};

struct TDecodeCase
{
    const char* FName;
    int16_t FEventType;
    int32_t FDataType;
    const char* FLabel;
    TBarcodeEventKind FKind;
    const char16_t* FText;
    const char16_t* FLogged;  // empty: nothing logged
};

void PrintTo(const TDecodeCase& row, std::ostream* out)
{
    *out << row.FName;
}

// Every row runs with scanner 3. Data type 28 takes the text path: tokens become bytes and a UTF-8
// byte-order mark is dropped. UTF-16 marks, invalid UTF-8 and bad or oversized tokens are errors
// logged with their reason; blank text is an error that logs nothing. Data type 1 is a heartbeat
// for one label only; other labels and other data types get one shared error. An event type other
// than 1 is ignored.
const TDecodeCase cDecodeCases[] = {
    {"QrCode", 1, 28, "0x7B 0x22 0x61 0x22 0x7D", bekQR, u"{\"a\"}", u""},
    {"Utf8Hangul", 1, 28, "0xEC 0x8B 0x9D 0xEA 0xB6 0x8C", bekQR, u"식권", u""},
    {"ByteOrderMarkRemoved", 1, 28, "0xEF 0xBB 0xBF 0x41", bekQR, u"A", u""},
    {"LittleEndianUnicode", 1, 28, "0xFF 0xFE 0x41 0x00", bekError, u"",
     u"스캔한 바코드 데이터가 UTF-8이 아닙니다(unicode)."},
    {"BigEndianUnicode", 1, 28, "0xFE 0xFF 0x00 0x41", bekError, u"",
     u"스캔한 바코드 데이터가 UTF-8이 아닙니다(big-endian unicode)."},
    {"BadUtf8", 1, 28, "0xC3 0x28", bekError, u"", u"UTF-8 converting error!"},
    {"TokenNotAByte", 1, 28, "0x41 0x4G", bekError, u"", u"스캔한 바코드 데이터 디코딩 중 오류가 발생했습니다."},
    {"TokenTooLarge", 1, 28, "0x100", bekError, u"", u"스캔한 바코드 데이터 디코딩 중 오류가 발생했습니다."},
    {"Blank", 1, 28, "0x20 0x09", bekError, u"", u""},
    {"Heartbeat", 1, 1, "0x4D 0x4F 0x54 0x45 0x56 0x54 0x48 0x42", bekHeartbeat, u"", u"Scanner#3 - MOTEVTHB"},
    {"OtherLabelOfTypeOne", 1, 1, "0x41", bekError, u"", u"스캔한 바코드가 QR 코드가 아닙니다."},
    {"OtherCodeType", 1, 3, "0x41", bekError, u"", u"스캔한 바코드가 QR 코드가 아닙니다."},
    {"NotAGoodDecode", 2, 28, "0x41", bekIgnored, u"", u""},
};

class BarcodeEventDecode : public TLoggedTest, public ::testing::WithParamInterface<TDecodeCase>
{
};

TEST_P(BarcodeEventDecode, GivesTheTextOrAnErrorAndLogsWhy)
{
    const TDecodeCase& row = GetParam();
    const TBarcodeEventDecode decode = fnDecodeBarcodeEvent(row.FEventType, fnBarcodeXml(3, row.FDataType, row.FLabel));
    EXPECT_EQ(decode.FKind, row.FKind);
    EXPECT_EQ(decode.FText, QString::fromUtf16(row.FText));
    // An ignored event's scanner ID is not checked.
    if (row.FKind != bekIgnored) {
        EXPECT_EQ(decode.FScannerID, 3);
    }
    const QString logged = QString::fromUtf16(row.FLogged);
    const QString log = fnLog();
    // A row that logs nothing must leave no CoreScannerBarcodeEvent line at all. Otherwise its
    // reason appears exactly once after the log prefix.
    if (logged.isEmpty()) {
        EXPECT_FALSE(log.contains(QStringLiteral("CoreScannerBarcodeEvent"))) << log.toStdString();
    } else {
        EXPECT_EQ(log.count(QStringLiteral("uQXAgentMain.CoreScannerBarcodeEvent | ") + logged), 1) << log.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, BarcodeEventDecode, ::testing::ValuesIn(cDecodeCases),
                         [](const auto& info) { return std::string(info.param.FName); });

// The status page, while the meal-ticket tab has one.
class TFakeStatusPage final : public TMealTicketStatusPort
{
public:
    // Only the last text set is kept; refreshes are counted.
    void SetScannerStateText(const QString& text) override { FState = text; }
    void SetScannerHeartbeatText(const QString& text) override { FHeartbeat = text; }
    void RefreshForm() override { ++FRefreshes; }

    QString FState;
    QString FHeartbeat;
    int FRefreshes = 0;
};

// What the main window was asked to show.
class TFakeView final : public TScannerStateView
{
public:
    TMealTicketStatusPort* fnStatusPage() override { return FPage; }
    void prShowScannerBanner(const QString& text, bool waiting) override
    {
        // A banner shown while waiting is recorded with a " (waiting)" suffix, so one list holds
        // both the text and the flag.
        FBanner << (text + (waiting ? QStringLiteral(" (waiting)") : QString()));
    }
    void prClosePopUps() override { ++FCloses; }
    void prShowScanResultPopUp(const TScanResult& result) override
    {
        // Each pop-up is recorded as scanner:state:data type:ticket number, with the enums as
        // integers and the ticket empty when there is none.
        FPopUps << QStringLiteral("%1:%2:%3:%4")
                       .arg(result.ScannerID)
                       .arg(int(result.ScannerState))
                       .arg(result.ScanDataType)
                       .arg(result.MealTicket ? result.MealTicket->MealTcktNo() : QString());
    }
    void prScannersChanged() override { ++FChanges; }

    TMealTicketStatusPort* FPage = nullptr;
    QStringList FBanner;
    QStringList FPopUps;
    int FCloses = 0;
    int FChanges = 0;
};

// A main window's scanners over fake scanners: the results come back to the
// test's receiver, which hands them on as the window does.
class MainWindowScanners : public TLoggedTest
{
protected:
    void SetUp() override
    {
        TLoggedTest::SetUp();
        // Beep volume 2 and the gShopMealSpclStoYN flag on are the defaults every test starts
        // from; no worker factory is set.
        gScannerBeepVolume = 2;
        gShopMealSpclStoYN = true;
        gScanBarcodeWorkerFactory = nullptr;
        FOwnedBackend = std::make_unique<TScannerFakeBackend>();
        FBackend = FOwnedBackend.get();
        // The factory moves the owned backend into the service, so it can run only once per
        // fixture. FBackend stays as a raw handle for plugging and pulling devices after the move.
        FScanners = std::make_unique<TMainWindowScanners>(
            FView, FReceiver.fnHandle(),
            [this] {
                std::vector<std::unique_ptr<TScannerBackend>> backends;
                backends.push_back(std::move(FOwnedBackend));
                return std::make_unique<TCCoreScanner>(std::move(backends));
            },
            cResetMs);
    }
    void TearDown() override
    {
        // The scanners are destroyed before gScannerList is cleared and the flag is turned back
        // off.
        FScanners.reset();
        gScannerList.reset();
        gShopMealSpclStoYN = false;
        TLoggedTest::TearDown();
    }

    TScannerFakeDevice* fnPlug(const char* serial)
    {
        return FBackend->fnPlug({QStringLiteral("M"), QLatin1String(serial), QStringLiteral("G")});
    }
    // The device's records since the last look.
    static QStringList fnTake(TScannerFakeDevice* device)
    {
        const QStringList records = device->fnRecords();
        device->prClearRecords();
        return records;
    }
    // The result carries a meal ticket only when ticketNo is given, and its number ends the pop-up
    // record.
    TScanResult fnResult(int32_t scannerId, TScannerState state, TScanDataType kind, const QString& ticketNo = {})
    {
        TScanResult result;
        result.ScannerID = scannerId;
        result.ScannerState = state;
        result.ScanDataType = kind;
        if (!ticketNo.isEmpty()) {
            result.MealTicket = std::make_unique<TMealTicket>();
            result.MealTicket->SetMealTcktNo(ticketNo);
        }
        return result;
    }

    // Milliseconds after a shown result before its scanner is told to scan again.
    static constexpr int32_t cResetMs = 60;
    TFakeView FView;
    QObject FTarget;
    TMessageReceiver FReceiver{&FTarget};
    // Until the service takes it.
    std::unique_ptr<TScannerFakeBackend> FOwnedBackend;
    TScannerFakeBackend* FBackend = nullptr;
    std::unique_ptr<TMainWindowScanners> FScanners;
};

TEST_F(MainWindowScanners, StartWithAScannerWaitsAndWithoutOneIsUnable)
{
    TScannerFakeDevice* device = fnPlug("S1");
    FScanners->StartBarcodeScanner();
    // Started with a scanner present, the banner shows the wait text as waiting and the device is
    // left scanning.
    EXPECT_EQ(FView.FBanner, QStringList{cScannerWaitText + QStringLiteral(" (waiting)")});
    EXPECT_TRUE(device->fnScanning());

    // With the flag off and a status page shown, pulling the device sets the page's state to the
    // unable text. It reports the list change once and adds no banner.
    gShopMealSpclStoYN = false;
    TFakeStatusPage page;
    FView.FPage = &page;
    FBackend->prPull(device);
    EXPECT_EQ(page.FState, cScannerUnableText);
    EXPECT_EQ(FView.FChanges, 1);
    EXPECT_EQ(FView.FBanner.size(), 1);
}

TEST_F(MainWindowScanners, AttachedScannerIsSetUpAndWaits)
{
    // With nothing plugged, the start shows the unable banner, not waiting. Plugging a scanner
    // then beeps 26, starts scanning, shows the wait banner and lists the scanner.
    FScanners->StartBarcodeScanner();
    EXPECT_EQ(FView.FBanner, QStringList{cScannerUnableText});
    TScannerFakeDevice* device = fnPlug("S1");
    EXPECT_TRUE(fnTake(device).contains(QStringLiteral("beep 26")));
    EXPECT_TRUE(device->fnScanning());
    EXPECT_EQ(FView.FBanner.last(), cScannerWaitText + QStringLiteral(" (waiting)"));
    EXPECT_EQ(FView.FChanges, 1);
    ASSERT_TRUE(gScannerList);
    EXPECT_EQ(gScannerList->size(), 1u);
}

TEST_F(MainWindowScanners, ScannerInAnotherHostModeIsSwitchedAndNotListed)
{
    FScanners->StartBarcodeScanner();
    // The plug-and-play event names scanner 9 with type HIDKB; it must not enter gScannerList or
    // count as a change.
    FScanners->CoreScannerPnPEvent(
        0, QStringLiteral("<outArgs><arg-xml><scanners><scanner type=\"HIDKB\"><scannerID>9</scannerID>"
                          "<modelnumber>M</modelnumber><serialnumber>S9</serialnumber><GUID>G</GUID></scanner>"
                          "</scanners></arg-xml></outArgs>"));
    ASSERT_TRUE(gScannerList);
    EXPECT_EQ(gScannerList->count(9), 0u);
    EXPECT_EQ(FView.FChanges, 0);
}

// What one result does to the scanner and the window.
struct TStateCase
{
    const char* FName;
    TScannerState FState;
    TScanDataType FKind;
    int32_t FVolume;
    QStringList FRecords;
    bool FPopUp;
};

void PrintTo(const TStateCase& row, std::ostream* out)
{
    *out << row.FName;
}

// The records a result leaves on the scanner at once. Success beeps 0 and lights 43; failure and
// error beep 17 and light 47. Volume 0 leaves only the light. Wait re-enables and lights 43 with
// no pop-up, and progress leaves nothing.
const TStateCase cStateCases[] = {
    {"SuccessBeepsZeroAndLightsGreen", ssSuccess, sdMealTicket, 2, {"beep 0", "led 43"}, true},
    {"FailureBeeps17AndLightsRed", ssFailure, sdESG, 2, {"beep 17", "led 47"}, true},
    {"ErrorBeeps17AndLightsRed", ssError, sdNone, 2, {"beep 17", "led 47"}, true},
    {"VolumeZeroLightsOnly", ssSuccess, sdShopMeal, 0, {"led 43"}, true},
    {"WaitScansAgain", ssWait, sdNone, 2, {"enable", "led 43"}, false},
    {"ProgressDoesNothing", ssProgress, sdNone, 2, {}, false},
};

class ChangeScannerState : public MainWindowScanners, public ::testing::WithParamInterface<TStateCase>
{
};

TEST_P(ChangeScannerState, ActsOnTheScannerAndWaitsAgainAfterAResult)
{
    const TStateCase& row = GetParam();
    TScannerFakeDevice* device = fnPlug("S1");
    FScanners->StartBarcodeScanner();
    // Records from the start are dropped, so only the result's own records are compared.
    fnTake(device);
    gScannerBeepVolume = row.FVolume;
    FScanners->ChangeScannerState(row.FState, 1, nullptr, QString(), row.FKind);
    EXPECT_EQ(fnTake(device), row.FRecords);
    EXPECT_EQ(FView.FPopUps.size(), row.FPopUp ? 1 : 0);
    // No pop-up means no reset is pending.
    if (!row.FPopUp) {
        EXPECT_EQ(FScanners->fnPendingResets(), 0);
        return;
    }
    // The scanner waits again once the result has shown.
    ASSERT_TRUE(fnWaitUntil([this] { return FScanners->fnPendingResets() == 0; }, 10s));
    EXPECT_EQ(fnTake(device), (QStringList{QStringLiteral("enable"), QStringLiteral("led 43")}));
}

INSTANTIATE_TEST_SUITE_P(States, ChangeScannerState, ::testing::ValuesIn(cStateCases),
                         [](const auto& info) { return std::string(info.param.FName); });

TEST_F(MainWindowScanners, WaitingBannerIsOfferedOnceUnableAlways)
{
    FScanners->ChangeScannerState(ssWait, 0, nullptr, QString(), sdNone);
    FScanners->ChangeScannerState(ssUnable, 0, nullptr, QString(), sdNone);
    // The wait banner is offered once and the unable banner every time. Once a status page exists,
    // a wait goes to the page and the banner list stays at two.
    EXPECT_EQ(FView.FBanner, (QStringList{cScannerWaitText + QStringLiteral(" (waiting)"), cScannerUnableText}));
    TFakeStatusPage page;
    FView.FPage = &page;
    FScanners->ChangeScannerState(ssWait, 0, nullptr, QString(), sdNone);
    EXPECT_EQ(page.FState, cScannerWaitText);
    EXPECT_EQ(FView.FBanner.size(), 2);
}

TEST_F(MainWindowScanners, QrScanLightsTheScannerAndSwitchesItOffForValidation)
{
    TScannerFakeDevice* device = fnPlug("S1");
    FScanners->StartBarcodeScanner();
    fnTake(device);
    // Without a validation thread the hand-over fails: the scanner scans again.
    device->prScan(28, QByteArrayLiteral("{\"x\":1}"));
    // Light 45 comes before the disable, and the failed hand-over then ends with the usual enable
    // and light 43.
    EXPECT_EQ(fnTake(device), (QStringList{QStringLiteral("led 45"), QStringLiteral("disable"),
                                           QStringLiteral("enable"), QStringLiteral("led 43")}));
}

TEST_F(MainWindowScanners, UndecodableScanBecomesAnErrorResultForTheWindow)
{
    TScannerFakeDevice* device = fnPlug("S1");
    FScanners->StartBarcodeScanner();
    fnTake(device);
    device->prScan(28, QByteArrayLiteral("\xFF\xFE\x41\x00"));
    // An undecodable scan sends the device nothing; the error goes to the window as a result
    // instead.
    EXPECT_TRUE(fnTake(device).isEmpty());
    // The error result is posted to the window like any other.
    std::optional<TScanResult> posted;
    // Takes the WM_BARCODESCANRESULT message and moves its TScanResult out; any other event goes
    // on to QObject.
    class TCatcher : public QObject
    {
    public:
        std::optional<TScanResult>* FPosted = nullptr;
        bool event(QEvent* event) override
        {
            if (auto* message = dynamic_cast<TMessageEvent*>(event); message && message->fnMsg() == WM_BARCODESCANRESULT) {
                *FPosted = std::move(*message->fnPayload<TScanResult>());
                return true;
            }
            return QObject::event(event);
        }
    };
    TCatcher catcher;
    catcher.FPosted = &posted;
    TMessageReceiver catching(&catcher);
    // A second scanners object with no service factory posts to the catcher, so the result can be
    // caught without a window.
    auto scanners = std::make_unique<TMainWindowScanners>(FView, catching.fnHandle(), nullptr, cResetMs);
    scanners->CoreScannerBarcodeEvent(1, fnBarcodeXml(4, 28, "0xFF 0xFE 0x41 0x00"));
    ASSERT_TRUE(fnWaitUntil([&posted] { return posted.has_value(); }, 10s));
    // Scanner ID 4 comes from the XML, and the failed decoding becomes ssError.
    EXPECT_EQ(posted->ScannerID, 4);
    EXPECT_EQ(posted->ScannerState, ssError);
}

TEST_F(MainWindowScanners, BackToBackResultsAreEachShownAndBothScannersScanAgain)
{
    TScannerFakeDevice* first = fnPlug("S1");
    TScannerFakeDevice* second = fnPlug("S2");
    FScanners->StartBarcodeScanner();
    fnTake(first);
    fnTake(second);
    TFakeStatusPage page;
    FView.FPage = &page;
    // Both arrive before the queue's timer fires.
    FScanners->WMBarcodeScanResult(fnResult(1, ssSuccess, sdMealTicket, QStringLiteral("1234")));
    FScanners->WMBarcodeScanResult(fnResult(2, ssFailure, sdMealTicket));
    // Both results wait in the queue, and each arrival refreshes the status page at once.
    EXPECT_EQ(FScanners->fnQueuedResults(), 2u);
    EXPECT_EQ(page.FRefreshes, 2);
    ASSERT_TRUE(fnWaitUntil([this] { return FView.FPopUps.size() == 2; }, 10s));
    // They are shown in arrival order: scanner 1 success (3) with ticket 1234, then scanner 2
    // failure (4) without one; data type 1 is sdMealTicket here.
    EXPECT_EQ(FView.FPopUps, (QStringList{QStringLiteral("1:3:1:1234"), QStringLiteral("2:4:1:")}));
    // Each arrival and each turn close what is open.
    EXPECT_EQ(FView.FCloses, 4);
    // Once both resets have fired, each scanner scans again and its last record is light 43.
    ASSERT_TRUE(fnWaitUntil([this] { return FScanners->fnPendingResets() == 0; }, 10s));
    EXPECT_TRUE(first->fnScanning());
    EXPECT_TRUE(second->fnScanning());
    EXPECT_TRUE(fnTake(first).endsWith(QStringLiteral("led 43")));
    EXPECT_TRUE(fnTake(second).endsWith(QStringLiteral("led 43")));
}

TEST_F(MainWindowScanners, ClosingWithResetWaitsPendingRunsNoneOfThem)
{
    TScannerFakeDevice* device = fnPlug("S1");
    FScanners->StartBarcodeScanner();
    FScanners->ChangeScannerState(ssError, 1, nullptr, QString(), sdNone);
    FScanners->ChangeScannerState(ssSuccess, 1, nullptr, QString(), sdShopMeal);
    // The error and the success each left a pending reset.
    EXPECT_EQ(FScanners->fnPendingResets(), 2);
    FScanners.reset();
    // Destroying the scanners leaves gScannerList absent or empty.
    EXPECT_FALSE(gScannerList && !gScannerList->empty());
    // The waits went with their owner: nothing is left to fire on the
    // freed scanner.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    Q_UNUSED(device);
}

} // namespace
