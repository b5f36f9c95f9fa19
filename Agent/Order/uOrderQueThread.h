#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <QString>

#include "Agent/Common/uJSONSetting.h"
#include "Agent/Server/uDMCommon.h"
#include "Platform/Sync.h"

class TOrder;
class TOrderSoundOutput;

// What the order queue thread reaches outside itself. The store is reached
// only through the three order callbacks, which take its lock themselves.
struct TOrderQueLink
{
    // Takes the oldest queued push message; empty when there is none.
    std::function<void(QString& vText)> FOnPopOrderQueProc;
    std::function<std::unique_ptr<TOrder>(const QString& ordNo)> FGetOrderFunc;
    // Both consume the order when they return true.
    std::function<bool(std::unique_ptr<TOrder>& order)> FSetOrderNewFunc;
    std::function<bool(std::unique_ptr<TOrder>& order)> FSetOrderModifyFunc;
    // An order's detail could not be loaded in any attempt: only a full
    // list can still bring the order.
    std::function<void(const QString& ordNo)> FOnDetailGiveUpProc;
    // A meal ticket used today was cancelled; unset without meal tickets.
    std::function<void(const QString& patstoNo, const QString& mealTicketNo)> FAsyncCancelMealTicketProc;
    TOrderSoundOutput* FSounds = nullptr;
    // Every wait of the main loop goes through here: the pause after a
    // message, on the terminate event, and the sleep of an idle thread, on
    // the queue's event without a time-out. Unset: a plain wait on the event.
    std::function<TWaitResult(TEvent& event, uint32_t timeoutMs)> FWaitProc;
};

struct TOrderQueIntervals
{
    uint32_t FPauseMs = 100;   // after each message
    uint32_t FRetryMs = 3000;  // between detail attempts
    int FRetryCount = 10;      // retries after the first attempt
};

// Empties the data module's order message queue one message at a time and
// dispatches each on its service code: order notices reload the order's
// detail and merge it into the store, new orders may be accepted at once,
// and the other notices reach the settings store and the main window.
// After each message it pauses 100 ms; while the queue is empty it sleeps
// until a message is queued.
class TOrderQueThread final : public TOrderIntake
{
public:
    explicit TOrderQueThread(TOrderQueLink link, TOrderQueIntervals intervals = {});
    ~TOrderQueThread() override;
    TOrderQueThread(const TOrderQueThread&) = delete;
    TOrderQueThread& operator=(const TOrderQueThread&) = delete;

    void prStart();
    // Ends a retry series at once, wakes the loop and joins it.
    void prStop() override;
    void prMessageQueued() override;

    bool AutoOrder() const;
    void SetAutoOrder(bool value) override;
    QString AutoOrderDelvAgentCd() const;
    void SetAutoOrderDelvAgentCd(const QString& value) override;

    // One queued message; false when it was dropped.
    bool ParsingJSONAndInsertData(const QString& text);

private:
    using THandler = bool (TOrderQueThread::*)(const TJson& body);
    struct TCodeHandler
    {
        const char* FCode;
        THandler FHandler;
        // False for the one notice that carries nothing to read.
        bool FReadsBody = true;
    };
    static const TCodeHandler cHandlers[];

    void prExecute();
    TWaitResult fnWait(TEvent& event, uint32_t timeoutMs);
    // The stored order's detail, with up to the retries; null when it could
    // not be loaded or the thread is ending.
    std::unique_ptr<TOrder> fnLoadOrder(const QString& code, const QString& patstoNo, const QString& ordNo,
                                        const std::function<void(TOrder&)>& prepare = {});
    // Hands the order to the store's merge and tells the main window.
    void prStoreAndRefresh(std::unique_ptr<TOrder>& order);
    void prStoreNew(std::unique_ptr<TOrder>& order);
    void prAcceptOnArrival(std::unique_ptr<TOrder>& order, const QString& ordNo);
    // The common shape of 0005 to 0008: reload, adjust, merge.
    bool fnReloadAndMerge(const char* routine, const QString& noticeText, const TJson& body,
                          std::initializer_list<const char*> keys,
                          const std::function<void(TOrder&, const std::map<std::string, QString>&)>& adjust = {});

    bool OTSIFFMT0003Process(const TJson& body);
    bool OTSIFFMT0005Process(const TJson& body);
    bool OTSIFFMT0006Process(const TJson& body);
    bool OTSIFFMT0007Process(const TJson& body);
    bool OTSIFFMT0008Process(const TJson& body);
    bool OTSIFFMT9011Process(const TJson& body);
    bool OTSIFFMT0099Process(const TJson& body);
    bool OTSIFFMT0999Process(const TJson& body);
    bool OTSIFFMT7001Process(const TJson& body);
    bool OPFIFFMT0001Process(const TJson& body);
    bool OPFIFFMT0002Process(const TJson& body);

    const TOrderQueLink FLink;
    const TOrderQueIntervals FIntervals;
    TEvent FWaitForTerminateEvent;
    TEvent FWaitForRetryEvent;
    // Set by each queued message and by the stop; the idle thread sleeps on it.
    TEvent FWaitForOrderQue;
    mutable std::mutex FSection;
    bool FAutoOrder = false;
    QString FAutoOrderDelvAgentCd;
    std::atomic<bool> FTerminated = false;
    std::thread FThread;
};

// An agency's brand name as the linkage notice carries it: a backslash
// stands for "%u", "%u" and four hexadecimal digits for one UTF-16 unit
// (surrogate pairs joined), "%XX" for a byte of UTF-8, "+" for a blank and
// "%%" for "%". Nullopt for any other "%", bad UTF-8 or a lone surrogate.
std::optional<QString> fnDecodeDelvBrndNm(const QString& text);

// The pickup-time notice's popup text; the order's values are escaped.
QString fnChangePickupTimeHtml(const QString& ordId, const QString& delvPickupExptTm);
