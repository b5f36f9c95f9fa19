/*
 * Checks how the main window handles scanner results, using the real result popups and one fake
 * scanner in a shop-meal store without tabs. Results are posted straight to the window as
 * WM_BARCODESCANRESULT messages instead of being scanned. The tests therefore cover the window's
 * reaction: which popup opens, the beeps and lights, and the scanner being turned back on. The
 * popups are modal, so each test reads them from inside their loop through prWhen. fnTake drains
 * the device records, so each expectation sees only what happened since the last drain.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <QApplication>
#include <QLabel>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMessages.h"
#include "Agent/MealTicket/uScanner.h"
#include "Agent/MealTicket/ui/uScanResultPopUps.h"
#include "Agent/Main/window/uQXAgentMain.h"
#include "Platform/ScannerFake.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

using namespace std::chrono_literals;

// A shop-meal store's main window over one fake scanner, its results shown
// with the real popups; no tabs.
class MainWindowScanner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The mode and store flags are set before the window is built; TearDown puts
        // gShopMealSpclStoYN back.
        gApplicationMode = amPCA;
        gShopMealSpclStoYN = true;
        gScannerBeepVolume = 2;
        gRunModeRelogin = false;
        auto backend = std::make_unique<TScannerFakeBackend>();
        FDevice = backend->fnPlug({QStringLiteral("M"), QStringLiteral("S1"), QStringLiteral("G")});
        FBackend = std::move(backend);
        TMainWindowContext context;
        context.FCopyDataLink = QStringLiteral("MainWindowScannerTest");
        context.FCoreScanner = [this] {
            std::vector<std::unique_ptr<TScannerBackend>> backends;
            backends.push_back(std::move(FBackend));
            return std::make_unique<TCCoreScanner>(std::move(backends));
        };
        context.FScannerResetMs = cResetMs;
        FWindow = std::make_unique<TfrmQXAgentMain>(std::move(context));
        FWindow->show();
        FWindow->FormShow();
    }
    void TearDown() override
    {
        // With relogin set, the window closes without the close question; the flag is cleared
        // again for later tests.
        gRunModeRelogin = true;
        FWindow.reset();
        gRunModeRelogin = false;
        gShopMealSpclStoYN = false;
        gScannerList.reset();
    }

    // The device's records since the last look.
    QStringList fnTake()
    {
        // Reads and then clears, so two calls in a row give the records once and then an empty
        // list.
        const QStringList records = FDevice->fnRecords();
        FDevice->prClearRecords();
        return records;
    }
    // Every result comes from scanner 1, with both message parameters zero; the result travels in
    // the payload.
    void prPostResult(TScannerState state, TScanDataType kind)
    {
        TScanResult result;
        result.ScannerID = 1;
        result.ScannerState = state;
        result.ScanDataType = kind;
        fnPostMessage(FWindow->fnHandle(), WM_BARCODESCANRESULT, 0, 0, fnMakePayload(std::move(result)));
    }
    // Only visible top-level popups count, so a popup hidden but not yet deleted is not reported
    // as open.
    static QList<TfrmScanResultPopUpBase*> fnOpenPopUps()
    {
        QList<TfrmScanResultPopUpBase*> open;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows)
            if (auto* popUp = qobject_cast<TfrmScanResultPopUpBase*>(window); popUp && popUp->isVisible())
                open << popUp;
        return open;
    }

    // Passed to the window as FScannerResetMs.
    static constexpr int32_t cResetMs = 200;
    TTestDir FDir;
    // Each test gets its own runtime and data folders under FDir. FDir is declared first because
    // these initialisers read its path.
    TScopedEnv FRuntimeDir{"XDG_RUNTIME_DIR", FDir.fnPath().chopped(1).toLocal8Bit()};
    TScopedEnv FDataDir{"XDG_DATA_HOME", FDir.fnFile(QStringLiteral("data")).toLocal8Bit()};
    std::unique_ptr<TScannerFakeBackend> FBackend;
    TScannerFakeDevice* FDevice = nullptr;
    std::unique_ptr<TfrmQXAgentMain> FWindow;
};

TEST_F(MainWindowScanner, WaitingBannerShowsOnceAndTheScannerScans)
{
    // The banner slides in, so its height reaches 56 only at the end. The wait therefore needs
    // both visibility and the full height.
    QWidget* banner = FWindow->fnScannerBanner();
    ASSERT_TRUE(fnWaitUntil([banner] { return banner->isVisible() && banner->height() == 56; }, 10s));
    EXPECT_EQ(static_cast<QLabel*>(banner)->text(), cScannerWaitText);
    EXPECT_TRUE(FDevice->fnScanning());
    fnSaveScreenshot(FWindow.get(), QStringLiteral("main_window_scanner_waiting"));
}

// The popups are modal: what they show is looked at from inside their loop.
TEST_F(MainWindowScanner, ResultShowsItsPopupBeepsAndLightsThenTheScannerWaitsAgain)
{
    // Drains the records from start-up so onShow holds only what the result caused.
    fnTake();
    bool shown = false;
    QStringList onShow;
    prWhen([] { return fnOpenPopUps().size() == 1; },
           [&] {
               // Runs once, when exactly one popup is open: it checks the popup's class, takes the
               // records written so far and saves a picture with the popup.
               shown = qobject_cast<TfrmScanSuccessCompletePopUp*>(fnOpenPopUps().first()) != nullptr;
               onShow = fnTake();
               fnSaveScreenshotWithPopUp(FWindow.get(), fnOpenPopUps().first(), QStringLiteral("main_window_scan_success"));
           });
    prPostResult(ssSuccess, sdShopMeal);
    // The test ends only after the popup has closed by itself and two more records have arrived,
    // which are the ones that turn the scanner back on.
    ASSERT_TRUE(fnWaitUntil([&] { return shown && fnOpenPopUps().isEmpty() && FDevice->fnRecords().size() == 2; }, 10s));
    EXPECT_EQ(onShow, (QStringList{QStringLiteral("beep 0"), QStringLiteral("led 43")}));
    EXPECT_EQ(fnTake(), (QStringList{QStringLiteral("enable"), QStringLiteral("led 43")}));
}

TEST_F(MainWindowScanner, SecondResultClosesTheFirstPopupAndIsShown)
{
    // The watch fires only when the single open popup is the error one, so it proves that the
    // success popup has gone.
    bool errorShown = false;
    prWhen(
        [] {
            const QList<TfrmScanResultPopUpBase*> open = fnOpenPopUps();
            return open.size() == 1 && qobject_cast<TfrmScanErrorPopUp*>(open.first()) != nullptr;
        },
        [&errorShown] { errorShown = true; });
    // Both results are queued back to back, so the second arrives while the first one's popup is
    // showing.
    prPostResult(ssSuccess, sdShopMeal);
    prPostResult(ssError, sdNone);
    ASSERT_TRUE(fnWaitUntil([&errorShown] { return errorShown && fnOpenPopUps().isEmpty(); }, 20s));
    // The error result writes "beep 17", a different record from the success result's "beep 0".
    EXPECT_TRUE(FDevice->fnRecords().contains(QStringLiteral("beep 17")));
}

} // namespace
