#pragma once

#include <cstdint>
#include <memory>

#include "Platform/NamedMutex.h"

// The one routine that restarts the program: it hands the single-instance
// lock and the main window's copy-data link over to a new instance, which
// comes up at its login window ("RELOGIN") or signs in by itself
// ("AUTOLOGOUT", the credentials travelling through the start's private
// channel), and closes this one once the new instance holds the lock. When
// the new instance does not come up, this one takes the lock back and keeps
// running, so that exactly one instance holds it.

// The single-instance lock.
class TRestartLock {
public:
    virtual ~TRestartLock() = default;
    virtual bool fnHeld() const = 0;
    // Gives the lock up; false when it is still held.
    virtual bool fnRelease() = 0;
    virtual TNamedMutex::TCreateResult fnRetake() = 0;
    // The process that holds the lock now (0: nobody), seen without taking
    // it; false when that cannot be seen.
    virtual bool fnReadHolder(qint64& pid) const = 0;
};

// Starting the next instance and watching it.
class TRestartStarter {
public:
    virtual ~TRestartStarter() = default;
    // The new instance's process id; 0 when it did not start.
    virtual qint64 fnStart(bool autoLogout) = 0;
    virtual bool fnRunning(qint64 pid) const = 0;
};

// Time while waiting for the new instance.
class TRestartClock {
public:
    virtual ~TRestartClock() = default;
    virtual uint32_t fnTicks() const = 0;
    virtual void prSleep(int32_t ms) = 0;
};

// What the restart does to the window of this instance.
class TRestartWindow {
public:
    virtual ~TRestartWindow() = default;
    // The copy-data link goes with the lock, so that the new main window can
    // open it while this one shuts down.
    virtual void prCloseLink() = 0;
    virtual void prReopenLink() = 0;
    // Hides the window and closes it; the normal shut-down follows.
    virtual void prCloseMainForm() = 0;
};

class TAgentRestart {
public:
    // How long the new instance has to take the lock.
    static constexpr int32_t cIdleTimeoutMs = 10000;
    static constexpr int32_t cIdlePollMs = 50;

    TAgentRestart(TRestartLock& lock, TRestartStarter& starter, TRestartClock& clock, TRestartWindow& window);

    // Restarts for a new login (false) or with automatic login (true).
    void Logout(bool AReLogin);

private:
    enum TWaitResult { wrIdle, wrTimeout, wrFailed };

    TWaitResult fnWaitForIdle(qint64 pid);
    void prRetakeLock(int32_t number);

    TRestartLock& FLock;
    TRestartStarter& FStarter;
    TRestartClock& FClock;
    TRestartWindow& FWindow;
};

// The program's own lock, starter and clock.
std::unique_ptr<TRestartLock> fnCreateRestartLock(TNamedMutex& mutex);
std::unique_ptr<TRestartStarter> fnCreateRestartStarter();
std::unique_ptr<TRestartClock> fnCreateRestartClock();
