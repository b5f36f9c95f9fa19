#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <QDate>
#include <QList>
#include <QString>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Order/uOrder.h"

class TOrderReceiptOutput;
class TOrderSoundOutput;

// Orders received from a full order list, keyed by order number.
using TOrderDictionary = std::map<QString, std::unique_ptr<TOrder>>;

// Copies handed out by the store, in the order described by each getter:
// pairs of order number and a copy that the caller owns.
using TOrderCopyList = std::vector<std::pair<QString, std::unique_ptr<TOrder>>>;

// An order of a location as a list shows it, without a copy: its number and
// the revision of the stored order, which moves on with each change of it.
struct TOrderListing
{
    QString OrdNo;
    uint64_t Revision = 0;
};
using TOrderListingList = std::vector<TOrderListing>;

// Every order the agent knows, filed by its progress code into one of four
// location lists, with the merges of what the service sends and of what
// staff do. A received progress code is applied only along the forward-only
// table, so a late or repeated message never moves an order back; each
// once-only effect (alerts, receipts) is tied to its mark on the stored
// order.
//
// One lock guards the lists and every stored order (operations never call
// each other, so it is taken once per operation); under it the
// store queues sounds and receipts, logs, posts window messages and joins an
// order's old state thread, so none of those may wait for this lock.
class TOrderStore
{
public:
    // Either output may be null (not created yet, or already freed). The
    // orders' state threads pause as given between their passes.
    TOrderStore(TOrderSoundOutput* ASounds, TOrderReceiptOutput* AReceipts,
                uint32_t AStateCheckPauseMs = TOrderStateCheckThread::cCheckIntervalMs);
    ~TOrderStore();
    TOrderStore(const TOrderStore&) = delete;
    TOrderStore& operator=(const TOrderStore&) = delete;

    // Reads (copies) --------------------------------------------------------
    TOrderCopyList GetOrderList();
    TOrderCopyList GetReceptWaitOrderList(const QList<TOrderType>& AOrderTypes);
    int32_t GetReceptWaitOrderCount(const QList<TOrderType>& AOrderTypes);
    TOrderCopyList GetProgressOrderList(bool ASort, const QList<TOrderType>& AOrderTypes);
    TOrderCopyList GetReservationOrderList(bool ASort, const QList<TOrderType>& AOrderTypes);
    TOrderCopyList GetFinishOrderList(bool ASort, const QList<TOrderType>& AOrderTypes);
    std::unique_ptr<TOrder> GetOrder(const QString& AOrdNo);
    // The location's orders of the types in the order of its copy getter
    // above, with their revisions: a list copies only the orders that
    // changed since it took them.
    TOrderListingList GetOrderListing(TOrderLocation ALocation, bool ASort, const QList<TOrderType>& AOrderTypes);
    // A copy and the revision it shows; null when the store lacks the order.
    std::unique_ptr<TOrder> GetOrder(const QString& AOrdNo, uint64_t& vRevision);
    // Moves on whenever an order of the location changes, arrives or
    // leaves: a list that saw the same count has nothing new to show.
    uint64_t fnRevision(TOrderLocation ALocation);
    // Adds the listings of the location's orders that changed since its
    // revision ASince, while no order came, left, moved in the location's
    // order or changed its type: a list then updates those cards and keeps
    // its places and pages. False when the location's listing itself changed
    // or its changes reach back further than the store keeps them; the
    // listing must then be read whole. An order may be added more than once.
    bool fnChangesInPlace(TOrderLocation ALocation, uint64_t ASince, TOrderListingList& vChanged);

    // True when the received progress code may replace the previous one;
    // both are codes as read. Logs a refusal. Callers hold the lock.
    bool CheckOrderState(const QString& AOrdNo, const QString& AReceived, const QString& APrevious);

    // Merges of the service's data ------------------------------------------
    // Counts the orders ever filed; a list request notes it before it leaves.
    uint64_t fnGeneration();
    // Moves the count on without filing anything and returns it: a list whose
    // request noted less left before this moment.
    uint64_t fnAdvanceGeneration();
    // Consumes every order of the dictionary (merged ones freed, new ones
    // kept); stored orders missing from it leave the store. With the
    // generation its request noted, an order filed after the request left
    // stays: the list was built before the service had it.
    void SetOrderList(TOrderDictionary& AReceived, std::optional<uint64_t> ASentGeneration = std::nullopt);
    // True when merged: the order was consumed (AOrder is then null). On
    // false the caller keeps it.
    bool SetOrderDetail(std::unique_ptr<TOrder>& AOrder, TOrderLocationChange& AChange);
    bool SetOrderNew(std::unique_ptr<TOrder>& AOrder);
    // An order carrying this agent's acceptance (see TOrder::FReceiptsOwedYN)
    // gets its acceptance slips here at the latest, also when the store
    // refuses the merge.
    bool SetOrderModify(std::unique_ptr<TOrder>& AOrder);
    // A print of the order, queued for the state's slips, gave up for want
    // of its detail: while the order is still in that state, its mark is
    // cleared and the order owes the slips until its next merge (of any
    // kind) prints them. The print hands back that state's mark alone: an
    // order that has moved on since owes its new state's slips only while
    // that state's mark is unset, no road into it having queued them. An
    // order that a list dropped owes them to the insert that brings it back.
    // The order is the one of the date and number that the job was queued
    // for: a number names another order on another day.
    void SetReceiptsNotPrinted(const QString& AOrdDt, const QString& AOrdNo, TReceiptState AState);
    // A print of every slip, queued for one state, got the order's detail
    // showing another (its progress code as read): rcPrintedAlready when
    // the order's mark of that state is set (its slips are queued or
    // printed), rcClaimed when the print may give them, and the mark is
    // then set, so that a later merge of that state prints nothing more.
    // An order the store no longer holds answers by the marks it left with,
    // and keeps the claim there for its return. rcAsFetched for a code of
    // the job's own state or of no state with slips of its own. The order is
    // named as for SetReceiptsNotPrinted.
    TReceiptClaim fnClaimReceipts(const QString& AOrdDt, const QString& AOrdNo, const QString& ACode,
                                  TReceiptState AQueuedFor);
    // The order's once-only mark of the state's slips (null for none).
    static bool* fnReceiptMark(TOrder& AOrder, TReceiptState AState);

    // Local state and staff actions (the argument is the caller's copy) ------
    void SetOrderTarget(const QString& AOrdNo, THandle ACard);
    void SetOrderRecognition(const TOrder& AOrder);
    bool SetOrderWatingToProgress(const TOrder& AOrder);
    bool SetOrderState(const TOrder& AOrder);
    bool SetOrderStateByAccept(const TOrder& AOrder);
    // Copies the delivery values under the forward-only check; a rider call
    // for an order in progress that is already further on (cooked) keeps
    // the order's progress and still takes the call's values.
    bool SetDeliveryState(const TOrder& AOrder);
    bool AddOrderCookTime(const TOrder& AOrder);
    bool SetOrderStateByFinish(const TOrder& AOrder);

private:
    struct TStoredOrder;
    // A location list holds its orders in the order its getters hand them
    // out: by the sort text (order time and number; the number alone for
    // reservations), then by number.
    using TListKey = std::pair<QString, QString>;
    using TLocationList = std::map<TListKey, TStoredOrder*>;
    using TLock = std::lock_guard<std::mutex>;

    // A stored order with what the store notes about it.
    struct TStoredOrder
    {
        std::unique_ptr<TOrder> Order;
        // Moves on with each change of the order, numbered from one count.
        uint64_t Revision = 0;
        // The generation at which it was filed.
        uint64_t FiledAt = 0;
        // The order time as the lists sort it ("yyyyMMddhhmmss", empty when
        // the order has none), worked out once for each settlement date and
        // time rather than on every read.
        QString TimeKey;
        QString TimeKeyDt;
        QString TimeKeyTm;
        bool TimeKeySet = false;
        // Where the location lists hold it, and under which key.
        TOrderLocation ListedAt = olNone;
        TListKey ListKey;
        // The order type its code names as of its last change, for the
        // lists' type filter; -1 for a code of no type.
        int Type = -1;
    };

    // The changes of a location's orders that left its listing as it was,
    // by the location's revision that each brought, since the listing last
    // changed.
    struct TInPlaceChanges
    {
        uint64_t ReshapedAt = 0;
        uint64_t ForgottenUpTo = 0;
        std::deque<std::pair<uint64_t, QString>> Numbers;
    };
    // Enough for the changes between two refreshes of a list; a burst beyond
    // it costs a full listing.
    static constexpr size_t cInPlaceChangesKept = 64;

    TOrder* fnFind(const QString& AOrdNo) const;
    // The stored order of the number when it is the order of the date; an
    // order or a date left empty names the number's order.
    TOrder* fnFind(const QString& AOrdDt, const QString& AOrdNo) const;
    // The trace of an order that left the store, or null.
    TOrder* fnFindTrace(const QString& AOrdDt, const QString& AOrdNo);
    // The trace of the order, made when there is none, showing the code.
    TOrder& fnTrace(const QString& AOrdDt, const QString& AOrdNo, const QString& ACode);
    // A full list dropped the order: its marks stay behind.
    void prKeepTrace(const TOrder& AOrder);
    // Forgets the traces whose last day the running clock has passed.
    void prForgetOldTraces();
    // An order came, left, moved or changed type in the location's list.
    void prReshape(TOrderLocation ALocation);
    void prNoteInPlace(const TStoredOrder& AStored);
    TStoredOrder* fnStored(const QString& AOrdNo);
    void prTouch(TOrderLocation ALocation);
    // After every change of a stored order: its own revision and its list's
    // move on, its list holds it in its place and its state thread gets the
    // new snapshot.
    void prPublish(TOrder& AOrder);
    void prPublish(TStoredOrder& AStored);
    const QString& fnTimeKey(TStoredOrder& AStored);
    // Puts the order into the list of its location, in its place.
    void prList(TStoredOrder& AStored);
    void prUnlist(TStoredOrder& AStored);
    // Whether the order's type, as of its last change, is one of the types.
    static bool fnIsOfTypes(const TStoredOrder& AStored, const QList<TOrderType>& AOrderTypes);
    // The location's orders of the types, in the order of the copy getters.
    std::vector<const TStoredOrder*> fnSortedOrders(TOrderLocation ALocation, const QList<TOrderType>& AOrderTypes,
                                                    bool ADescending);
    // Files a new order under its number and notes when it came.
    TStoredOrder& fnInsert(const QString& AOrdNo, std::unique_ptr<TOrder> AOrder);
    TLocationList& fnList(TOrderLocation ALocation);
    static TOrderLocation fnLocationOf(const QString& ACode);
    // Files the order into the list of the location; false when that list
    // holds it already. AFrom receives the location it left.
    bool fnFile(TOrder& AOrder, TOrderLocation ALocation, TOrderLocation* AFrom = nullptr);
    bool fnFileByCode(TOrder& AOrder, TOrderLocation* AFrom = nullptr);
    void prAnnounceNewOrder(TOrder& AOrder);
    void prPostWaitingNotice();
    void prPostOrderNotice(int AMsg, const QString& AOrdNo);
    void prStopSound(const QString& AOrdNo);
    void prPlaySound(TOrder& AOrder, TSoundType ASoundType);
    // The receipts of every slip, for the order's present state (it is
    // filed there first); AFormat is the log line's "%1 (%2)" form.
    void prPrintReceipts(const TOrder& AOrder, const QString& AFormat = QStringLiteral("%1 (%2)"));
    // Acceptance and completion receipts of an order accepted in an
    // order-reception app print only while the setting allows; the mark is
    // set either way.
    void prPrintByAppChannel(TOrder& AOrder, bool& vMark);
    void prCancelEffects(TOrder& AOrder);
    // The state whose receipts are due in the order's present location;
    // none while it waits for acceptance. A trace, filed nowhere, is read by
    // its code.
    static TReceiptState fnReceiptState(const TOrder& AOrder);
    static TReceiptState fnReceiptStateOfCode(const QString& ACode);
    // Prints the slips that the order owes, unless its mark says that they
    // were printed; the debt is settled either way once it has a mark.
    void prSettleOwedReceipts(TOrder& AOrder);
    // An own-fleet order on its way needs no alert any more.
    void prOwnerDeliveryStopSound(TOrder& AOrder);
    // Own-fleet order in progress: cook-start alert once the rider is
    // assigned, alerts stopped once it is on its way.
    void prOwnerDeliveryEffects(TOrder& AOrder);
    void prLogLocations(const QString& AOrdNo, TOrderLocation AFrom, TOrderLocation ATo);
    TOrderCopyList fnSortedCopies(TOrderLocation ALocation, const QList<TOrderType>& AOrderTypes, bool ADescending);

    TOrderSoundOutput* const FSounds;
    TOrderReceiptOutput* const FReceipts;
    const uint32_t FStateCheckPauseMs;
    std::mutex FOrderListCS;
    std::map<QString, TStoredOrder> FOrderList;
    uint64_t FGeneration = 0;
    // By location.
    std::array<uint64_t, olFinish + 1> FRevisions{};
    std::array<TInPlaceChanges, olFinish + 1> FInPlaceChanges;
    uint64_t FChangeCount = 0;
    TLocationList FReceptWaitOrderList;
    TLocationList FProgressOrderList;
    TLocationList FReservationOrderList;
    TLocationList FFinishOrderList;
    // What stays of the orders that a full list dropped (a list asks for the
    // current date, so an order of the day before leaves at the first list
    // after midnight, while a print job of it may still wait and the
    // service may still send news of it), and of those a print claimed
    // while the store lacked them: orders holding only their number, their
    // code as read and their once-only marks. The insert that brings an
    // order back takes its marks, so that whichever of the print and the
    // news comes second prints nothing. Keyed by the order's date and
    // number, and kept while the running clock's day is the order's or the
    // day after: about two days of dropped orders at most.
    struct TTrace
    {
        std::unique_ptr<TOrder> Order;
        QDate LastDay;
    };
    std::map<std::pair<QString, QString>, TTrace> FTraces;
    // The running clock's day at the last sweep of the traces.
    QDate FTracesSweptOn;
};

// Reaches the store of the moment from threads that outlive it or start
// before it (the print workers): a report without a store is dropped.
class TOrderStoreRelay
{
public:
    void prSetStore(const std::shared_ptr<TOrderStore>& AStore);
    void SetReceiptsNotPrinted(const QString& AOrdDt, const QString& AOrdNo, TReceiptState AState);
    // Without a store the print gives what it fetched.
    TReceiptClaim fnClaimReceipts(const QString& AOrdDt, const QString& AOrdNo, const QString& ACode,
                                  TReceiptState AQueuedFor);

private:
    std::shared_ptr<TOrderStore> fnStore();

    std::mutex FLock;
    std::weak_ptr<TOrderStore> FStore;
};
