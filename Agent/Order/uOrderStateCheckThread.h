#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <QDateTime>
#include <QString>

#include "Agent/Common/uTypeDef.h"
#include "Platform/Guarded.h"
#include "Platform/Messages.h"
#include "Platform/Sync.h"

class TOrderSoundOutput;

// What an order's state thread reads of its stored order. The order store
// publishes it under its own lock after every change of the order; the
// thread never takes the store's lock (the store joins the thread while it
// holds that lock).
struct TOrderStateInput
{
    QString OrdNo;
    QString OrdId;
    QString OrdTpCd;
    QString OrdProgStatCd;  // as read, with the reservation reading
    QString DelvProgStatCd;
    QString CookCmptExptTm;
    QString CookCmptAddExptTm;
    // The order's moments, invalid (none) where its texts give none.
    QDateTime AcptTime;
    QDateTime CookCmptExptTime;
    QDateTime DelvCmptExptTime;
    QDateTime DelvPickupExptTime;
    QDateTime RiderAllotTime;
    QDateTime IntegratedTime;
    bool OwnerDelvYN = false;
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

// The settings a card pass reads, taken fresh for every beat of the shared
// worker (the passes of one beat share them).
struct TOrderStateSettings
{
    TSoundOption SoundOption;  // the rider-not-called switch and its offsets
    TCookDeliveryTime CookDeliveryTime;
    TCookTime CookTime;
    int32_t DeliveryAgentCount = 0;
    int32_t NonCallableAgentCount = 0;
    bool HasAgent10001 = false;
};

// The state word of an ordinary order in progress by its codes (progress
// code as read); nullopt where no row of the table matches.
std::optional<QString> fnProgressStateWord(const QString& AOrdTpCd, const QString& AOrdProgStatCd,
                                           const QString& ADelvProgStatCd);
// The shop's preparation minutes for an order that brings none of its own:
// cooking plus delivery for delivery by the shop or an agency, else cooking,
// each at the work intensity the settings name.
int64_t fnPrepareTotalMinutes(const QString& AOrdTpCd, bool AOwnerDelvYN, const TCookDeliveryTime& ACookDeliveryTime,
                              const TCookTime& ACookTime);

// From the alert settings and the settings store (defaults without one).
TOrderStateSettings fnReadOrderStateSettings();

struct TOrderLogLine
{
    uint8_t Level;
    QString Text;
};

// What one card pass decided: the card values to store, the card message to
// post (0 for none), whether the pickup-time mark flipped, the log lines, the
// rider alerts to play and whether the thread goes on.
struct TOrderStatePass
{
    TOrderCardValues Card;
    int CardMessage = 0;
    bool PickupTimeOverChanged = false;
    std::vector<TOrderLogLine> LogLines;
    int RiderAlerts = 0;
    bool GoOn = true;
};

// The per-order state check: works out the card's minutes and state label
// and plays the rider-not-called alerts, one pass every pause until a check
// ends it or its owner stops it. Its passes run on the shared worker of
// TOrderStatePacer, not on a thread of its own. It holds the order's link,
// never the order itself; its card messages go to the card named in the
// snapshot, and a card that has closed drops them.
class TOrderStateCheckThread
{
public:
    static constexpr uint32_t cCheckIntervalMs = 3000;

    // The sound output may be null; the rider alerts then play nowhere.
    TOrderStateCheckThread(std::shared_ptr<TOrderStateLink> AStateLink, TOrderSoundOutput* ASounds,
                           uint32_t APauseMs = cCheckIntervalMs);
    ~TOrderStateCheckThread();
    TOrderStateCheckThread(const TOrderStateCheckThread&) = delete;
    TOrderStateCheckThread& operator=(const TOrderStateCheckThread&) = delete;

    void prStart();
    // Ends the passes; waits for one that is running.
    void prStop();
    // Started and not stopped (also after a check ended the passes).
    bool fnIsRunning() const { return FStarted; }

    // One pass on the order as the snapshot shows it: the check its location
    // asks for; any other location ends the thread. A missing moment counts
    // as the earliest one, long past.
    static TOrderStatePass fnCheck(const TOrderStateInput& AInput, const TOrderCardValues& ACard,
                                   const QDateTime& ANow, const TOrderStateSettings& ASettings);
    static TOrderStatePass CheckReservationWaitingOrder(const TOrderStateInput& AInput, const TOrderCardValues& ACard,
                                                        const QDateTime& ANow);
    static TOrderStatePass CheckReservationProgressOrder(const TOrderStateInput& AInput, const TOrderCardValues& ACard,
                                                         const QDateTime& ANow);
    static TOrderStatePass CheckProgressOrder(const TOrderStateInput& AInput, const TOrderCardValues& ACard,
                                              const QDateTime& ANow, const TOrderStateSettings& ASettings);

private:
    // One pass; false when a check ended the passes.
    bool fnPass();
    // Logs, posts and plays what the pass decided.
    void prApply(const TOrderStateInput& AInput, const TOrderStatePass& APass);

    std::shared_ptr<TOrderStateLink> FStateLink;
    TOrderSoundOutput* const FSounds;
    const uint32_t FPauseMs;
    bool FStarted = false;
};
