/*
 * Drives TAgentRestart::Logout through a table of scripted cases. Each row sets whether the lock
 * releases, whether the start succeeds, when the new pid shows up as holder, when the new process
 * ends, whether reading fails and what retaking finds. It also lists the log lines, window calls,
 * lock state and relogin flag expected afterwards. The clock advances only when Logout sleeps, so
 * a time-out costs no real time. Log lines are compared from their level onward, so timestamps
 * never matter.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QDateTime>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Main/uAgentRestart.h"
#include "tests/support/TestSupport.h"

namespace {

// Returned by the starter and reported by the lock as holder; fnRunning checks that Logout polls
// this pid.
constexpr qint64 cNewPid = 4242;

// The lock: whether it gives up, who the new instance's side makes its
// holder, and what taking it back finds.
struct TScriptedLock final : TRestartLock {
    bool FHeld = true;
    bool FReleaseFails = false;
    // Polls until the new instance records itself; -1: never.
    int FHolderAfterPolls = -1;
    bool FReadFails = false;
    TNamedMutex::TCreateResult FRetake = TNamedMutex::nmCreated;
    mutable int FPolls = 0;
    int FRetakes = 0;

    bool fnHeld() const override { return FHeld; }
    bool fnRelease() override
    {
        // A successful release leaves the lock free, while a failed one leaves it held and returns
        // false.
        FHeld = FReleaseFails;
        return !FReleaseFails;
    }
    TNamedMutex::TCreateResult fnRetake() override
    {
        ++FRetakes;
        // Held again only when the retake creates the mutex; nmAlreadyExists leaves it free.
        FHeld = FRetake == TNamedMutex::nmCreated;
        return FRetake;
    }
    bool fnReadHolder(qint64& pid) const override
    {
        // Reads 0 until enough polls have passed. With 3, polls 0, 1 and 2 see 0 and the fourth
        // sees 4242. The counter advances even when the read is set to fail.
        pid = FHolderAfterPolls >= 0 && FPolls >= FHolderAfterPolls ? cNewPid : 0;
        ++FPolls;
        return !FReadFails;
    }
};

struct TScriptedStarter final : TRestartStarter {
    bool FStarts = true;
    // Polls the new instance lives through; -1: it keeps running.
    int FEndsAfterPolls = -1;
    mutable int FPolls = 0;
    QList<bool> FStartedWith;

    qint64 fnStart(bool autoLogout) override
    {
        FStartedWith.append(autoLogout);
        // A pid of 0 means the start failed.
        return FStarts ? cNewPid : 0;
    }
    bool fnRunning(qint64 pid) const override
    {
        EXPECT_EQ(pid, cNewPid);
        // With 2, the first two polls see the process running and the third sees it gone; with -1
        // it never ends.
        return FEndsAfterPolls < 0 || FPolls++ < FEndsAfterPolls;
    }
};

struct TStepClock final : TRestartClock {
    // Starts just before a wrap of the counter.
    uint32_t FNow = 0xFFFFFF00u;
    uint32_t fnTicks() const override { return FNow; }
    void prSleep(int32_t ms) override { FNow += uint32_t(ms); }
};

struct TWindowRecorder final : TRestartWindow {
    QStringList FCalls;
    void prCloseLink() override { FCalls.append(QStringLiteral("closeLink")); }
    void prReopenLink() override { FCalls.append(QStringLiteral("reopenLink")); }
    void prCloseMainForm() override { FCalls.append(QStringLiteral("close")); }
};

// Defaults describe a lock that is held and releases, a start that succeeds, a holder that never
// appears and a process that keeps running. The expected defaults are one start, lock free
// afterwards and relogin set.
struct TRestartCase {
    const char* FName;
    // Script
    bool FHeld = true;
    bool FReleaseFails = false;
    bool FStarts = true;
    int FHolderAfterPolls = -1;
    int FEndsAfterPolls = -1;
    bool FReadFails = false;
    TNamedMutex::TCreateResult FRetake = TNamedMutex::nmCreated;
    // Expected
    QStringList FLogs {};
    QStringList FWindowCalls {};
    bool FStarted = true;
    bool FHeldAfter = false;
    bool FReloginAfter = true;
};

// Makes gtest print the row's name instead of its raw bytes.
void PrintTo(const TRestartCase& row, std::ostream* out)
{
    *out << row.FName;
}

// A log line as written, from its level on.
QString fnLine(TLogLevel level, const QString& message)
{
    const QString line = fnFormatLogLine(
        level, QDateTime::currentDateTime(), fnLogText(QStringLiteral("TfrmOnManagement.Logout"), message));
    // Drops everything up to and including "] - ", which removes the timestamp prefix.
    return line.mid(line.indexOf(QLatin1String("] - ")) + 4);
}

const QString cReleasedLine = fnLine(llSuccess, QStringLiteral("뮤텍스(Mutex) 해제를 성공했습니다."));
const QString cIdleLine
    = fnLine(llSuccess, QStringLiteral("신규 QXAgent.exe 프로세스를 만드는 데 성공했습니다."));
const QString cTimeoutLine = fnLine(
    llFailure, QStringLiteral("신규 QXAgent.exe 프로세스를 생성하기 위한 대기 시간이 초과되었습니다."));
const QString cWaitFailedLine
    = fnLine(llError, QStringLiteral("신규QXAgent.exe  프로세스를 생성하는 동안 오류가 발생했습니다."));
// The rows expect 1 after a failed start, 2 after a time-out and 3 after the new process ended.
QString fnRetakeLine(int number)
{
    return fnLine(
        llError, QStringLiteral("뮤텍스(Mutex)를 재생성하는 중에 오류가 발생했습니다(%1).").arg(number));
}

const QString cClose = QStringLiteral("close");
const QString cCloseLink = QStringLiteral("closeLink");
const QString cReopenLink = QStringLiteral("reopenLink");

class AgentRestart : public ::testing::TestWithParam<TRestartCase> {
protected:
    void SetUp() override
    {
        prFreeLog();
        gAppDir.prSet(FDir.fnPath());
        gLogFileName.prSet(QString());
        gRunModeRelogin = false;
    }
    void TearDown() override
    {
        prFreeLog();
        gRunModeRelogin = false;
        gAppDir.prSet(QString());
    }
    // Frees the log so the folder can be read. Keeps only Logout's lines, split on CRLF, and trims
    // them the way fnLine does so the two compare equal.
    QStringList fnLogLines()
    {
        prFreeLog();
        QStringList lines;
        for (const QString& line :
            fnReadFolderText(FDir.fnFile(QStringLiteral("logs"))).split(QStringLiteral("\r\n")))
            if (line.contains(QStringLiteral("TfrmOnManagement.Logout")))
                lines.append(line.mid(line.indexOf(QLatin1String("] - ")) + 4));
        return lines;
    }

    TTestDir FDir;
};

} // namespace

TEST_P(AgentRestart, HandsTheLockOverOrTakesItBack)
{
    const TRestartCase& row = GetParam();
    TScriptedLock lock;
    lock.FHeld = row.FHeld;
    lock.FReleaseFails = row.FReleaseFails;
    lock.FHolderAfterPolls = row.FHolderAfterPolls;
    lock.FReadFails = row.FReadFails;
    lock.FRetake = row.FRetake;
    TScriptedStarter starter;
    starter.FStarts = row.FStarts;
    starter.FEndsAfterPolls = row.FEndsAfterPolls;
    TStepClock clock;
    // Saved so the elapsed ticks can be bounded after Logout.
    const uint32_t start = clock.FNow;
    TWindowRecorder window;

    TAgentRestart(lock, starter, clock, window).Logout(true);

    EXPECT_EQ(fnLogLines(), row.FLogs);
    EXPECT_EQ(window.FCalls, row.FWindowCalls);
    // Logout(true) is expected to pass true to exactly one start, or never start at all when the
    // release fails.
    EXPECT_EQ(starter.FStartedWith, row.FStarted ? QList<bool> { true } : QList<bool> {});
    EXPECT_EQ(lock.FHeld, row.FHeldAfter);
    EXPECT_EQ(gRunModeRelogin.load(), row.FReloginAfter);
    // Nobody waits past the limit, and only a time-out waits that long.
    EXPECT_LE(clock.FNow - start, uint32_t(TAgentRestart::cIdleTimeoutMs + TAgentRestart::cIdlePollMs));
}

// In Idle, the holder appears on the fourth poll. In the TimeOut rows it never appears and the
// process keeps running, so the lock is retaken; whether that retake succeeds decides between
// reopenLink and close.
INSTANTIATE_TEST_SUITE_P(Table, AgentRestart,
    ::testing::Values(
        TRestartCase { .FName = "ReleaseFails",
            .FReleaseFails = true,
            .FLogs = { fnLine(llFailure, QStringLiteral("뮤텍스(Mutex) 해제를 실패했습니다.")) },
            .FStarted = false,
            .FHeldAfter = true },
        TRestartCase { .FName = "StartFails",
            .FStarts = false,
            .FLogs = { cReleasedLine,
                fnLine(llFailure, QStringLiteral("신규 QXAgent.exe 프로세스를 생성하지 못했습니다.")) },
            .FWindowCalls = { cCloseLink, cReopenLink },
            .FHeldAfter = true,
            .FReloginAfter = false },
        TRestartCase { .FName = "StartFailsWhileAnotherTookTheLock",
            .FStarts = false,
            .FRetake = TNamedMutex::nmAlreadyExists,
            .FLogs = { cReleasedLine,
                fnLine(llFailure, QStringLiteral("신규 QXAgent.exe 프로세스를 생성하지 못했습니다.")),
                fnRetakeLine(1) },
            .FWindowCalls = { cCloseLink },
            .FReloginAfter = false },
        TRestartCase { .FName = "Idle",
            .FHolderAfterPolls = 3,
            .FLogs = { cReleasedLine, cIdleLine },
            .FWindowCalls = { cCloseLink, cClose } },
        TRestartCase { .FName = "IdleWithoutHoldingTheLockBefore",
            .FHeld = false,
            .FHolderAfterPolls = 0,
            .FLogs = { cIdleLine },
            .FWindowCalls = { cClose } },
        TRestartCase { .FName = "TimeOutLockFree",
            .FLogs = { cReleasedLine, cTimeoutLine },
            .FWindowCalls = { cCloseLink, cReopenLink },
            .FHeldAfter = true },
        TRestartCase { .FName = "TimeOutLockHeld",
            .FRetake = TNamedMutex::nmAlreadyExists,
            .FLogs = { cReleasedLine, cTimeoutLine, fnRetakeLine(2) },
            .FWindowCalls = { cCloseLink, cClose } },
        TRestartCase { .FName = "NewInstanceEndsLockFree",
            .FEndsAfterPolls = 2,
            .FLogs = { cReleasedLine, cWaitFailedLine },
            .FWindowCalls = { cCloseLink, cReopenLink },
            .FHeldAfter = true },
        TRestartCase { .FName = "NewInstanceEndsLockHeld",
            .FEndsAfterPolls = 2,
            .FRetake = TNamedMutex::nmAlreadyExists,
            .FLogs = { cReleasedLine, cWaitFailedLine, fnRetakeLine(3) },
            .FWindowCalls = { cCloseLink, cClose } },
        TRestartCase { .FName = "HolderCannotBeSeen",
            .FReadFails = true,
            .FLogs = { cReleasedLine, cWaitFailedLine },
            .FWindowCalls = { cCloseLink, cReopenLink },
            .FHeldAfter = true }),
    [](const ::testing::TestParamInfo<TRestartCase>& info) { return std::string(info.param.FName); });

// Checks only that Logout(false) passes false to the starter; the holder appears at once, so no
// time-out is involved.
TEST(AgentRestartWords, ARestartForANewLoginAsksForNoAutomaticLogin)
{
    TScriptedLock lock;
    lock.FHolderAfterPolls = 0;
    TScriptedStarter starter;
    TStepClock clock;
    TWindowRecorder window;
    TAgentRestart(lock, starter, clock, window).Logout(false);
    EXPECT_EQ(starter.FStartedWith, QList<bool> { false });
    // Logout sets the flag on this path, and this test has no fixture to reset it.
    gRunModeRelogin = false;
}
