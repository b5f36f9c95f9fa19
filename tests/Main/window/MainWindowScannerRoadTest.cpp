/*
 * Runs one scanned meal ticket end to end through the main window. A fake scanner backend is
 * plugged into the window's core scanner, the scan-processing threads check the ticket against the
 * local database, and the real success popup shows the result. The fixture installs the threads
 * and the backend before it builds the window, and its teardown undoes these globals after the
 * window is gone. The test reads the popup and the device's records from inside the popup's modal
 * loop, then waits for the scanner's closing records.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <QApplication>

#include "Agent/MealTicket/uScanBarcodeProcessThread.h"
#include "Agent/MealTicket/uScanner.h"
#include "Agent/MealTicket/ui/uScanResultPopUps.h"
#include "Agent/Main/window/uQXAgentMain.h"
#include "Platform/ScannerFake.h"
#include "tests/MealTicket/MealTicketRoadSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

using namespace std::chrono_literals;

// A meal-ticket shop's main window over one fake scanner: a ticket scanned
// there is validated by the scanner's thread against the local database and
// the simulator, and its result comes back to the scanner and the screen.
class MainWindowScannerRoad : public MealTicketRoadTest
{
protected:
    void SetUp() override
    {
        MealTicketRoadTest::SetUp();
        gScannerBeepVolume = 2;
        gRunModeRelogin = false;
        prInstallScanBarcodeProcessThreads(TScanBarcodeProcessLink::fnLocalDB({}));
        auto backend = std::make_unique<TScannerFakeBackend>();
        // FDevice stays a raw pointer. The backend itself moves into the scanner only when the
        // window calls FCoreScanner, which leaves FBackend null, so that factory can hand it over
        // once.
        FDevice = backend->fnPlug({QStringLiteral("FAKE"), QStringLiteral("FAKE0001"), QStringLiteral("fake-1")});
        FBackend = std::move(backend);
        TMainWindowContext context;
        context.FCopyDataLink = QStringLiteral("MainWindowScannerRoadTest");
        context.FCoreScanner = [this] {
            std::vector<std::unique_ptr<TScannerBackend>> backends;
            backends.push_back(std::move(FBackend));
            return std::make_unique<TCCoreScanner>(std::move(backends));
        };
        context.FScannerResetMs = cResetMs;
        FWindow = std::make_unique<TfrmQXAgentMain>(std::move(context));
        FWindow->show();
        FWindow->FormShow();
        // Drops what the device recorded while the window started, so the records compared later
        // begin with the scan.
        FDevice->prClearRecords();
    }
    void TearDown() override
    {
        // With relogin set, destroying the window closes it without the close question. The
        // scanner list and worker factory are then cleared so the next test builds its own.
        gRunModeRelogin = true;
        FWindow.reset();
        gRunModeRelogin = false;
        gScannerList.reset();
        gScanBarcodeWorkerFactory = nullptr;
        MealTicketRoadTest::TearDown();
    }

    // Passed to the window as FScannerResetMs.
    static constexpr int32_t cResetMs = 300;
    // The runtime and data folders point into the link's test folder, so the window's files stay
    // inside the test.
    TScopedEnv FRuntime{"XDG_RUNTIME_DIR", FLink.FLink.FDir.fnPath().chopped(1).toLocal8Bit()};
    TScopedEnv FData{"XDG_DATA_HOME", FLink.FLink.FDir.fnFile(QStringLiteral("data")).toLocal8Bit()};
    std::unique_ptr<TScannerFakeBackend> FBackend;
    TScannerFakeDevice* FDevice = nullptr;
    std::unique_ptr<TfrmQXAgentMain> FWindow;
};

TEST_F(MainWindowScannerRoad, ValidTicketShowsItsNumberBeepsZeroLightsGreenThenWaitsAgain)
{
    const QString number = QStringLiteral("Q25F14A7K2M0001");
    QString shownNumber;
    QStringList onShow;
    // The check and the action run while the popup's modal loop spins. The shown number and the
    // records at that moment are therefore captured before the popup closes.
    prWhen(
        [] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget* window : windows)
                if (qobject_cast<TfrmScanSuccessPopUp*>(window) && window->isVisible())
                    return true;
            return false;
        },
        [&] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget* window : windows)
                if (auto* popUp = qobject_cast<TfrmScanSuccessPopUp*>(window); popUp && popUp->isVisible())
                    shownNumber = popUp->TcktNo();
            onShow = FDevice->fnRecords();
        });
    // The wait needs both the shown number and six device records: four written by the time the
    // popup shows and two after it.
    FDevice->prScan(28, fnTicketQr(number).toUtf8());
    ASSERT_TRUE(fnWaitUntil([&] { return !shownNumber.isEmpty() && FDevice->fnRecords().size() == 6; }, 60s))
        << FDevice->fnRecords().join(QLatin1Char(',')).toStdString() << fnLog().toStdString();
    // The popup shows "0001", the last four characters of the scanned number.
    EXPECT_EQ(shownNumber, QStringLiteral("0001"));
    EXPECT_EQ(onShow, (QStringList{QStringLiteral("led 45"), QStringLiteral("disable"), QStringLiteral("beep 0"),
                                   QStringLiteral("led 43")}));
    // Records from index 4 on are the two written after the popup, which turn the scanner back on.
    EXPECT_EQ(FDevice->fnRecords().mid(4), (QStringList{QStringLiteral("enable"), QStringLiteral("led 43")}));
    // Exactly one ticket row is marked used in the local database after the scan.
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_info WHERE use_yn = 1")),
              QStringLiteral("1"));
}

} // namespace
