#pragma once

#include <cstdint>
#include <mutex>

#include <QDateTime>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Server/uDMCommon.h"
#include "Platform/Messages.h"
#include "Platform/PeriodicThread.h"

// Once the order list has been polled: every pause it checks whether the
// date or the hour changed or the shop's check minute came, and at such a
// moment, while the polling still runs, asks the main window to reconnect
// the push channel by force, so that the agent goes back to push intake.
class TCheckAllOrderThread final : public TOwnedWorker
{
public:
    static constexpr uint32_t cPauseMs = 60000;

    // Created suspended, checking nothing (check minute -1), its last check
    // now on the server clock.
    explicit TCheckAllOrderThread(uint32_t pauseMs = cPauseMs);
    ~TCheckAllOrderThread() override;
    TCheckAllOrderThread(const TCheckAllOrderThread&) = delete;
    TCheckAllOrderThread& operator=(const TCheckAllOrderThread&) = delete;

    void prResume();
    void prStop() override;

    QDateTime CheckDateTime() const;
    void SetCheckDateTime(const QDateTime& value);
    int32_t BizStatusTime() const;
    // The check minute 0 to 59; -1 switches the checks off.
    void SetBizStatusTime(int32_t value);
    // Whether the polling runs; unset counts as not running.
    void SetIsRunningRequestAllOrderThread(TNoParameterBoolFunc value);

    // One pass: at a moment to act (logged), asks the main window named for
    // the reconnection when the polling runs. Returns the moment of the last
    // completed check: now after acting, the one given otherwise or when the
    // message could not be posted, so that the next pass acts again.
    static QDateTime fnCheckAllOrder(const QDateTime& now, const QDateTime& checkDateTime, int32_t bizStatusTime,
                                     const TNoParameterBoolFunc& isRunning, THandle mainWindow);

private:
    void prExecutePass();

    mutable std::mutex FSection;
    QDateTime FCheckDateTime;
    int32_t FBizStatusTime = -1;
    TNoParameterBoolFunc FIsRunningRequestAllOrderThread;
    // Last: it is joined before the members its passes use go.
    TPeriodicThread FThread;
};
