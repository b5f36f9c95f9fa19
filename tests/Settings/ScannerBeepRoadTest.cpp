/*
 * Runs the scanner beep dialog's rules against TCCoreScanner over one fake backend, whose devices
 * record each beep and attribute write as text. SetUp stores level 1, swaps the barcode worker
 * factory for an idle worker so no validation thread runs, and builds the service. TearDown closes
 * the service and clears the factory. Tests choose a level, play the test beep or save, then check
 * the device records, gScannerBeepVolume and the settings file.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Agent/Common/uGlobal.h"
#include "Agent/MealTicket/uScanner.h"
#include "Agent/Settings/uModeScannerRules.h"
#include "Platform/ScannerFake.h"
#include "SettingsTestSupport.h"

namespace {

// The scanners' validation threads are not what these tests are about.
class TIdleWorker final : public TScanBarcodeWorker
{
public:
    void prSetScannerID(int32_t) override {}
    // Posting reports success without doing anything, so the scanner layer carries on as if the
    // request was taken.
    bool fnPostRequest(THandle, std::unique_ptr<TBarcodeScanData>) override { return true; }
};

// The beep dialog's rules over the scanner layer and its fake scanners,
// which record every beep and attribute write.
class ScannerBeepRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gScannerBeepVolume = 1;
        // The factory is a global, which is why TearDown sets it back to nullptr.
        gScanBarcodeWorkerFactory = [](int32_t, std::function<void()>) { return std::make_unique<TIdleWorker>(); };
        auto backend = std::make_unique<TScannerFakeBackend>();
        // A raw pointer is kept before the backend moves into the service, which owns it from then
        // on.
        FBackend = backend.get();
        std::vector<std::unique_ptr<TScannerBackend>> backends;
        backends.push_back(std::move(backend));
        FService = std::make_unique<TCCoreScanner>(std::move(backends));
    }
    void TearDown() override
    {
        CloseCoreScanner(FService.get());
        gScanBarcodeWorkerFactory = nullptr;
    }
    TScannerFakeDevice* fnPlugAndStart()
    {
        // The device is plugged before InitCoreScanner so that start-up finds it. Its start-up
        // records are then cleared, so tests see only their own writes.
        TScannerFakeDevice* device = FBackend->fnPlug({ QStringLiteral("M"), QStringLiteral("S1"), QStringLiteral("G") });
        EXPECT_TRUE(InitCoreScanner(FService.get(), [](int16_t, const QString&) {}, [](int16_t, const QString&) {}));
        device->prClearRecords();
        return device;
    }
    // The layer's own routines, the test beep without its wait.
    static std::unique_ptr<TScannerBeepRules> fnRules()
    {
        auto rules = std::make_unique<TScannerBeepRules>();
        rules->FTestBeep = [](int32_t level) { TestScannerBeepVolume(level, 0); };
        return rules;
    }

    TSettingsScreenEnv FScreen;
    TScannerFakeBackend* FBackend = nullptr;
    std::unique_ptr<TCCoreScanner> FService;
};

TEST_F(ScannerBeepRoadTest, LevelZeroNeverBeepsAndOkTurnsTheBeepOff)
{
    TScannerFakeDevice* device = fnPlugAndStart();
    auto rules = fnRules();
    // Level 0 plays no test beep. Saving writes a store of attribute 145 without beeping and
    // stores 0.
    ASSERT_TRUE(rules->fnChoose(0));
    rules->prTestBeep();
    EXPECT_TRUE(device->fnRecords().isEmpty());
    rules->SaveScannerSetting();
    EXPECT_TRUE(device->fnRecords().filter(QStringLiteral("beep")).isEmpty());
    EXPECT_FALSE(device->fnRecords().filter(QStringLiteral("store 145=")).isEmpty());
    EXPECT_EQ(gScannerBeepVolume, 0);
}

TEST_F(ScannerBeepRoadTest, ATestBeepLeavesTheScannersLevelAsItWas)
{
    TScannerFakeDevice* device = fnPlugAndStart();
    auto rules = fnRules();
    ASSERT_TRUE(rules->fnChoose(3));
    rules->prTestBeep();
    const QStringList records = device->fnRecords();
    // One beep, with attribute 140 set twice: the second write puts the old level back before the
    // final enable. The stored level stays 1.
    EXPECT_EQ(records.filter(QStringLiteral("beep")).size(), 1);
    // Whatever the test wrote is written back before the scanner scans again.
    const QStringList written = records.filter(QStringLiteral("set 140="));
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(records.constLast(), QStringLiteral("enable"));
    EXPECT_EQ(gScannerBeepVolume, 1);
}

TEST_F(ScannerBeepRoadTest, WithoutAScannerTheLevelIsStillStored)
{
    // With no device plugged and the service never started, the chosen level still reaches the
    // global and settings.json under Scanner and BeepVolume.
    auto rules = fnRules();
    ASSERT_TRUE(rules->fnChoose(2));
    rules->prTestBeep();
    rules->SaveScannerSetting();
    EXPECT_EQ(gScannerBeepVolume, 2);
    EXPECT_EQ(FScreen.fnFile("settings.json")["Scanner"]["BeepVolume"], 2);
}

} // namespace
