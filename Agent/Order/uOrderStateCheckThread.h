#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include <QString>

#include "Agent/Common/uTypeDef.h"
#include "Platform/Guarded.h"
#include "Platform/Messages.h"
#include "Platform/Sync.h"

// What an order's state thread reads of its stored order. The order store
// publishes it under its own lock after every change of the order; the
// thread never takes the store's lock (the store joins the thread while it
// holds that lock).
struct TOrderStateInput
{
    QString OrdNo;
    QString OrdId;
    QString OrdTpCd;
    QString DelvTpCd;
    QString OrdProgStatCd;  // as read, with the reservation reading
    QString DelvProgStatCd;
    QString CookCmptExptTm;
    QString CookCmptAddExptTm;
    QString DelvCmptExptTm;
    QString SetlDt;
    QString SetlTm;
    QString AcptDt;
    QString AcptTm;
    QString RsrvDt;
    QString RsrvTm;
    QString RiderAllotDt;
    QString RiderAllotTm;
    QString DelvPickupExptDt;
    QString DelvPickupExptTm;
    bool RsrvYN = false;
    bool RbtDelvYN = false;  // the field, before the agency rule
    TOrderLocation OrderLocation = olNone;
    THandle TargetHandle = cNoHandle;
};

// The values the state thread writes for the order card.
struct TOrderCardValues
{
    int32_t ProgMin = 0;
    int64_t ProgSec = 0;
    QString State;
    bool IsOverPickUpExptTime = false;
    bool RiderNotCall1SoundYN = false;
    bool RiderNotCall2SoundYN = false;
    bool RiderNotCall3SoundYN = false;
};

// Shared by a stored order and its state thread; each half has its own small
// lock, so neither side waits for the other for longer than a copy.
struct TOrderStateLink
{
    TGuarded<TOrderStateInput> Input;
    TGuarded<TOrderCardValues> Card;
};

// The per-order state thread: one pass every interval until its owner stops
// it. It holds the order's link, never the order itself.
class TOrderStateCheckThread
{
public:
    static constexpr uint32_t cCheckIntervalMs = 3000;

    explicit TOrderStateCheckThread(std::shared_ptr<TOrderStateLink> AStateLink);
    ~TOrderStateCheckThread();
    TOrderStateCheckThread(const TOrderStateCheckThread&) = delete;
    TOrderStateCheckThread& operator=(const TOrderStateCheckThread&) = delete;

    void prStart();
    // Signals the terminate event and waits for the thread to end.
    void prStop();
    bool fnIsRunning() const;

private:
    void prExecute();

    std::shared_ptr<TOrderStateLink> FStateLink;
    TEvent FWaitForTerminateEvent{TEvent::rmAuto};
    std::thread FThread;
};
