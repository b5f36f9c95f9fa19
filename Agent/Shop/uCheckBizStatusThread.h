#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include <QDateTime>
#include <QString>

#include "Agent/Server/uDMCommon.h"
#include "Platform/MessageThread.h"
#include "Platform/PeriodicThread.h"

// The two business-status threads that tell the main window how the shops
// stand: one on the shop's hourly schedule, one woken when another device
// of the business changed a status.

// The scheduled check: once at start, after each change of date and each
// hour at the shop's check minute, and at once when the clock jumped two
// hours or more. A failing check runs again on every pass; after ten
// failures in a row it waits for the next due time.
class TCheckBizStatusThread final : public TOwnedWorker
{
public:
    static constexpr uint32_t cWaitMs = 60000;
    static constexpr int32_t cGiveUpFailures = 10;
    // One check: the representative code, -1 when it failed.
    using TCheck = std::function<int32_t()>;

    // Created suspended, checking nothing (minute -1); without a check of
    // its own it runs SelectOpeningBizList with its target and URL.
    explicit TCheckBizStatusThread(uint32_t waitMs = cWaitMs, TCheck check = {});
    ~TCheckBizStatusThread() override;
    TCheckBizStatusThread(const TCheckBizStatusThread&) = delete;
    TCheckBizStatusThread& operator=(const TCheckBizStatusThread&) = delete;

    void prResume();
    // Wakes the thread, ends a request in flight and joins it.
    void prStop() override;

    QDateTime CheckDateTime() const;
    void SetCheckDateTime(const QDateTime& value);
    int32_t BizStatusTime() const;
    void SetBizStatusTime(int32_t value);
    THandle TargetForm() const;
    void SetTargetForm(THandle value);
    QString QryBizStatListUrl() const;
    void SetQryBizStatListUrl(const QString& value);
    bool First() const;

    // One pass, as the worker runs it.
    void Execute();

private:
    int32_t fnRunCheck();

    mutable std::mutex FSection;
    QDateTime FCheckDateTime;
    int32_t FBizStatusTime = -1;
    THandle FTargetForm = cNoHandle;
    QString FQryBizStatListUrl;
    bool FFirst = true;
    // Only the worker counts.
    int32_t FFailures = 0;
    TCheck FCheck;
    std::atomic<bool> FAbort = false;
    // Last: it is joined before the members its passes use go.
    TPeriodicThread FThread;
};

// The check on request: a notice that another device changed a status
// wakes it, unless a check is already waiting or running, in which case the
// wake is dropped rather than queued.
class TCheckBizStatusByRequestThread final : public TOwnedWorker, public TBizStatusWaker
{
public:
    using TCheck = std::function<int32_t()>;

    explicit TCheckBizStatusByRequestThread(TCheck check = {});
    ~TCheckBizStatusByRequestThread() override;
    TCheckBizStatusByRequestThread(const TCheckBizStatusByRequestThread&) = delete;
    TCheckBizStatusByRequestThread& operator=(const TCheckBizStatusByRequestThread&) = delete;

    void prStart();
    // Ends a request in flight, quits the loop and joins it.
    void prStop() override;
    bool fnWakeWhenIdle() override;

    bool Busy() const { return FBusy; }
    THandle TargetForm() const;
    void SetTargetForm(THandle value);
    QString QryBizStatListUrl() const;
    void SetQryBizStatListUrl(const QString& value);

private:
    void prHandle(TMessageEvent& message);

    mutable std::mutex FSection;
    THandle FTargetForm = cNoHandle;
    QString FQryBizStatListUrl;
    std::atomic<bool> FBusy = false;
    std::atomic<bool> FAbort = false;
    TCheck FCheck;
    // Last: it is joined before the members its handler uses go.
    TMessageThread FThread;
};

// Creates and starts both threads once, reporting to the target, keeps them
// as gCheckBizStatusThread and gCheckBizStatusByRequestThread (stopped with
// the process-wide objects) and lets the module's push handler wake the
// second.
void prStartBizStatusThreads(TdmCommon& module, THandle target);
