/*
 * Connects the restart routine's abstract lock, starter and clock to the program's named mutex,
 * process start and tick clock, and runs the restart itself. Logout releases the lock and closes
 * the link, starts the new process, and polls until that process holds the lock. Only then does it
 * close this window. When the start fails or the wait ends badly, prRetakeLock tries to take the
 * lock back and reopen the link.
 */
#include "uAgentRestart.h"

#include <QThread>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Server/uRestartHandOver.h"
#include "Platform/Clock.h"
#include "Platform/Process.h"

namespace {

const QString cTag = QStringLiteral("TfrmOnManagement.Logout");

void prLog(TLogLevel level, const QString& message)
{
    prWriteLog(level, fnLogText(cTag, message));
}

class TNamedMutexLock final : public TRestartLock {
public:
    explicit TNamedMutexLock(TNamedMutex& mutex)
        : FMutex(mutex)
    {
    }
    bool fnHeld() const override { return FMutex.fnHeld(); }
    // Success is judged by asking the mutex afterwards, not by the release call itself.
    bool fnRelease() override
    {
        FMutex.prRelease();
        return !FMutex.fnHeld();
    }
    TNamedMutex::TCreateResult fnRetake() override { return FMutex.fnCreate(); }
    bool fnReadHolder(qint64& pid) const override { return FMutex.fnReadHolder(pid); }

private:
    TNamedMutex& FMutex;
};

class TProcessStarter final : public TRestartStarter {
public:
    // true starts the new instance with "AUTOLOGOUT" and false with "RELOGIN"; only the process id
    // is kept.
    qint64 fnStart(bool autoLogout) override
    {
        // The second field stands where a window handle stood; nothing
        // reads it, so it names the main window's link.
        return fnStartAgentRestart(
            cMainWindowLink, autoLogout ? QStringLiteral("AUTOLOGOUT") : QStringLiteral("RELOGIN"))
            .FPid;
    }
    // A process counts as running while its executable path can still be read.
    bool fnRunning(qint64 pid) const override { return !fnProcessExecutable(pid).isEmpty(); }
};

class TSystemClock final : public TRestartClock {
public:
    uint32_t fnTicks() const override { return fnGetTickCount(); }
    void prSleep(int32_t ms) override { QThread::msleep(ulong(ms)); }
};

} // namespace

TAgentRestart::TAgentRestart(
    TRestartLock& lock, TRestartStarter& starter, TRestartClock& clock, TRestartWindow& window)
    : FLock(lock)
    , FStarter(starter)
    , FClock(clock)
    , FWindow(window)
{
}

void TAgentRestart::Logout(bool AReLogin)
{
    // Closing the main window now asks nothing.
    gRunModeRelogin = true;
    // An instance that does not hold the lock skips the hand-over; a failed release returns before
    // any process is started, so the lock stays here.
    if (FLock.fnHeld()) {
        if (!FLock.fnRelease()) {
            prLog(llFailure, QStringLiteral("뮤텍스(Mutex) 해제를 실패했습니다."));
            return;
        }
        prLog(llSuccess, QStringLiteral("뮤텍스(Mutex) 해제를 성공했습니다."));
        FWindow.prCloseLink();
    }
    // The relogin flag is set back so that closing the window asks again, and retake number 1
    // marks that no new process exists.
    const qint64 pid = FStarter.fnStart(AReLogin);
    if (pid <= 0) {
        prLog(llFailure, QStringLiteral("신규 QXAgent.exe 프로세스를 생성하지 못했습니다."));
        gRunModeRelogin = false;
        prRetakeLock(1);
        return;
    }
    // Only wrIdle closes this window; the other outcomes try to retake the lock, with numbers 2
    // and 3 that show in its error log.
    switch (fnWaitForIdle(pid)) {
    case wrIdle:
        prLog(llSuccess, QStringLiteral("신규 QXAgent.exe 프로세스를 만드는 데 성공했습니다."));
        FWindow.prCloseMainForm();
        break;
    case wrTimeout:
        prLog(llFailure,
            QStringLiteral("신규 QXAgent.exe 프로세스를 생성하기 위한 대기 시간이 초과되었습니다."));
        prRetakeLock(2);
        break;
    case wrFailed:
        prLog(llError, QStringLiteral("신규QXAgent.exe  프로세스를 생성하는 동안 오류가 발생했습니다."));
        prRetakeLock(3);
        break;
    }
}

// The new instance is up once it holds the lock; it ending first, or a
// holder that cannot be seen, fails the wait.
TAgentRestart::TWaitResult TAgentRestart::fnWaitForIdle(qint64 pid)
{
    // Each poll checks in turn: unreadable holder fails, holder equal to pid succeeds, a vanished
    // process fails, and elapsed time ends it. For example, a start at tick 1000 times out once
    // ticks reach 11000, after about 200 sleeps of 50 ms.
    const uint32_t start = FClock.fnTicks();
    for (;;) {
        qint64 holder = 0;
        if (!FLock.fnReadHolder(holder))
            return wrFailed;
        if (holder == pid)
            return wrIdle;
        if (!FStarter.fnRunning(pid))
            return wrFailed;
        if (fnTicksBetween(start, FClock.fnTicks()) >= uint32_t(cIdleTimeoutMs))
            return wrTimeout;
        FClock.prSleep(cIdlePollMs);
    }
}

void TAgentRestart::prRetakeLock(int32_t number)
{
    // A lock still held needs no retake.
    if (FLock.fnHeld())
        return;
    // nmCreated means this instance holds the lock again and reopens its link. nmAlreadyExists
    // means another process holds it; after number 2 or 3 that is the new instance, so this window
    // closes. After number 1 nothing was started, so this one stays open. nmFailed changes
    // nothing.
    switch (FLock.fnRetake()) {
    case TNamedMutex::nmCreated:
        FWindow.prReopenLink();
        break;
    case TNamedMutex::nmAlreadyExists:
        // The new instance holds it after all.
        prLog(
            llError, QStringLiteral("뮤텍스(Mutex)를 재생성하는 중에 오류가 발생했습니다(%1).").arg(number));
        if (number != 1)
            FWindow.prCloseMainForm();
        break;
    case TNamedMutex::nmFailed:
        break;
    }
}

std::unique_ptr<TRestartLock> fnCreateRestartLock(TNamedMutex& mutex)
{
    return std::make_unique<TNamedMutexLock>(mutex);
}

std::unique_ptr<TRestartStarter> fnCreateRestartStarter()
{
    return std::make_unique<TProcessStarter>();
}

std::unique_ptr<TRestartClock> fnCreateRestartClock()
{
    return std::make_unique<TSystemClock>();
}
