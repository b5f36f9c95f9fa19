/*
 * Tests the scanner layer against a fake backend, with no real devices. Each service owns one
 * TScannerFakeBackend, and devices are plugged into it by serial. InitCoreScanner then opens the
 * service and registers and prepares the devices into gScannerList. The scanners' validation
 * threads are replaced through gScanBarcodeWorkerFactory by TFakeWorker, which writes each start,
 * id, scan and join into a shared TWorkerLog. Tests check the fake devices' command records and
 * the log files written under the test folder. SetUp must install the globals before prNewService,
 * and TearDown closes the service before it clears the factory.
 */
#include <cctype>
#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/MealTicket/uScanner.h"
#include "Platform/ScannerFake.h"
#include "tests/support/TestSupport.h"

namespace {

// What happened to the validation threads the scanners made.
struct TWorkerLog
{
    // Guards FLines, because lines are added both from the test thread and from whatever thread
    // frees a worker.
    std::mutex FMutex;
    QStringList FLines;
    // Set by the factory to end the most recently made worker; calling it before any worker exists
    // throws std::bad_function_call.
    std::function<void()> FEndLatest;

    void prAdd(const QString& line)
    {
        std::lock_guard lock(FMutex);
        FLines.append(line);
    }
    QStringList fnLines()
    {
        // Returns a copy taken under the lock, so callers can filter it while workers keep adding
        // lines.
        std::lock_guard lock(FMutex);
        return FLines;
    }
};

// Stands in for the validation thread: takes the scans and, when told, ends
// by itself on a thread of its own. Freeing it is its join.
class TFakeWorker final : public TScanBarcodeWorker
{
public:
    TFakeWorker(std::shared_ptr<TWorkerLog> log, int32_t number, std::function<void()> onEnded)
        : FLog(std::move(log))
        , FNumber(number)
        , FOnEnded(std::move(onEnded))
    {
        // The "start N" line lets tests see each time a worker is made, including one remade after
        // an end.
        FLog->prAdd(QStringLiteral("start %1").arg(FNumber));
    }
    ~TFakeWorker() override
    {
        // The ending thread is joined before "joined N" is logged, so that line appears only after
        // any pending onEnded call has returned.
        if (FEnding.joinable())
            FEnding.join();
        FLog->prAdd(QStringLiteral("joined %1").arg(FNumber));
    }

    // Logs "id N=<scanner id>"; the host-mode test checks that the last worker line ends with
    // "=7".
    void prSetScannerID(int32_t scannerId) override { FLog->prAdd(QStringLiteral("id %1=%2").arg(FNumber).arg(scannerId)); }
    bool fnPostRequest(THandle target, std::unique_ptr<TBarcodeScanData> data) override
    {
        // Records the target handle, PatStoNo and barcode in that order, and accepts every scan.
        FLog->prAdd(QStringLiteral("scan %1 %2 %3 %4").arg(FNumber).arg(target).arg(data->PatStoNo, data->Barcode));
        return true;
    }
    void prEnd()
    {
        // Call at most once per worker: assigning to a std::thread that is still joinable
        // terminates the program. onEnded runs on its own thread, like a worker that ends by
        // itself.
        FEnding = std::thread([onEnded = FOnEnded] { onEnded(); });
    }

private:
    std::shared_ptr<TWorkerLog> FLog;
    int32_t FNumber;
    std::function<void()> FOnEnded;
    std::thread FEnding;
};

QString fnReadLogs(const QString& folder)
{
    // No separator is added before "logs", so folder is expected to end with one, as FDir.fnPath()
    // is used here.
    return fnReadFolderText(folder + QStringLiteral("logs"), {QStringLiteral("*.log")});
}

class ScannerLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Globals the scanner layer reads: logs go under the app dir, and P100 is copied into each
        // scan, as the scan test expects.
        gAppDir.prSet(FDir.fnPath());
        gScannerBeepVolume = 3;
        gRpsntPatstoNo.prSet(QStringLiteral("P100"));
        // The static counter numbers workers across every test in the process. Tests therefore
        // filter lines instead of matching exact numbers. FEndLatest holds a raw pointer, so it
        // may only be called while that worker still exists.
        gScanBarcodeWorkerFactory = [log = FWorkers](int32_t scannerId, std::function<void()> onEnded) {
            static int32_t number = 0;
            auto worker = std::make_unique<TFakeWorker>(log, ++number, std::move(onEnded));
            worker->prSetScannerID(scannerId);
            TFakeWorker* raw = worker.get();
            log->FEndLatest = [raw] { raw->prEnd(); };
            return worker;
        };
        prNewService();
    }
    // A fresh service over scanners of its own; the last one is closed.
    void prNewService()
    {
        // Closing the previous service first makes each case in a loop start over, with scanners
        // of its own.
        if (FService)
            CloseCoreScanner(FService.get());
        auto backend = std::make_unique<TScannerFakeBackend>();
        // FBackend points into the service's backend list and stays valid only while FService
        // lives.
        FBackend = backend.get();
        std::vector<std::unique_ptr<TScannerBackend>> backends;
        backends.push_back(std::move(backend));
        FService = std::make_unique<TCCoreScanner>(std::move(backends));
    }
    void TearDown() override
    {
        // Closing before the factory and log are dropped lets every worker be joined while it can
        // still log.
        CloseCoreScanner(FService.get());
        gScanBarcodeWorkerFactory = nullptr;
        prFreeLog();
    }

    TScannerFakeDevice* fnPlug(const char* serial)
    {
        // The tests rely on the first device plugged getting scanner id 1 and the second getting
        // id 2.
        return FBackend->fnPlug({QStringLiteral("M"), QLatin1String(serial), QStringLiteral("G")});
    }
    bool fnInit()
    {
        // The status callbacks ignore their arguments. The result is false when no usable scanner
        // comes out, as the tests below check.
        return InitCoreScanner(FService.get(), [](int16_t, const QString&) {}, [](int16_t, const QString&) {});
    }
    // The attribute writes and actions only.
    static QStringList fnWrites(const TScannerFakeDevice* device)
    {
        // Drops the enable and disable records, so set-up cases compare only set, store, led and
        // beep lines.
        QStringList writes;
        for (const QString& record : device->fnRecords()) {
            if (!record.startsWith(QStringLiteral("enable")) && !record.startsWith(QStringLiteral("disable")))
                writes.append(record);
        }
        return writes;
    }

    TTestDir FDir;
    std::shared_ptr<TWorkerLog> FWorkers = std::make_shared<TWorkerLog>();
    TScannerFakeBackend* FBackend = nullptr;
    std::unique_ptr<TCCoreScanner> FService;
};

struct TSetUpCase
{
    const char* name;
    int32_t beepVolume;
    // Attribute id to value, preset on the device before init; writes is the expected fnWrites
    // output.
    QMap<int32_t, QString> values;  // as the scanner holds them before
    QStringList writes;
};

// Makes gtest print only the case name for a failing parameter.
void PrintTo(const TSetUpCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScannerSetUp : public ScannerLayer, public ::testing::WithParamInterface<TSetUpCase>
{
};

// Presets the values, runs init, then checks the writes, that scanning is on and that scanner 1 is
// normal.
TEST_P(ScannerSetUp, WritesOnlyWhatDiffersThenEnablesLightsAndBeeps)
{
    const TSetUpCase& c = GetParam();
    gScannerBeepVolume = c.beepVolume;
    TScannerFakeDevice* device = fnPlug("S1");
    for (auto value = c.values.begin(); value != c.values.end(); ++value)
        device->prSetValue(value.key(), value.value());
    ASSERT_TRUE(fnInit());
    EXPECT_EQ(fnWrites(device), c.writes);
    EXPECT_TRUE(device->fnScanning());
    ASSERT_TRUE(gScannerList && gScannerList->count(1));
    EXPECT_FALSE(gScannerList->at(1)->Abnormal());
}

const QString cLed = QStringLiteral("led 43");
const QString cBeep = QStringLiteral("beep 26");
QStringList fnWritten(int id, const char* value)
{
    // A changed attribute always shows as a set followed by a store of the same value.
    return {QStringLiteral("set %1=%2").arg(id).arg(QLatin1String(value)),
            QStringLiteral("store %1=%2").arg(id).arg(QLatin1String(value))};
}

// At volume 3 on an empty device, 145=10 and 1118=180 are written, then led and beep follow. At
// volume 1 with 140 already "2", only led and beep follow; with 140 at "1", 2 is set and stored.
// At volume 0, 145 becomes 3 and 56 and 140 stay as they are. No beep follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScannerSetUp,
    ::testing::Values(
        TSetUpCase{"volume 3 on a factory scanner: tone and timeout", 3, {},
                   fnWritten(145, "10") + fnWritten(1118, "180") + QStringList{cLed, cBeep}},
        TSetUpCase{"volume 1 with 140 already 2: nothing to 140", 1,
                   {{140, QStringLiteral("2")}, {145, QStringLiteral("10")}, {1118, QStringLiteral("30")}},
                   {cLed, QStringLiteral("beep 26")}},
        TSetUpCase{"volume 1 with 140 at 1: set and stored 2", 1,
                   {{140, QStringLiteral("1")}, {145, QStringLiteral("10")}, {1118, QStringLiteral("30")}},
                   fnWritten(140, "2") + QStringList{cLed, cBeep}},
        TSetUpCase{"beep after decode off is switched on", 2,
                   {{56, QStringLiteral("False")}, {140, QStringLiteral("1")}, {145, QStringLiteral("10")},
                    {1118, QStringLiteral("5")}},
                   QStringList{QStringLiteral("set 56=True"), QStringLiteral("store 56=True")} + QStringList{cLed, cBeep}},
        TSetUpCase{"volume 0: tone 3, 56 and 140 kept, never a beep", 0,
                   {{56, QStringLiteral("False")}, {140, QStringLiteral("1")}, {1118, QStringLiteral("5")}},
                   fnWritten(145, "3") + QStringList{cLed}}),
    [](const ::testing::TestParamInfo<TSetUpCase>& info) {
        // Test names allow only letters, digits and underscores, so every other character becomes
        // '_'.
        std::string name = info.param.name;
        for (char& letter : name)
            letter = std::isalnum(static_cast<unsigned char>(letter)) ? letter : '_';
        return name;
    });

TEST_F(ScannerLayer, ScannerThatCannotBePreparedIsKeptAbnormalAndTheOtherCounts)
{
    struct TCase { const char* name; const char* command; int32_t status; };
    // Each case scripts one failing command on S1. With S2 beside it, init still succeeds and S1
    // is marked abnormal.
    for (const auto& c : {TCase{"attribute unreadable", "get 140", csDeviceFailed},
                          TCase{"store refused", "store 145", csDeviceFailed},
                          TCase{"enable refused", "enable", csDeviceFailed},
                          TCase{"beep refused", "beep", csDeviceFailed}}) {
        // Each case gets a fresh service, so the previous case's scanners are closed and gone.
        prNewService();
        TScannerFakeDevice* broken = fnPlug("S1");
        fnPlug("S2");
        broken->prScriptStatus(QLatin1String(c.command), c.status);
        EXPECT_TRUE(fnInit()) << c.name;
        ASSERT_TRUE(gScannerList) << c.name;
        ASSERT_EQ(gScannerList->size(), 2u) << c.name;
        EXPECT_TRUE(gScannerList->at(1)->Abnormal()) << c.name;
        EXPECT_FALSE(gScannerList->at(2)->Abnormal()) << c.name;
        // Alone, the broken one leaves no usable scanner.
        prNewService();
        // With the broken scanner alone, init fails and HasNormalScanner reports no usable
        // scanner.
        fnPlug("S1")->prScriptStatus(QLatin1String(c.command), c.status);
        EXPECT_FALSE(fnInit()) << c.name;
        EXPECT_FALSE(HasNormalScanner()) << c.name;
    }
}

TEST_F(ScannerLayer, AlreadyOpenedAndAlreadyClosedCountAsSuccess)
{
    // The fixture's service is not opened here. Closing it first, opening it twice and closing it
    // twice all report success.
    EXPECT_TRUE(CloseCoreScanner(FService.get()));
    EXPECT_TRUE(OpenCoreScanner(FService.get()));
    EXPECT_TRUE(OpenCoreScanner(FService.get()));
    EXPECT_TRUE(CloseCoreScanner(FService.get()));
    EXPECT_TRUE(CloseCoreScanner(FService.get()));
    // A null service fails both open and init.
    EXPECT_FALSE(OpenCoreScanner(nullptr));
    EXPECT_FALSE(InitCoreScanner(nullptr, {}, {}));
    // Open, but nothing attached.
    EXPECT_FALSE(fnInit());
    EXPECT_TRUE(fnReadLogs(FDir.fnPath()).contains(QStringLiteral("No Scanner are installed!")));
}

TEST_F(ScannerLayer, ScannerInAnotherHostModeIsSwitchedAndNotRegistered)
{
    fnPlug("S1");
    ASSERT_TRUE(OpenCoreScanner(FService.get()));
    // Only the SNAPI entry is registered, with its padded id and model trimmed. The HIDKB entry
    // leads to a host-mode switch, which the fake refuses with status 116; the refusal is logged.
    ParseCoreScannersXml(FService.get(),
                         QStringLiteral("<outArgs><arg-xml><scanners>"
                                        "<scanner type=\"HIDKB\"><scannerID>1</scannerID></scanner>"
                                        "<scanner type=\"SNAPI\"><scannerID> 7 </scannerID><modelnumber> M7 </modelnumber>"
                                        "<serialnumber>S7</serialnumber><GUID>G7</GUID></scanner>"
                                        "</scanners></arg-xml></outArgs>"));
    ASSERT_TRUE(gScannerList);
    ASSERT_EQ(gScannerList->size(), 1u);
    const TScanner& scanner = *gScannerList->at(7);
    EXPECT_EQ(scanner.ModelNumber(), QStringLiteral("M7"));
    EXPECT_EQ(scanner.ScannerType(), QStringLiteral("SNAPI"));
    EXPECT_EQ(scanner.CoreScanner(), FService.get());
    // The service's scanners are all in the one mode: the switch is refused.
    EXPECT_TRUE(fnReadLogs(FDir.fnPath())
                    .contains(QStringLiteral("Failed to switched scanner#1 host mode. (116) Device does not support the "
                                             "Opcode.")));
    // The thread got the id set after creation.
    EXPECT_TRUE(FWorkers->fnLines().last().endsWith(u"=7"));

    // A scanner is built from event XML even for a HIDKB entry. XML with no scanner entries gives
    // nothing.
    const auto fromEvent = CreateScannerFromXml(
        FService.get(), QStringLiteral("<outArgs><arg-xml><scanners><scanner type=\"HIDKB\"><scannerID>4</scannerID>"
                                       "</scanner></scanners></arg-xml></outArgs>"));
    ASSERT_TRUE(fromEvent);
    EXPECT_EQ(fromEvent->ScannerType(), QStringLiteral("HIDKB"));
    EXPECT_EQ(fromEvent->ScannerID(), 4);
    EXPECT_FALSE(CreateScannerFromXml(FService.get(), QStringLiteral("<outArgs/>")));
}

TEST_F(ScannerLayer, ScanGoesToItsScannersThreadAndAnUnknownIdIsRefused)
{
    fnPlug("S1");
    ASSERT_TRUE(fnInit());
    // Id 9 is not registered, so its scan is refused.
    EXPECT_FALSE(ScanBarcodeProcess(42, 9, QStringLiteral("QR")));
    // This scan reaches scanner 1's worker with target 42 and P100 ahead of it, and the non-ASCII
    // barcode arrives unchanged.
    EXPECT_TRUE(ScanBarcodeProcess(42, 1, QStringLiteral("{\"a\":\"식권\"}")));
    const QStringList scans = FWorkers->fnLines().filter(QStringLiteral("scan "));
    ASSERT_EQ(scans.size(), 1);
    EXPECT_TRUE(scans.first().endsWith(QStringLiteral(" 42 P100 {\"a\":\"식권\"}"))) << scans.first().toStdString();

    // With no scanner list at all, every scan is refused.
    gScannerList.reset();
    EXPECT_FALSE(ScanBarcodeProcess(42, 1, QStringLiteral("QR")));
}

TEST_F(ScannerLayer, ThreadThatEndedIsJoinedAndMadeAgainAtTheNextScan)
{
    fnPlug("S1");
    ASSERT_TRUE(fnInit());
    TScanner& scanner = *gScannerList->at(1);
    ASSERT_TRUE(scanner.ScanBarcodeProcessThread());
    // This ends S1's only worker. The scanner notices on another thread, so the test waits for its
    // thread pointer to clear, then expects exactly one join.
    FWorkers->FEndLatest();
    ASSERT_TRUE(fnWaitUntil([&] { return scanner.ScanBarcodeProcessThread() == nullptr; }));
    EXPECT_TRUE(FWorkers->fnLines().filter(QStringLiteral("joined")).size() == 1);
    EXPECT_TRUE(fnReadLogs(FDir.fnPath())
                    .contains(QStringLiteral("스캐너#1의 스캔 검증 쓰레드가 끝났습니다. 다음 스캔 때 다시 만듭니다.")));

    // The next scan remakes the thread and logs a warning. The scan still reaches the new worker,
    // so exactly one scan line exists overall.
    EXPECT_TRUE(ScanBarcodeProcess(42, 1, QStringLiteral("QR")));
    EXPECT_TRUE(scanner.ScanBarcodeProcessThread());
    const QString logs = fnReadLogs(FDir.fnPath());
    EXPECT_TRUE(logs.contains(QStringLiteral("[WARNING]")));
    EXPECT_TRUE(logs.contains(QStringLiteral("스캐너#1의 스캔 검증 쓰레드를 다시 만듭니다.")));
    EXPECT_EQ(FWorkers->fnLines().filter(QStringLiteral("scan ")).size(), 1);
}

TEST_F(ScannerLayer, ClosingStopsAndJoinsEveryScannersThread)
{
    fnPlug("S1");
    fnPlug("S2");
    ASSERT_TRUE(fnInit());
    // An end notice still on its way when its scanner goes is dropped.
    FWorkers->FEndLatest();
    // Closing resets gScannerList and joins both workers.
    ASSERT_TRUE(CloseCoreScanner(FService.get()));
    EXPECT_FALSE(gScannerList);
    EXPECT_EQ(FWorkers->fnLines().filter(QStringLiteral("joined")).size(), 2);
    // Gives any pending end notice a chance to run; it must not log the thread-ended message.
    QCoreApplication::processEvents();
    EXPECT_FALSE(fnReadLogs(FDir.fnPath()).contains(QStringLiteral("쓰레드가 끝났습니다")));
}

TEST_F(ScannerLayer, BeepVolumeZeroNeverBeeps)
{
    gScannerBeepVolume = 0;
    TScannerFakeDevice* device = fnPlug("S1");
    ASSERT_TRUE(fnInit());
    // With volume 0, these calls succeed without reaching the device, and
    // ApplyScannerBeepVolume(0) adds no beep either.
    EXPECT_TRUE(BeepCoreScanner(FService.get(), 1, 0, 0));
    EXPECT_TRUE(BeepCoreScanner(FService.get(), 1, 17, 0));
    ApplyScannerBeepVolume(0);
    EXPECT_TRUE(device->fnRecords().filter(QStringLiteral("beep")).isEmpty());
    // Only the call whose last argument is 2 reaches the device, recorded as "beep 17".
    EXPECT_TRUE(BeepCoreScanner(FService.get(), 1, 17, 2));
    EXPECT_EQ(device->fnRecords().filter(QStringLiteral("beep")), QStringList{QStringLiteral("beep 17")});
    EXPECT_FALSE(BeepCoreScanner(nullptr, 1, 17, 2));
}

TEST_F(ScannerLayer, TestBeepSkipsAScannerWhoseValuesCannotBeReadAndPutsTheOthersBack)
{
    TScannerFakeDevice* unreadable = fnPlug("S1");
    TScannerFakeDevice* working = fnPlug("S2");
    ASSERT_TRUE(fnInit());
    // Records are cleared after init, so only the test beep's commands are compared. Reading 145
    // is made to fail on S1 only from here on.
    unreadable->prClearRecords();
    working->prClearRecords();
    unreadable->prScriptStatus(QStringLiteral("get 145"), csDeviceFailed);

    // S1 cannot be read, so it is only disabled and re-enabled and keeps scanning. S2 is disabled,
    // gets the test values 140=2 and 145=0, and beeps 21. It then gets 140=0 and 145=10 written
    // back and is enabled again.
    TestScannerBeepVolume(1, 0);
    EXPECT_EQ(unreadable->fnRecords(), (QStringList{QStringLiteral("disable"), QStringLiteral("enable")}));
    EXPECT_EQ(working->fnRecords(),
              (QStringList{QStringLiteral("disable")} + fnWritten(140, "2") + fnWritten(145, "0")
               + QStringList{QStringLiteral("beep 21")} + fnWritten(140, "0") + fnWritten(145, "10")
               + QStringList{QStringLiteral("enable")}));
    EXPECT_TRUE(unreadable->fnScanning());

    working->prClearRecords();
    // From that restored state, volume 2 writes only 140 and volume 0 only 145, each between a
    // disable and an enable.
    ApplyScannerBeepVolume(2);
    EXPECT_EQ(working->fnRecords(),
              (QStringList{QStringLiteral("disable")} + fnWritten(140, "1") + QStringList{QStringLiteral("enable")}));
    working->prClearRecords();
    ApplyScannerBeepVolume(0);
    EXPECT_EQ(working->fnRecords(),
              (QStringList{QStringLiteral("disable")} + fnWritten(145, "3") + QStringList{QStringLiteral("enable")}));
}

TEST(ScannerStatusText, KnownCodesCarryTheirTextOthersOnlyTheNumber)
{
    struct TCase { int32_t code; const char* text; };
    // Known codes give "(code) text"; unknown ones, such as 999 or -1, give only the number in
    // parentheses.
    for (const auto& c : {TCase{0, "(0) Generic success."}, TCase{116, "(116) Device does not support the Opcode."},
                          TCase{201, "(201) CoreScanner is already closed."},
                          TCase{600, "(600) The software component is already resident in the scanner."},
                          TCase{999, "(999)"}, TCase{-1, "(-1)"}})
        EXPECT_EQ(GetCoreScannerStatusText(c.code), QLatin1String(c.text)) << c.code;
}

TEST(ScannerAttrXml, ReadsTheFirstAttributeAndNeedsItsId)
{
    // Field values are trimmed, and only the first attribute is read; input without an attribute
    // id gives nothing.
    const auto attr = ParseScannerAttrXml(QStringLiteral(
        "<outArgs><arg-xml><response><attrib_list><attribute><id> 140 </id><datatype>B</datatype>"
        "<permission>7</permission><value> 2 </value></attribute><attribute><id>145</id></attribute>"
        "</attrib_list></response></arg-xml></outArgs>"));
    ASSERT_TRUE(attr);
    EXPECT_EQ(attr->ID, 140);
    EXPECT_EQ(attr->DataType, QStringLiteral("B"));
    EXPECT_EQ(attr->Permission, QStringLiteral("7"));
    EXPECT_EQ(attr->Value, QStringLiteral("2"));
    for (const char* bad : {"<outArgs/>", "<attrib_list></attrib_list>", "<attrib_list><attribute><value>1</value>"
                                                                         "</attribute></attrib_list>"})
        EXPECT_FALSE(ParseScannerAttrXml(QLatin1String(bad))) << bad;
}

}  // namespace
