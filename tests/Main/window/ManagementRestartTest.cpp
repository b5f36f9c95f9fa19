/*
 * Runs the main window with the management tab under three triggers (a power suspend and two
 * posted messages) and checks that each one hands over to a newly started process. The checks are
 * that the window closes, the terminate callback runs once, and the started program writes a
 * report whose run-mode field matches the trigger. They also check that the named lock and the
 * copy-data link are let go and that the log records the creation. SetUp links the program and
 * takes the lock before it builds the window. TearDown writes a release file, waits for the
 * started process and then destroys the window.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Widgets/uModalScreens.h"
#include "Agent/Main/window/uMainWindowTabs.h"
#include "Agent/Main/window/uQXAgentMain.h"
#include "Platform/CopyData.h"
#include "Platform/NamedMutex.h"
#include "Platform/Process.h"
#include "tests/support/PowerFake.h"
#include "tests/support/TestSupport.h"

namespace {

// One name serves both the window's context and the ownership checks before and after the trigger.
const QString cLink = QStringLiteral("TfrmQXAgentMain-restart-test");

// A row gives the test's name, the action that starts the hand-over, and the run-mode text the
// report must carry.
struct TTriggerCase {
    const char* FName;
    std::function<void(TfrmQXAgentMain& window, TPowerFake& power)> FTrigger;
    const char* FRunMode;
};

// Lets gtest print a row by its name rather than its raw bytes.
void PrintTo(const TTriggerCase& row, std::ostream* out)
{
    *out << row.FName;
}

// The main window with the management tab as the program builds it, holding
// the single-instance lock of a runtime folder of its own; the program it
// restarts is a stand-in that takes the lock and reports its command line.
class ManagementRestart : public ::testing::TestWithParam<TTriggerCase> {
protected:
    void SetUp() override
    {
        prFreeLog();
        prSetCodecPassword(QStringLiteral("restart-window-test-key"));
        gAppDir.prSet(FDir.fnPath());
        gLogFileName.prSet(QString());
        // The program linked here under the name that gExeFileName sets next is what the window
        // starts; the link fails if the name already exists in the folder.
        ASSERT_TRUE(QFile::link(QStringLiteral(QX_RESTART_STUB), FDir.fnFile(QStringLiteral("QXAgent"))));
        gExeFileName.prSet(QStringLiteral("QXAgent"));
        gApplicationMode = amPCA;
        gRunModeRelogin = false;
        // The window must begin as the lock's only holder, so that the later check that it is no
        // longer held means something.
        ASSERT_EQ(FMutex.fnCreate(), TNamedMutex::nmCreated);

        TMainWindowContext context;
        context.FCopyDataLink = cLink;
        context.FLogout = [] { return true; };
        // The test expects exactly one call.
        context.FTerminateApplication = [this] { ++FTerminations; };
        context.FNetworkAlive = [] { return true; };
        // The window and the Suspend row share the same power fake, so a suspend on the fake
        // reaches the window.
        context.FPowerSource = FPower;
        context.FTabForms[tkOnManagement] = [this](QWidget* parent) {
            TManagementTabContext management;
            management.FScreens = std::make_shared<TModalScreens>();
            management.FMutex = &FMutex;
            return fnCreateOnManagementTab(parent, std::move(management));
        };
        FWindow = std::make_unique<TfrmQXAgentMain>(std::move(context));
        FWindow->show();
        FWindow->FormShow();
    }
    void TearDown() override
    {
        // The empty release file is written before waiting; the wait is skipped when the test
        // stopped before it read the started process's pid.
        QFile release(FOut + QStringLiteral(".release"));
        EXPECT_TRUE(release.open(QIODevice::WriteOnly));
        if (FStubPid > 0) {
            EXPECT_TRUE(fnWaitProcessEnd(FStubPid, 10000));
        }
        // The flag is true only while the window is destroyed, then reset so that later tests
        // start with it false.
        gRunModeRelogin = true;
        FWindow.reset();
        gRunModeRelogin = false;
        prFreeLog();
        gExeFileName.prSet(QString());
        gAppDir.prSet(QString());
        prSetCodecPassword(QString());
    }

    TTestDir FDir;
    // fnPath ends in a separator, which chopped(1) drops.
    TScopedEnv FRuntime { "XDG_RUNTIME_DIR", FDir.fnPath().chopped(1).toLocal8Bit() };
    TScopedEnv FData { "XDG_DATA_HOME", FDir.fnFile(QStringLiteral("data")).toLocal8Bit() };
    const QString FOut = FDir.fnFile(QStringLiteral("report"));
    TScopedEnv FOutName { "QX_RESTART_OUT", FOut.toUtf8() };
    TScopedEnv FCodecKey { cCodecKeyVariable, "restart-window-test-key" };
    // Members are built in declaration order, so the environment variables are in place before the
    // mutex and the power fake exist.
    TNamedMutex FMutex { QStringLiteral("QXAGENT_RENEWAL_EXE") };
    std::shared_ptr<TPowerFake> FPower = std::make_shared<TPowerFake>();
    std::unique_ptr<TfrmQXAgentMain> FWindow;
    int FTerminations = 0;
    // Stays 0 until the report is read.
    qint64 FStubPid = 0;
};

} // namespace

TEST_P(ManagementRestart, EachTriggerHandsOverToANewInstanceAndClosesThisOne)
{
    const TTriggerCase& row = GetParam();
    ASSERT_EQ(fnCopyDataLinkOwner(cLink), QCoreApplication::applicationPid());
    row.FTrigger(*FWindow, *FPower);

    // The window must close first; only then is the report awaited.
    ASSERT_TRUE(fnWaitUntil([&] { return FWindow->fnClosed(); }));
    // The new instance reports once it holds the lock.
    ASSERT_TRUE(fnWaitUntil([&] { return QFileInfo::exists(FOut); }));
    QFile file(FOut);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList report = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    ASSERT_EQ(report.size(), 7);
    // The pid is stored before the other checks, so TearDown still waits for the process if they
    // fail.
    FStubPid = report[0].toLongLong();
    EXPECT_EQ(report[4].split(QLatin1Char('\t')).value(2), QString::fromLatin1(row.FRunMode));
    EXPECT_EQ(FTerminations, 1);
    EXPECT_FALSE(FWindow->isVisible());
    // The lock and the link went with the hand-over.
    EXPECT_FALSE(FMutex.fnHeld());
    EXPECT_EQ(report[6], QStringLiteral("1"));
    EXPECT_EQ(fnCopyDataLinkOwner(cLink), 0);
    // The log is freed before the logs folder is read.
    prFreeLog();
    EXPECT_TRUE(fnReadFolderText(FDir.fnFile(QStringLiteral("logs")))
                    .contains(QStringLiteral("신규 QXAgent.exe 프로세스를 만드는 데 성공했습니다.")));
}

// Suspend expects RELOGIN; both posted messages expect AUTOLOGOUT.
INSTANTIATE_TEST_SUITE_P(Table, ManagementRestart,
    ::testing::Values(
        TTriggerCase { "Suspend", [](TfrmQXAgentMain&, TPowerFake& power) { power.prSuspend(); }, "RELOGIN" },
        TTriggerCase { "AutoLogoutRelogin",
            [](TfrmQXAgentMain& window, TPowerFake&) {
                fnPostMessage(window.fnHandle(), WM_AUTOLOGOUTRELOGIN);
            },
            "AUTOLOGOUT" },
        TTriggerCase { "SessionExpired",
            [](TfrmQXAgentMain& window, TPowerFake&) { fnPostMessage(window.fnHandle(), WM_SESSIONEXPIRED); },
            "AUTOLOGOUT" }),
    [](const ::testing::TestParamInfo<TTriggerCase>& info) { return std::string(info.param.FName); });
