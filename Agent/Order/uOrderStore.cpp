/*
 * Keeps the program's orders by number, each in a stored entry that also files it in one of four
 * ordered location lists, and merges the service's data into them under FOrderListCS. The merges
 * are the full poll (SetOrderList), a single order's detail, arrival or modification, and narrower
 * state, acceptance, delivery, cook-time and finish updates. Each merge files the order by its
 * progress code, plays the alerts and queues the slips the move calls for, guarded by once-only
 * marks, and ends in prPublish, which raises the list and order revisions, relists the order and
 * hands over its state-thread input. Readers get copies or number-and-revision listings, and
 * fnChangesInPlace lets a view refresh only rows changed since a revision it saw. An order that
 * leaves the store leaves a trace keyed by date and number holding its marks, which fnInsert takes
 * back and the receipt claims use; TOrderStoreRelay reaches the store through a weak reference.
 */
#include "uOrderStore.h"

#include <algorithm>
#include <array>
#include <exception>
#include <typeinfo>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Order/uOrderConst.h"
#include "Agent/Order/uOrderOutputs.h"

namespace {

// Prefixed to the routine name in the store's log lines.
const QString cTag = QStringLiteral("uDMCommon.");

// Rows: previous code; columns: received code; both by their position in
// cOrderStateCodes ("", "10", "19", "20", "21", "22", "30", "40", "80", "90"),
// position 10 standing for any code after "90".
constexpr std::array<std::array<bool, 11>, 11> cOrderStateTransitions{{
    //  ""     10     19     20     21     22     30     40     80     90    >90
    {true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true},   // ""
    {true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true},   // 10
    {false, false, true,  true,  true,  true,  true,  true,  true,  true,  true},   // 19
    {false, false, false, true,  true,  true,  true,  true,  true,  true,  true},   // 20
    {false, false, false, false, false, false, false, false, false, false, false},  // 21
    {false, false, false, false, true,  true,  true,  true,  true,  true,  true},   // 22
    {false, false, false, false, true,  true,  true,  true,  true,  true,  true},   // 30
    {false, false, false, false, true,  true,  false, true,  false, true,  true},   // 40
    {false, false, false, false, true,  true,  true,  true,  true,  true,  true},   // 80
    {false, false, false, false, true,  true,  false, false, false, true,  true},   // 90
    {false, false, false, false, false, false, false, false, false, false, false},  // >90
}};

// The position of a code in cOrderStateCodes, or where it would be inserted.
int fnStatePosition(const QString& ACode)
{
    // A binary search over cOrderStateCodes, which it therefore needs sorted by text comparison; a
    // code not in the list takes the position of the next one, so with the codes the table lists
    // "95" gives 10 (the >90 column), "25" gives 6 (the position of "30") and the empty code gives
    // 0.
    const auto it = std::lower_bound(cOrderStateCodes.begin(), cOrderStateCodes.end(), ACode,
                                     [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return static_cast<int>(it - cOrderStateCodes.begin());
}

// The type whose code the order's is (codes differ by type); -1 when none is.
int fnTypeOf(const TOrder& AOrder)
{
    // The position in cOrderTypeCodes is the type's value, since fnIsOfTypes casts it to
    // TOrderType; an order whose code matches none gets -1 and passes no type filter.
    for (size_t type = 0; type < cOrderTypeCodes.size(); ++type) {
        if (AOrder.FOrdTpCd == cOrderTypeCodes[type])
            return static_cast<int>(type);
    }
    return -1;
}

// The update a rider or robot call leaves: the order accepted ("20") with
// the agency that took the call.
bool fnIsRiderCall(const TOrder& AOrder)
{
    // Used only by SetDeliveryState, to let the call details through for an update that the
    // forward-only check refused.
    return AOrder.OrdProgStatCd() == QLatin1String("20") && !AOrder.FDelvAgentCd.isEmpty();
}

std::unique_ptr<TOrder> fnCopyOf(const TOrder& AOrder)
{
    // Every copy handed to readers is made here, under the store's lock, so the reader may keep it
    // after the lock is released.
    return TOrder::fnFullCopyOf(AOrder);
}

void prLogSuccess(const QString& ARoutine, const QString& AMessage)
{
    prWriteLog(llSuccess, QStringLiteral(" %1 | ##### %2 #####").arg(cTag + ARoutine, AMessage));
}

// The state whose slips of every kind are due at the location, with the
// progress code as read: none while the order waits for acceptance.
TReceiptState fnReceiptStateAt(TOrderLocation ALocation, const QString& ACode)
{
    // Reservation slips count as acceptance slips like those of progress; a finished order's slip
    // is a cancellation only at code "90"; waiting and unlisted orders give rsNone, for which
    // fnReceiptMark has no mark, so no slip is settled, newly owed or claimed for them.
    switch (ALocation) {
    case olProgress:
    case olReservation:
        return rsAccepted;
    case olFinish:
        return ACode == QStringLiteral("90") ? rsCancelled : rsFinished;
    default:
        return rsNone;
    }
}

// The once-only marks of an order (receipts and single alerts) and its owed
// slips: what stays of an order that left the store. The new-order
// announcement is not among them: an order that comes back waiting for
// acceptance is announced again, lest it wait unheard.
constexpr std::array cOnceOnlyMarks{&TOrder::FPrintYN,           &TOrder::FFinishPrintYN,
                                    &TOrder::FCancelPrintYN,     &TOrder::FReceiptsOwedYN,
                                    &TOrder::FCookStartSoundYN,  &TOrder::FODCookStartSoundYN,
                                    &TOrder::FODCancelSoundYN};

// Sets in the order every mark set in the source.
void prAddMarks(TOrder& AOrder, const TOrder& ASource)
{
    // A logical or: merging never clears a mark, so an order restored from its trace keeps marks
    // set on either side, and a trace refreshed by a second departure keeps those of the first.
    for (const auto mark : cOnceOnlyMarks)
        AOrder.*mark = AOrder.*mark || ASource.*mark;
}

} // namespace

// The sound and receipt outputs may be null, as each use below checks them first; the pause is
// passed on to every order's SetOrderLocation.
TOrderStore::TOrderStore(TOrderSoundOutput* ASounds, TOrderReceiptOutput* AReceipts, uint32_t AStateCheckPauseMs)
    : FSounds(ASounds)
    , FReceipts(AReceipts)
    , FStateCheckPauseMs(AStateCheckPauseMs)
{
}

TOrderStore::~TOrderStore()
{
    TLock lock(FOrderListCS);
    // The location lists hold pointers to the stored entries, so they are emptied before any entry
    // is erased.
    FReceptWaitOrderList.clear();
    FProgressOrderList.clear();
    FReservationOrderList.clear();
    FFinishOrderList.clear();
    // Each order stops its state thread as it goes.
    while (!FOrderList.empty())
        FOrderList.erase(std::prev(FOrderList.end()));
}

TOrder* TOrderStore::fnFind(const QString& AOrdNo) const
{
    // By number only, whatever the day; callers hold FOrderListCS, and the pointer stays valid
    // only while the entry stays.
    const auto it = FOrderList.find(AOrdNo);
    return it == FOrderList.end() ? nullptr : it->second.Order.get();
}

TOrderStore::TStoredOrder* TOrderStore::fnStored(const QString& AOrdNo)
{
    const auto it = FOrderList.find(AOrdNo);
    return it == FOrderList.end() ? nullptr : &it->second;
}

TOrder* TOrderStore::fnFind(const QString& AOrdDt, const QString& AOrdNo) const
{
    TOrder* order = fnFind(AOrdNo);
    // A date given on both sides must match; an empty date on either side matches any, so an order
    // stored without a date answers for every day.
    const bool otherDay = order && !AOrdDt.isEmpty() && !order->FOrdDt.isEmpty() && order->FOrdDt != AOrdDt;
    return otherDay ? nullptr : order;
}

TOrder* TOrderStore::fnFindTrace(const QString& AOrdDt, const QString& AOrdNo)
{
    // Skipped while there are no traces, so lookups of unknown orders cost no daily sweep.
    if (FTraces.empty())
        return nullptr;
    // Swept first, so a trace past its last day is never returned.
    prForgetOldTraces();
    const auto it = FTraces.find({AOrdDt, AOrdNo});
    return it == FTraces.end() ? nullptr : it->second.Order.get();
}

TOrder& TOrderStore::fnTrace(const QString& AOrdDt, const QString& AOrdNo, const QString& ACode)
{
    prForgetOldTraces();
    TTrace& trace = FTraces[{AOrdDt, AOrdNo}];
    if (!trace.Order) {
        trace.Order = std::make_unique<TOrder>();
        trace.Order->FOrdDt = AOrdDt;
        trace.Order->FOrdNo = AOrdNo;
        // News of the order may come on its own day and, the service's
        // midnight and the running clock's being apart, on the day after.
        // An order without a date has only the number to go by, which names
        // another order on another day: its trace serves the running clock's
        // day on which it is made, the one swept just now.
        const QDate ordered = QDate::fromString(AOrdDt, QStringLiteral("yyyyMMdd"));
        // An order dated on some day keeps its trace through the next day and loses it at the
        // first sweep two days after its date; an undated one keeps it only through today, as the
        // sweep just made has set FTracesSweptOn to today.
        trace.LastDay = ordered.isValid() ? ordered.addDays(1) : FTracesSweptOn;
    }
    // The code as read: a trace is no reservation, so it reads the same.
    trace.Order->SetOrdProgStatCd(ACode);
    // Returned whether made now or before; either way its code is now the one passed, which later
    // claims read through fnReceiptStateOfCode.
    return *trace.Order;
}

void TOrderStore::prKeepTrace(const TOrder& AOrder)
{
    // Marks already in an older trace of the same date and number stay set, so a second departure
    // loses none of the first's.
    prAddMarks(fnTrace(AOrder.FOrdDt, AOrder.FOrdNo, AOrder.OrdProgStatCd()), AOrder);
}

void TOrderStore::prForgetOldTraces()
{
    // By the orders' own days, so that a clock set back and forth again by
    // the service's replies loses none of them while they may still serve.
    const QDate today = fnGetCurrentDateTime().date();
    // At most one sweep per day of the running clock; a clock set back sweeps again, but only
    // traces whose last day is before that earlier day go.
    if (today == FTracesSweptOn)
        return;
    FTracesSweptOn = today;
    std::erase_if(FTraces, [&](const auto& AEntry) { return AEntry.second.LastDay < today; });
}

TOrderStore::TStoredOrder& TOrderStore::fnInsert(const QString& AOrdNo, std::unique_ptr<TOrder> AOrder)
{
    // Looked up by the incoming order's date text as it stands, so an order that comes back with
    // another date, or none, does not find a trace kept under its old one.
    if (const TOrder* trace = fnFindTrace(AOrder->FOrdDt, AOrdNo)) {
        // Back after a list dropped it: the slips and alerts given before
        // are not given again, and those owed are still owed.
        prAddMarks(*AOrder, *trace);
        // Dropped once taken, as the marks now live in the stored order.
        FTraces.erase({AOrder->FOrdDt, AOrdNo});
        prWriteLog(llNotice, QStringLiteral("%1 | %2 (%3)")
                                 .arg(cTag + QStringLiteral("fnInsert"),
                                      QStringLiteral("전역 데이터에서 제외되었던 주문의 출력 및 알림 처리 기록을 이어받습니다."),
                                      AOrdNo));
    }
    // Creates the entry for a new number; a reused entry is first taken off its list, since its
    // key came from the order being replaced.
    TStoredOrder& stored = FOrderList[AOrdNo];
    prUnlist(stored);
    stored.Order = std::move(AOrder);
    // FiledAt is compared with a generation passed to SetOrderList: an order filed after it is
    // kept even when that poll lacks it.
    stored.FiledAt = ++FGeneration;
    // Forces fnTimeKey to rebuild the sort key from the new order.
    stored.TimeKeySet = false;
    return stored;
}

const QString& TOrderStore::fnTimeKey(TStoredOrder& AStored)
{
    const TOrder& order = *AStored.Order;
    // Cached per entry and rebuilt only when SetlDt or SetlTm changed; the fixed-width
    // yyyyMMddhhmmss text sorts as text in time order, which the lists and GetOrderList rely on,
    // and an invalid time gives an empty key that sorts before all others.
    if (!AStored.TimeKeySet || AStored.TimeKeyDt != order.SetlDt() || AStored.TimeKeyTm != order.SetlTm()) {
        AStored.TimeKey = order.OrderTime().toString(QStringLiteral("yyyyMMddhhmmss"));
        AStored.TimeKeyDt = order.SetlDt();
        AStored.TimeKeyTm = order.SetlTm();
        AStored.TimeKeySet = true;
    }
    return AStored.TimeKey;
}

void TOrderStore::prUnlist(TStoredOrder& AStored)
{
    // Erasing changes the list's shape, so readers tracking in-place changes of that list must
    // reload it.
    if (AStored.ListedAt != olNone) {
        fnList(AStored.ListedAt).erase(AStored.ListKey);
        prReshape(AStored.ListedAt);
    }
    AStored.ListedAt = olNone;
}

void TOrderStore::prList(TStoredOrder& AStored)
{
    const TOrder& order = *AStored.Order;
    // Recomputed at every listing, since a merge may change the type code.
    const int type = fnTypeOf(order);
    const bool typeChanged = type != AStored.Type;
    AStored.Type = type;
    const TOrderLocation location = order.OrderLocation();
    // An order with no location is in no list.
    if (location == olNone) {
        prUnlist(AStored);
        return;
    }
    // Reservations keep the order of their numbers, whatever the sort flag.
    TListKey key = location == olReservation ? TListKey(order.FOrdNo, order.FOrdNo)
                                             : TListKey(fnTimeKey(AStored) + order.FOrdNo, order.FOrdNo);
    // Same list and same key: the entry keeps its place and no reshape happens, so mere value
    // changes reach readers through prNoteInPlace alone.
    if (AStored.ListedAt == location && AStored.ListKey == key) {
        // The type filter of a list may take it in or leave it out now.
        if (typeChanged)
            prReshape(location);
        return;
    }
    // Taken off its old list first, which may be the same list under an old key; every key carries
    // the order's number, so two orders never share one.
    prUnlist(AStored);
    fnList(location).emplace(key, &AStored);
    prReshape(location);
    AStored.ListKey = std::move(key);
    AStored.ListedAt = location;
}

void TOrderStore::prReshape(TOrderLocation ALocation)
{
    prTouch(ALocation);
    // A reshape is a revision of its own: a reader that saw any revision before it gets false from
    // fnChangesInPlace and reloads the list, so the numbers noted before it are no longer needed.
    TInPlaceChanges& changes = FInPlaceChanges[static_cast<size_t>(ALocation)];
    changes.ReshapedAt = FRevisions[static_cast<size_t>(ALocation)];
    changes.Numbers.clear();
}

void TOrderStore::prNoteInPlace(const TStoredOrder& AStored)
{
    const auto location = static_cast<size_t>(AStored.ListedAt);
    TInPlaceChanges& changes = FInPlaceChanges[location];
    // A bounded record: at cInPlaceChangesKept entries the oldest goes and ForgottenUpTo rises to
    // its revision, so a reader older than that reloads instead of missing it.
    if (changes.Numbers.size() == cInPlaceChangesKept) {
        changes.ForgottenUpTo = changes.Numbers.front().first;
        changes.Numbers.pop_front();
    }
    // Keyed by the list revision current now, which prPublish has just raised, and by the order's
    // number.
    changes.Numbers.emplace_back(FRevisions[location], AStored.ListKey.second);
}

bool TOrderStore::fnChangesInPlace(TOrderLocation ALocation, uint64_t ASince, TOrderListingList& vChanged)
{
    TLock lock(FOrderListCS);
    const TInPlaceChanges& changes = FInPlaceChanges[static_cast<size_t>(ALocation)];
    // Example: a reader that saw revision 7 gets false if the list was reshaped at 8 or a change
    // at 8 was forgotten; with changes noted at 7, 9 and 11 it gets those of 9 and 11, the same
    // number twice when one order changed at both.
    if (changes.ReshapedAt > ASince || changes.ForgottenUpTo > ASince)
        return false;
    for (const auto& [revision, number] : changes.Numbers) {
        if (revision <= ASince)
            continue;
        const auto found = FOrderList.find(number);
        // Each number found is reported with the order's current revision, which a reader can
        // compare with the revision of the copy it holds.
        if (found != FOrderList.end() && found->second.ListedAt == ALocation)
            vChanged.push_back({number, found->second.Revision});
    }
    return true;
}

uint64_t TOrderStore::fnRevision(TOrderLocation ALocation)
{
    TLock lock(FOrderListCS);
    return FRevisions[static_cast<size_t>(ALocation)];
}

void TOrderStore::prTouch(TOrderLocation ALocation)
{
    ++FRevisions[static_cast<size_t>(ALocation)];
}

bool TOrderStore::fnIsOfTypes(const TStoredOrder& AStored, const QList<TOrderType>& AOrderTypes)
{
    // -1, an unknown type code, matches no filter, and an empty filter matches nothing.
    return AStored.Type >= 0 && AOrderTypes.contains(static_cast<TOrderType>(AStored.Type));
}

void TOrderStore::prPublish(TOrder& AOrder)
{
    // Orders not in FOrderList, traces among them, are not published.
    if (TStoredOrder* stored = fnStored(AOrder.FOrdNo))
        prPublish(*stored);
}

void TOrderStore::prPublish(TStoredOrder& AStored)
{
    // The touch comes before relisting, so even an order whose key and list stay the same raises
    // its list's revision, and the in-place note below is newer than anything a reader has seen.
    prTouch(AStored.Order->OrderLocation());
    // FChangeCount is shared by all lists, so an order's revision rises with each publish,
    // wherever the order moves.
    AStored.Revision = ++FChangeCount;
    prList(AStored);
    if (AStored.ListedAt != olNone)
        prNoteInPlace(AStored);
    // Last, so the state thread reads the values and the location just filed.
    AStored.Order->prPublishStateInput();
}

uint64_t TOrderStore::fnGeneration()
{
    TLock lock(FOrderListCS);
    return FGeneration;
}

uint64_t TOrderStore::fnAdvanceGeneration()
{
    TLock lock(FOrderListCS);
    // Filings made after this value was taken get a higher FiledAt than it.
    return ++FGeneration;
}

TOrderStore::TLocationList& TOrderStore::fnList(TOrderLocation ALocation)
{
    // Any location other than the three named, olNone included, maps to the progress list;
    // prUnlist and prList never reach here with olNone.
    switch (ALocation) {
    case olReceptWait:
        return FReceptWaitOrderList;
    case olReservation:
        return FReservationOrderList;
    case olFinish:
        return FFinishOrderList;
    default:
        return FProgressOrderList;
    }
}

TOrderLocation TOrderStore::fnLocationOf(const QString& ACode)
{
    // Codes "40" and "90" finish, "10" waits, "19" is a reservation, and every other code, the
    // empty one included, counts as progress.
    if (ACode == QStringLiteral("40") || ACode == QStringLiteral("90"))
        return olFinish;
    if (ACode == QStringLiteral("10"))
        return olReceptWait;
    if (ACode == QStringLiteral("19"))
        return olReservation;
    return olProgress;
}

bool TOrderStore::fnFile(TOrder& AOrder, TOrderLocation ALocation, TOrderLocation* AFrom)
{
    // The location before the move is reported through AFrom whether or not the order moves.
    const TOrderLocation from = AOrder.OrderLocation();
    if (AFrom)
        *AFrom = from;
    // An order's location always names the list that holds it.
    if (from == ALocation)
        return false;
    // Both lists' revisions rise, so readers of either one see the move.
    prTouch(from);
    prTouch(ALocation);
    // The order's own location changes first, as prList reads it when relisting the entry below.
    AOrder.SetOrderLocation(ALocation, FSounds, FStateCheckPauseMs);
    if (TStoredOrder* stored = fnStored(AOrder.FOrdNo))
        prList(*stored);
    return true;
}

bool TOrderStore::fnFileByCode(TOrder& AOrder, TOrderLocation* AFrom)
{
    return fnFile(AOrder, fnLocationOf(AOrder.OrdProgStatCd()), AFrom);
}

void TOrderStore::prAnnounceNewOrder(TOrder& AOrder)
{
    // At most once per order, for the sound and for the notice alike.
    if (AOrder.FSoundYN)
        return;
    prWriteLog(llNone, QStringLiteral("%1 (%2)").arg(QStringLiteral("사운드 재생 처리 대기열에 삽입합니다."), AOrder.FOrdNo));
    std::optional<TSoundType> sound;
    // The reservation sound wins over the type; an order of another type code plays nothing but is
    // still marked and noticed.
    if (AOrder.FRsrvYN)
        sound = stReservation;
    else if (AOrder.FOrdTpCd == cOrderTypeCodes[otDelv])
        sound = AOrder.OwnerDelvYN() ? stOwnerDelivery : stDelivery;
    else if (AOrder.FOrdTpCd == cOrderTypeCodes[otPack])
        sound = stPackaging;
    else if (AOrder.FOrdTpCd == cOrderTypeCodes[otShop])
        sound = stShopMeal;
    if (sound && FSounds)
        FSounds->PlaySound(AOrder.FOrdNo, *sound, AOrder.FTestOrderYN);
    // Set even without a sound output, so the notice below is posted only once.
    AOrder.FSoundYN = true;
    prPostOrderNotice(WM_WIDGETNOTIFYNEW, AOrder.FOrdNo);
}

void TOrderStore::prPostWaitingNotice()
{
    const THandle mainWindow = gMainWindowHandle.load();
    // 1 while any order waits, whatever its type, and 0 when none does; nothing is posted before
    // the main window is known.
    if (mainWindow != cNoHandle)
        fnPostMessage(mainWindow, WM_WIDGETNEWONOFF, 0, FReceptWaitOrderList.empty() ? 0 : 1);
}

void TOrderStore::prPostOrderNotice(int AMsg, const QString& AOrdNo)
{
    const THandle mainWindow = gMainWindowHandle.load();
    if (mainWindow != cNoHandle)
        fnPostMessage(mainWindow, AMsg, 0, 0, fnMakePayload(AOrdNo));
}

void TOrderStore::prStopSound(const QString& AOrdNo)
{
    if (FSounds)
        FSounds->StopSound(AOrdNo);
}

void TOrderStore::prOwnerDeliveryStopSound(TOrder& AOrder)
{
    // Only owner-delivery orders at delivery code "10"; called again at each merge that leaves
    // such an order in progress.
    if (AOrder.OwnerDelvYN() && AOrder.FDelvProgStatCd == QStringLiteral("10"))
        prStopSound(AOrder.FOrdNo);
}

void TOrderStore::prLogLocations(const QString& AOrdNo, TOrderLocation AFrom, TOrderLocation ATo)
{
    const QString text = AFrom == ATo ? QStringLiteral("주문상태가 변경되지 않았습니다.")
                                      : QStringLiteral("주문상태가 변경되었습니다.");
    prWriteLog(llNone, QStringLiteral("* %1 (%2 | From : %3, To : %4)")
                           .arg(text, AOrdNo, fnOrderLocationName(AFrom), fnOrderLocationName(ATo)));
}

// Reads ----------------------------------------------------------------------

std::vector<const TOrderStore::TStoredOrder*> TOrderStore::fnSortedOrders(TOrderLocation ALocation,
                                                                           const QList<TOrderType>& AOrderTypes,
                                                                           bool ADescending)
{
    // The lists are kept in order: a read walks its list, it sorts nothing.
    // The reservation list keeps the order of its numbers, whatever the flag.
    const TLocationList& list = fnList(ALocation);
    // The pointers point into FOrderList, so callers may keep them only while they hold
    // FOrderListCS.
    std::vector<const TStoredOrder*> result;
    result.reserve(list.size());
    const auto take = [&](const TStoredOrder* AStored) {
        if (fnIsOfTypes(*AStored, AOrderTypes))
            result.push_back(AStored);
    };
    // Lists are kept ascending by key (time, then number), so a descending read walks from the
    // end; reservations walk forward whatever is asked.
    if (ADescending && ALocation != olReservation) {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            take(it->second);
    } else {
        for (const auto& [key, stored] : list)
            take(stored);
    }
    return result;
}

TOrderCopyList TOrderStore::fnSortedCopies(TOrderLocation ALocation, const QList<TOrderType>& AOrderTypes,
                                           bool ADescending)
{
    TOrderCopyList result;
    TLock lock(FOrderListCS);
    // The copies are made inside the lock and returned after it is released.
    for (const TStoredOrder* stored : fnSortedOrders(ALocation, AOrderTypes, ADescending))
        result.emplace_back(stored->Order->FOrdNo, fnCopyOf(*stored->Order));
    return result;
}

TOrderListingList TOrderStore::GetOrderListing(TOrderLocation ALocation, bool ASort,
                                               const QList<TOrderType>& AOrderTypes)
{
    // Numbers and revisions only, no copies: a caller can fetch just the orders whose revision
    // differs from the one it holds.
    TOrderListingList result;
    TLock lock(FOrderListCS);
    // Waiting orders show the newest first, whatever the sort flag.
    for (const TStoredOrder* stored : fnSortedOrders(ALocation, AOrderTypes, ALocation == olReceptWait || ASort))
        result.push_back({stored->Order->FOrdNo, stored->Revision});
    return result;
}

TOrderCopyList TOrderStore::GetOrderList()
{
    std::vector<std::pair<QString, std::unique_ptr<TOrder>>> working;
    {
        // Keys and copies are taken under the lock and sorted after it is released, so writers
        // wait only for the copying; the comparison puts the greater time key first, and equal
        // keys keep the ascending numbers of the walk.
        TLock lock(FOrderListCS);
        working.reserve(FOrderList.size());
        for (auto& [number, stored] : FOrderList)
            working.emplace_back(fnTimeKey(stored), fnCopyOf(*stored.Order));
    }
    // Taken in the order of their numbers: equal times keep it.
    std::stable_sort(working.begin(), working.end(),
                     [](const auto& a, const auto& b) { return b.first.compare(a.first) < 0; });
    TOrderCopyList result;
    result.reserve(working.size());
    for (auto& [key, copy] : working)
        result.emplace_back(copy->FOrdNo, std::move(copy));
    return result;
}

TOrderCopyList TOrderStore::GetReceptWaitOrderList(const QList<TOrderType>& AOrderTypes)
{
    // Waiting orders come newest first.
    return fnSortedCopies(olReceptWait, AOrderTypes, true);
}

int32_t TOrderStore::GetReceptWaitOrderCount(const QList<TOrderType>& AOrderTypes)
{
    TLock lock(FOrderListCS);
    // Counts without copying; orders of unknown type count under no filter.
    return static_cast<int32_t>(std::count_if(FReceptWaitOrderList.begin(), FReceptWaitOrderList.end(),
                                              [&](const auto& entry) { return fnIsOfTypes(*entry.second, AOrderTypes); }));
}

TOrderCopyList TOrderStore::GetProgressOrderList(bool ASort, const QList<TOrderType>& AOrderTypes)
{
    return fnSortedCopies(olProgress, AOrderTypes, ASort);
}

TOrderCopyList TOrderStore::GetFinishOrderList(bool ASort, const QList<TOrderType>& AOrderTypes)
{
    return fnSortedCopies(olFinish, AOrderTypes, ASort);
}

TOrderCopyList TOrderStore::GetReservationOrderList(bool, const QList<TOrderType>& AOrderTypes)
{
    // The sort flag is ignored: reservations keep the order of their numbers.
    return fnSortedCopies(olReservation, AOrderTypes, false);
}

std::unique_ptr<TOrder> TOrderStore::GetOrder(const QString& AOrdNo)
{
    TLock lock(FOrderListCS);
    const TOrder* order = fnFind(AOrdNo);
    // Null when the number is not stored.
    return order ? fnCopyOf(*order) : nullptr;
}

std::unique_ptr<TOrder> TOrderStore::GetOrder(const QString& AOrdNo, uint64_t& vRevision)
{
    TLock lock(FOrderListCS);
    const TStoredOrder* stored = fnStored(AOrdNo);
    // Revision 0 with a null order when the number is not stored.
    vRevision = stored ? stored->Revision : 0;
    return stored ? fnCopyOf(*stored->Order) : nullptr;
}

// Forward-only check --------------------------------------------------------

bool TOrderStore::CheckOrderState(const QString& AOrdNo, const QString& AReceived, const QString& APrevious)
{
    const int received = fnStatePosition(AReceived);
    const int previous = fnStatePosition(APrevious);
    // Example: previous "40" and received "30" read row 7, column 6, which is false, so the change
    // is logged and refused; after "21" or any code past "90" nothing is accepted, and after the
    // empty code everything is.
    const bool allowed = cOrderStateTransitions[static_cast<size_t>(previous)][static_cast<size_t>(received)];
    if (!allowed) {
        prWriteLog(llNotice,
                   QStringLiteral("%1 | %2 (주문번호 : %3, 이전 주문진행상태: %4, 수신 주문진행상태 : %5)")
                       .arg(cTag + QStringLiteral("CheckOrderState"),
                            QStringLiteral("주문상태를 확인하니 전역 데이터 동기화가 불가능합니다."), AOrdNo,
                            fnOrderStateName(previous), fnOrderStateName(received)));
    }
    return allowed;
}

// Merges of the service's data ------------------------------------------------

void TOrderStore::SetOrderList(TOrderDictionary& AReceived, std::optional<uint64_t> ASentGeneration)
{
    // The whole poll runs under the lock in three walks: merge or insert what came, drop what did
    // not, then file and publish.
    TLock lock(FOrderListCS);
    prWriteLog(llNone, QStringLiteral("##### 이전 주문 갯수 : %1 / 신규 주문 갯수 : %2 #####")
                           .arg(FOrderList.size())
                           .arg(AReceived.size()));
    // Logs the exception's type and text; each walk below has its own try, so a throw in one is
    // logged and the later walks still run.
    const auto prLogException = [](const std::exception& e) {
        prWriteLog(llError, QStringLiteral("%1 | %2, %3")
                                .arg(cTag + QStringLiteral("SetOrderList"), QString::fromLatin1(typeid(e).name()),
                                     QString::fromLocal8Bit(e.what())));
    };
    // Only the orders that came in or whose values differ count as changed:
    // a poll that brings the orders as they are leaves every list as it was,
    // and the lists copy and repaint nothing.
    std::vector<const TStoredOrder*> changed;
    // Both dictionaries are ordered by order number, so one walk side by
    // side pairs them up: a search per order would grow faster than the list.
    try {
        auto stored = FOrderList.begin();
        for (auto& [number, received] : AReceived) {
            // A received entry that is null is skipped below, yet it still counts as listed in the
            // next walk, which compares numbers only, so its stored order stays.
            while (stored != FOrderList.end() && stored->first < number)
                ++stored;
            if (!received)
                continue;
            if (stored != FOrderList.end() && stored->first == number) {
                TOrder& order = *stored->second.Order;
                // A refused transition changes nothing and does not count as a change; otherwise
                // the result of CopyFromOrder decides whether the values differed.
                if (CheckOrderState(number, received->OrdProgStatCd(), order.OrdProgStatCd())
                    && order.CopyFromOrder(*received))
                    changed.push_back(&stored->second);
                // The received order is freed whether merged or refused, leaving a null under its
                // number.
                received.reset();
            } else {
                // A new number is inserted, taking any trace's marks, and counts as changed;
                // changed stays in number order, which the third walk relies on.
                changed.push_back(&fnInsert(number, std::move(received)));
            }
        }
    } catch (const std::exception& e) {
        prLogException(e);
    }
    try {
        // Stored orders leave from the last one back, each stopping its
        // state thread as it goes.
        auto received = AReceived.rbegin();
        // erase returns the next entry, which the loop's decrement turns into the one before the
        // erased; received moves backward in step, from the highest number down.
        for (auto it = FOrderList.end(); it != FOrderList.begin();) {
            --it;
            while (received != AReceived.rend() && it->first < received->first)
                ++received;
            const bool listed = received != AReceived.rend() && received->first == it->first;
            // Without a generation every stored order missing from the poll goes; with one, orders
            // filed after it stay, as the poll may have been sent before they came.
            const bool filedLater = ASentGeneration && it->second.FiledAt > *ASentGeneration;
            if (!listed && !filedLater) {
                // The trace keeps the marks, and the entry leaves its list before it is erased, so
                // no list keeps a pointer to it.
                prKeepTrace(*it->second.Order);
                prTouch(it->second.Order->OrderLocation());
                prUnlist(it->second);
                it = FOrderList.erase(it);
            }
        }
    } catch (const std::exception& e) {
        prLogException(e);
    }
    try {
        // Every order is filed anew by its code; only those that changed or
        // move are touched, so that the cost of a poll follows what changed.
        // The changed ones come in the order of their numbers, as the walk.
        auto nextChanged = changed.begin();
        for (auto& [number, stored] : FOrderList) {
            TOrder& order = *stored.Order;
            // The changed orders were all among the received numbers, so the second walk erased
            // none of them, and both sides go in number order: one pointer comparison per order
            // finds them.
            const bool isChanged = nextChanged != changed.end() && *nextChanged == &stored;
            if (isChanged)
                ++nextChanged;
            const TOrderLocation location = fnLocationOf(order.OrdProgStatCd());
            // Whatever moves the order or changes its marks below changes it too.
            const bool touched = isChanged || location != order.OrderLocation() || order.FReceiptsOwedYN
                                 || (location == olReceptWait && !order.FSoundYN);
            // The old list is touched before the location changes; prPublish touches the new one.
            if (touched)
                prTouch(order.OrderLocation());
            // Called for unchanged orders too; it sets only the order's own location, and a moved
            // order is relisted by prPublish, which touched makes sure runs.
            order.SetOrderLocation(location, FSounds, FStateCheckPauseMs);
            if (location == olReceptWait)
                prAnnounceNewOrder(order);
            else if (location == olProgress)
                prOwnerDeliveryStopSound(order);
            // Owed slips print here once the order reaches a state that has a mark, whether or not
            // this poll changed it.
            prSettleOwedReceipts(order);
            if (touched)
                prPublish(stored);
        }
        // Posted after the walks, from the waiting list as they left it.
        prPostWaitingNotice();
    } catch (const std::exception& e) {
        prLogException(e);
    }
    prLogSuccess(QStringLiteral("SetOrderList"), QStringLiteral("전역 데이터 동기화가 완료되었습니다."));
}

bool TOrderStore::SetOrderDetail(std::unique_ptr<TOrder>& AOrder, TOrderLocationChange& AChange)
{
    // On every refusal the caller keeps AOrder; it is released only once merged.
    if (!AOrder)
        return false;
    TLock lock(FOrderListCS);
    const QString number = AOrder->FOrdNo;
    TOrder* stored = fnFind(number);
    if (!stored) {
        prWriteLog(llFailure, QStringLiteral(" %1 | %2").arg(cTag + QStringLiteral("SetOrderDetail"),
                                                            QStringLiteral("전역 데이터에서 현재 주문 데이터를 찾을 수 없습니다.")));
        return false;
    }
    // A refused transition leaves the stored order and its owed slips as they were.
    if (!CheckOrderState(number, AOrder->OrdProgStatCd(), stored->OrdProgStatCd()))
        return false;
    stored->CopyFromDetail(*AOrder);
    AOrder.reset();

    // Both ends start at the present location, so an order that does not move reports the same
    // location twice.
    AChange.FromLocation = stored->OrderLocation();
    AChange.ToLocation = stored->OrderLocation();
    TOrderLocation from = olNone;
    if (fnFileByCode(*stored, &from)) {
        AChange.FromLocation = from;
        AChange.ToLocation = stored->OrderLocation();
        // Announced only when this detail moved the order into waiting.
        if (AChange.ToLocation == olReceptWait)
            prAnnounceNewOrder(*stored);
    }
    if (stored->OrderLocation() == olProgress)
        prOwnerDeliveryStopSound(*stored);
    prSettleOwedReceipts(*stored);
    prPublish(*stored);

    prLogLocations(number, AChange.FromLocation, AChange.ToLocation);
    prLogSuccess(QStringLiteral("SetOrderDetail"), QStringLiteral("전역 데이터에서 주문 데이터 변경을 완료했습니다."));
    return true;
}

bool TOrderStore::SetOrderNew(std::unique_ptr<TOrder>& AOrder)
{
    if (!AOrder)
        return false;
    TLock lock(FOrderListCS);
    const QString number = AOrder->FOrdNo;
    // A number already stored is left as it is, though the waiting notice is still refreshed.
    if (fnFind(number)) {
        prPostWaitingNotice();
        return false;
    }
    // Insertion restores a trace's marks, so a returning order keeps its printed and alerted
    // state; filing then follows its code.
    TOrder& stored = *fnInsert(number, std::move(AOrder)).Order;
    fnFileByCode(stored);
    if (stored.OrderLocation() == olReceptWait)
        prAnnounceNewOrder(stored);
    prPublish(stored);
    prLogSuccess(QStringLiteral("SetOrderNew"), QStringLiteral("전역 데이터에 주문 데이터 삽입을 완료했습니다."));
    prPostWaitingNotice();
    return true;
}

void TOrderStore::SetOrderTarget(const QString& AOrdNo, THandle ACard)
{
    TLock lock(FOrderListCS);
    if (TOrder* stored = fnFind(AOrdNo)) {
        stored->FTargetHandle = ACard;
        // Only the state thread's input is published: the card handle is in no listing, so no
        // revision changes.
        stored->prPublishStateInput();
    }
}

void TOrderStore::SetOrderRecognition(const TOrder& AOrder)
{
    TLock lock(FOrderListCS);
    if (TOrder* stored = fnFind(AOrder.FOrdNo)) {
        // Past code "10" the order is always taken as recognised; only at "10" does it take the
        // given value; no revision changes either way.
        if (stored->OrdProgStatCd() != QStringLiteral("10"))
            stored->FOrderRecognition = true;
        else
            stored->FOrderRecognition = AOrder.FOrderRecognition;
    }
}

// Progress changes, alerts and receipts --------------------------------------------

void TOrderStore::prPlaySound(TOrder& AOrder, TSoundType ASoundType)
{
    prWriteLog(llNone, QStringLiteral("%1 (%2)").arg(QStringLiteral("사운드 재생 처리 대기열에 삽입합니다."), AOrder.FOrdNo));
    // The test flag is always false for these alerts, unlike in the new-order announcement.
    if (FSounds)
        FSounds->PlaySound(AOrder.FOrdNo, ASoundType, false);
}

void TOrderStore::prPrintReceipts(const TOrder& AOrder, const QString& AFormat)
{
    // AFormat takes the message and then the number; the slip's kind comes from the order's
    // present location and code, so callers print only after filing.
    prWriteLog(llNone, AFormat.arg(QStringLiteral("프린터 출력 처리 대기열에 삽입합니다."), AOrder.FOrdNo));
    if (FReceipts)
        FReceipts->PrintOutReceipt(0, AOrder.FPatstoNo, AOrder.FOrdNo, false, fnReceiptState(AOrder), AOrder.FOrdDt);
}

void TOrderStore::prPrintByAppChannel(TOrder& AOrder, bool& vMark)
{
    // The two accept-channel codes whose printing the reception-app setting governs.
    const bool appChannel = AOrder.FAcptChanDivCd == cAcceptChannelCodes[0]
                            || AOrder.FAcptChanDivCd == cAcceptChannelCodes[1];
    if (!appChannel || gPrintReceiptOrderReceptionApp.load())
        prPrintReceipts(AOrder);
    else
        prWriteLog(llNone, QStringLiteral("%1 (%2)").arg(
                               QStringLiteral("주문접수APP 영수증 출력 설정 비활성화로 프린터 출력 처리를 하지 않습니다."),
                               AOrder.FOrdNo));
    // Marked even when the setting skipped the print, so that slip is neither printed later nor
    // owed.
    vMark = true;
}

void TOrderStore::prCancelEffects(TOrder& AOrder)
{
    // Heard again with every later cancel notice: it carries no mark.
    if (AOrder.FCustCancelYN && AOrder.FRsrvYN)
        prPlaySound(AOrder, stReserveCancel);
    // Printed at most once per order, as the mark also travels through a trace.
    if (!AOrder.FCancelPrintYN) {
        prPrintReceipts(AOrder);
        AOrder.FCancelPrintYN = true;
    }
    // Played once per owner-delivery order; SetOrderState sets the mark first to keep it silent
    // after a cancel made there.
    if (AOrder.OwnerDelvYN() && !AOrder.FODCancelSoundYN) {
        prPlaySound(AOrder, stODCancel);
        AOrder.FODCancelSoundYN = true;
    }
}

TReceiptState TOrderStore::fnReceiptState(const TOrder& AOrder)
{
    return fnReceiptStateAt(AOrder.OrderLocation(), AOrder.OrdProgStatCd());
}

TReceiptState TOrderStore::fnReceiptStateOfCode(const QString& ACode)
{
    // For an order known only by a code, such as a trace or a fetched print, the location is the
    // one that code would file it in.
    return fnReceiptStateAt(fnLocationOf(ACode), ACode);
}

bool* TOrderStore::fnReceiptMark(TOrder& AOrder, TReceiptState AState)
{
    switch (AState) {
    case rsAccepted:
        // Each state with slips has its own mark; rsNone has none.
        return &AOrder.FPrintYN;
    case rsFinished:
        return &AOrder.FFinishPrintYN;
    case rsCancelled:
        return &AOrder.FCancelPrintYN;
    default:
        return nullptr;
    }
}

void TOrderStore::prSettleOwedReceipts(TOrder& AOrder)
{
    // Owed slips stay owed while the order sits where no mark applies, as at waiting. Example:
    // owed at waiting, then accepted into progress: FPrintYN is unset, so the slip prints, the
    // mark is set and the debt clears; with the mark already set the debt clears without printing.
    if (!AOrder.FReceiptsOwedYN)
        return;
    bool* mark = fnReceiptMark(AOrder, fnReceiptState(AOrder));
    if (!mark)
        return;
    if (!*mark) {
        prPrintReceipts(AOrder);
        *mark = true;
    }
    AOrder.FReceiptsOwedYN = false;
}

void TOrderStore::SetReceiptsNotPrinted(const QString& AOrdDt, const QString& AOrdNo, TReceiptState AState)
{
    TLock lock(FOrderListCS);
    // A stored order of the same date answers by its location, a trace by its code; with neither
    // the report is dropped.
    TOrder* stored = fnFind(AOrdDt, AOrdNo);
    TReceiptState present = rsNone;
    if (stored)
        present = fnReceiptState(*stored);
    else if ((stored = fnFindTrace(AOrdDt, AOrdNo)))
        present = fnReceiptStateOfCode(stored->OrdProgStatCd());
    else
        return;
    bool* mark = fnReceiptMark(*stored, present);
    if (!mark)
        return;
    // Same state as the failed print: its mark is cleared, so the next settlement prints it again.
    if (present == AState) {
        *mark = false;
    } else if (*mark) {
        // The new state's slips are queued or printed by a job of their own.
        prWriteLog(llNotice, QStringLiteral("%1 | %2 (%3)")
                                 .arg(cTag + QStringLiteral("SetReceiptsNotPrinted"),
                                      QStringLiteral("주문상태가 변경되어 출력하지 못한 영수증을 다시 출력하지 않습니다."), AOrdNo));
        return;
    }
    // Owed: this print's own slips, handed back, or those of a new state
    // whose mark is unset: no road into it queued them, and this print,
    // whose detail would have shown that state, was the one to give them.
    stored->FReceiptsOwedYN = true;
    prWriteLog(llNotice, QStringLiteral("%1 | %2 (%3)")
                             .arg(cTag + QStringLiteral("SetReceiptsNotPrinted"),
                                  QStringLiteral("영수증을 출력하지 못해 다음 주문 데이터 변경 시 다시 출력합니다."), AOrdNo));
}

TReceiptClaim TOrderStore::fnClaimReceipts(const QString& AOrdDt, const QString& AOrdNo, const QString& ACode,
                                           TReceiptState AQueuedFor)
{
    // The state the fetched code would print; when it is none, or the job's own state, the job
    // prints as fetched without taking the lock.
    const TReceiptState shown = fnReceiptStateOfCode(ACode);
    if (shown == rsNone || shown == AQueuedFor)
        return rcAsFetched;
    TLock lock(FOrderListCS);
    // An order that a list dropped answers by the marks it left with; the
    // claim stays with them, for the news of that state that may bring the
    // order back. Printing nothing instead would lose the slips when no
    // such news follows.
    TOrder* order = fnFind(AOrdDt, AOrdNo);
    if (!order)
        order = &fnTrace(AOrdDt, AOrdNo, ACode);
    // Set by the merge or staff action that queued that state's own job, or
    // by a print that claimed it before.
    bool* mark = fnReceiptMark(*order, shown);
    // shown is not rsNone here, so the mark always exists.
    if (*mark)
        return rcPrintedAlready;
    *mark = true;
    return rcClaimed;
}

void TOrderStore::prOwnerDeliveryEffects(TOrder& AOrder)
{
    if (!AOrder.OwnerDelvYN())
        return;
    // The cook-start alert at delivery code "02", once per order; the stop below runs at every
    // call.
    if (AOrder.FDelvProgStatCd == QStringLiteral("02") && !AOrder.FODCookStartSoundYN) {
        prPlaySound(AOrder, stODCookStart);
        AOrder.FODCookStartSoundYN = true;
    }
    prOwnerDeliveryStopSound(AOrder);
}

bool TOrderStore::SetOrderModify(std::unique_ptr<TOrder>& AOrder)
{
    if (!AOrder)
        return false;
    TLock lock(FOrderListCS);
    const QString number = AOrder->FOrdNo;
    TOrder* stored = fnFind(number);
    if (stored) {
        const TOrderLocation oldLocation = stored->OrderLocation();
        // Whatever the merge does, an acceptance of this agent leaves its
        // slips owed by the stored order.
        stored->FReceiptsOwedYN = stored->FReceiptsOwedYN || AOrder->FReceiptsOwedYN;
        if (!CheckOrderState(number, AOrder->OrdProgStatCd(), stored->OrdProgStatCd())) {
            prSettleOwedReceipts(*stored);
            return false;
        }
        stored->CopyFromDetail(*AOrder);
        // Copied apart from the detail copy.
        stored->FAutoAcceptYN = AOrder->FAutoAcceptYN;
        AOrder.reset();

        TOrder& order = *stored;
        const QString code = order.OrdProgStatCd();
        const TOrderLocation location = fnLocationOf(code);
        TOrderLocation from = olNone;
        if (location == olFinish) {
            // The finish slip only when this call moved the order into finish at code "40"; a
            // cancel's effects run at every "90" modification, each guarded by its own mark except
            // the reservation cancel sound.
            if (fnFile(order, olFinish) && code == QStringLiteral("40") && !order.FFinishPrintYN)
                prPrintByAppChannel(order, order.FFinishPrintYN);
            if (code == QStringLiteral("90"))
                prCancelEffects(order);
        } else if (location == olReceptWait) {
            if (fnFile(order, olReceptWait))
                prAnnounceNewOrder(order);
        } else if (location == olReservation) {
            // Already a reservation: the acceptance slip prints if none has yet; moved here from
            // waiting, it prints too; a move from anywhere else prints nothing.
            if (!fnFile(order, olReservation, &from)) {
                prWriteLog(llNone, QStringLiteral("#### 신규주문 생성시 자동주문접수로 인해 이미 예약접수 상태로 조회되었습니다. ####"));
                if (!order.FPrintYN)
                    prPrintByAppChannel(order, order.FPrintYN);
            } else if (from == olReceptWait && !order.FPrintYN) {
                prPrintByAppChannel(order, order.FPrintYN);
            }
        } else {
            // Already in progress or moved from waiting: the acceptance slip, once; moved from a
            // reservation: the cook-start alert once and a notice each time; moved from anywhere
            // else: nothing.
            if (!fnFile(order, olProgress, &from)) {
                if (oldLocation == order.OrderLocation())
                    prWriteLog(llNone, QStringLiteral("#### 주문접수시 이미 진행 상태로 조회되었습니다. ####"));
                if (!order.FPrintYN)
                    prPrintByAppChannel(order, order.FPrintYN);
            } else if (from == olReceptWait) {
                if (!order.FPrintYN)
                    prPrintByAppChannel(order, order.FPrintYN);
            } else if (from == olReservation) {
                if (!order.FCookStartSoundYN) {
                    prPlaySound(order, stCookStart);
                    order.FCookStartSoundYN = true;
                }
                prPostOrderNotice(WM_WIDGETNOTIFYCOOKSTART, number);
            }
            prOwnerDeliveryEffects(order);
        }
        // Settled after filing, so the owed slips are those of the new location.
        prSettleOwedReceipts(order);
        prPublish(order);
        prLogLocations(number, oldLocation, order.OrderLocation());
        prLogSuccess(QStringLiteral("SetOrderModify"), QStringLiteral("전역 데이터에서 주문 데이터 변경을 완료했습니다."));
    } else {
        // New here: inserted with any trace's marks and filed by its code.
        TOrder& order = *fnInsert(number, std::move(AOrder)).Order;
        const QString code = order.OrdProgStatCd();
        fnFileByCode(order);
        switch (order.OrderLocation()) {
        case olFinish:
            if (code == QStringLiteral("90"))
                prCancelEffects(order);
            else if (!order.FFinishPrintYN)
                prPrintByAppChannel(order, order.FFinishPrintYN);
            break;
        case olReceptWait:
            prAnnounceNewOrder(order);
            break;
        case olProgress:
            prOwnerDeliveryEffects(order);
            break;
        default:
            break;
        }
        // An order accepted here on arrival enters the store already
        // accepted; nothing else would print it if the service's notice of
        // the acceptance never came.
        prSettleOwedReceipts(order);
        prPublish(order);
        prLogSuccess(QStringLiteral("SetOrderModify"), QStringLiteral("전역 데이터에 주문 데이터 삽입을 완료했습니다."));
    }
    prPostWaitingNotice();
    return true;
}

bool TOrderStore::SetOrderWatingToProgress(const TOrder& AOrder)
{
    const QString routine = QStringLiteral("SetOrderWatingToProgress");
    TLock lock(FOrderListCS);
    TOrder* stored = fnFind(AOrder.FOrdNo);
    if (!stored) {
        prWriteLog(llFailure, QStringLiteral(" %1 | %2").arg(cTag + routine,
                                                            QStringLiteral("전역 데이터에서 현재 주문 데이터를 찾을 수 없습니다.")));
        return false;
    }
    // Same code: nothing to do, and false; this staff step makes no forward-only check.
    if (stored->OrdProgStatCd() == AOrder.OrdProgStatCd())
        return false;
    stored->FRsrvCookSwitStep = AOrder.FRsrvCookSwitStep;
    // The code stored is the given order's OrgOrdProgStatCd, while the comparison above used
    // OrdProgStatCd.
    stored->SetOrdProgStatCd(AOrder.OrgOrdProgStatCd());
    stored->FRsrvCookSwitTm = AOrder.FRsrvCookSwitTm;
    prWriteLog(llNotice, QStringLiteral("%1 | %2 (%3 : %4) / 조리전환 시각 : %5")
                             .arg(cTag + routine, QStringLiteral("예약 주문을 조리 시작 전환합니다."), stored->FOrdId,
                                  stored->FOrdNo,
                                  stored->RsrvCookSwitTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    const TOrderLocation oldLocation = stored->OrderLocation();
    // Moved straight to progress, whatever location the code would give.
    if (fnFile(*stored, olProgress)) {
        // Staff started the cooking: the service's later notice stays silent.
        stored->FCookStartSoundYN = true;
        prPostOrderNotice(WM_WIDGETNOTIFYCOOKSTART, stored->FOrdNo);
    }
    prPublish(*stored);
    prLogLocations(stored->FOrdNo, oldLocation, stored->OrderLocation());
    prLogSuccess(routine, QStringLiteral("전역 데이터에서 주문 데이터 변경을 완료했습니다."));
    return true;
}

bool TOrderStore::SetOrderState(const TOrder& AOrder)
{
    TLock lock(FOrderListCS);
    TOrder* stored = fnFind(AOrder.FOrdNo);
    // A change of either code counts; without a stored order nothing changes.
    const bool changed = stored
                         && (stored->OrdProgStatCd() != AOrder.OrdProgStatCd()
                             || stored->FDelvProgStatCd != AOrder.FDelvProgStatCd);
    if (changed) {
        stored->SetOrdProgStatCd(AOrder.OrdProgStatCd());
        stored->FDelvProgStatCd = AOrder.FDelvProgStatCd;
        const QString code = stored->OrdProgStatCd();
        // No forward-only check here: the codes given are taken as they come.
        fnFileByCode(*stored);
        if (stored->OrderLocation() == olFinish && code == QStringLiteral("90")) {
            if (!stored->FCancelPrintYN) {
                // The cancel slip once, in the plain format.
                prPrintReceipts(*stored, QStringLiteral(" %1 (%2)"));
                stored->FCancelPrintYN = true;
            }
            // Cancelled here: the service's cancel notice that follows stays silent.
            if (stored->OwnerDelvYN())
                stored->FODCancelSoundYN = true;
        } else if (stored->OrderLocation() == olReceptWait) {
            prAnnounceNewOrder(*stored);
        }
        prPublish(*stored);
        prLogSuccess(QStringLiteral("SetOrderState"),
                     QStringLiteral("주문상태 변경으로 인한 주문 데이터 변경을 전역 데이터에 반영했습니다."));
    }
    // The waiting notice is posted whether or not anything changed.
    prPostWaitingNotice();
    return changed;
}

bool TOrderStore::SetOrderStateByAccept(const TOrder& AOrder)
{
    TLock lock(FOrderListCS);
    TOrder* stored = fnFind(AOrder.FOrdNo);
    // Only the progress code decides; the acceptance fields are copied along with it.
    const bool changed = stored && stored->OrdProgStatCd() != AOrder.OrdProgStatCd();
    if (changed) {
        stored->SetOrdProgStatCd(AOrder.OrgOrdProgStatCd());
        stored->FDelvProgStatCd = AOrder.FDelvProgStatCd;
        stored->FDeliveryId = AOrder.FDeliveryId;
        stored->FDelvCmptExptTm = AOrder.FDelvCmptExptTm;
        stored->FCookCmptExptTm = AOrder.FCookCmptExptTm;
        stored->FAcptDt = AOrder.FAcptDt;
        stored->FAcptTm = AOrder.FAcptTm;
        stored->FRsrvCookSwitTm = AOrder.FRsrvCookSwitTm;
        TOrderLocation from = olNone;
        const bool filed = fnFileByCode(*stored, &from);
        const TOrderLocation location = stored->OrderLocation();
        // The acceptance slip prints only when this call moved the order out of waiting into
        // progress or a reservation and none has printed yet.
        if (location == olReceptWait) {
            prAnnounceNewOrder(*stored);
        } else if ((location == olProgress || location == olReservation) && filed && from == olReceptWait
                   && !stored->FPrintYN) {
            // Accepted here, so the app-channel setting does not apply.
            prPrintReceipts(*stored);
            stored->FPrintYN = true;
        }
        prPublish(*stored);
        prLogSuccess(QStringLiteral("SetOrderStateByAccept"),
                     QStringLiteral("주문접수로 인한 주문 데이터 변경을 전역 데이터에 반영했습니다."));
    }
    prPostWaitingNotice();
    return changed;
}

bool TOrderStore::SetDeliveryState(const TOrder& AOrder)
{
    TLock lock(FOrderListCS);
    TOrder* stored = fnFind(AOrder.FOrdNo);
    if (!stored)
        return false;
    // An allowed code is taken; a refused one still lets a rider call through for an order in
    // progress, which keeps its code.
    if (CheckOrderState(AOrder.FOrdNo, AOrder.OrdProgStatCd(), stored->OrdProgStatCd())) {
        stored->SetOrdProgStatCd(AOrder.OrgOrdProgStatCd());
    } else if (fnIsRiderCall(AOrder) && stored->OrderLocation() == olProgress) {
        // The service took the call for an order already further on (its
        // cooking finished): the order keeps its progress, and the card must
        // still show the call, or staff would call a second rider.
        prWriteLog(llNotice, QStringLiteral("%1 | %2 (주문번호 : %3, 배달 대행사 코드 : %4)")
                                 .arg(cTag + QStringLiteral("SetDeliveryState"),
                                      QStringLiteral("주문진행상태는 유지하고 배달 호출 정보만 반영합니다."),
                                      AOrder.FOrdNo, AOrder.FDelvAgentCd));
    } else {
        return false;
    }
    // The delivery fields are copied in both accepted cases.
    stored->FDelvAgentCd = AOrder.FDelvAgentCd;
    stored->FPickupReqTm = AOrder.FPickupReqTm;
    stored->FDeliveryId = AOrder.FDeliveryId;
    stored->FDelvCmptExptTm = AOrder.FDelvCmptExptTm;
    stored->FDelvProgStatCd = AOrder.FDelvProgStatCd;
    prPublish(*stored);
    prLogSuccess(QStringLiteral("SetDeliveryState"),
                 QStringLiteral("배달 처리로 인한 주문 데이터 변경을 전역 데이터에 반영했습니다."));
    return true;
}

bool TOrderStore::AddOrderCookTime(const TOrder& AOrder)
{
    TLock lock(FOrderListCS);
    TOrder* stored = fnFind(AOrder.FOrdNo);
    // An unchanged added cook time gives false and publishes nothing.
    if (!stored || stored->FCookCmptAddExptTm == AOrder.FCookCmptAddExptTm)
        return false;
    stored->FCookCmptAddExptTm = AOrder.FCookCmptAddExptTm;
    prPublish(*stored);
    prLogSuccess(QStringLiteral("AddOrderCookTime"), QStringLiteral("추가 조리시간을 전역 주문데이터에 반영했습니다."));
    return true;
}

bool TOrderStore::SetOrderStateByFinish(const TOrder& AOrder)
{
    TLock lock(FOrderListCS);
    TOrder* stored = fnFind(AOrder.FOrdNo);
    // Same code: nothing to do; otherwise no forward-only check is made.
    if (!stored || stored->OrdProgStatCd() == AOrder.OrdProgStatCd())
        return false;
    stored->SetOrdProgStatCd(AOrder.OrgOrdProgStatCd());
    stored->FDelvProgStatCd = AOrder.FDelvProgStatCd;
    const QString code = stored->OrdProgStatCd();
    const bool filed = fnFileByCode(*stored);
    if (stored->OrderLocation() == olFinish) {
        // The finish slip only when this call moved the order into finish at code "40".
        if (filed && code == QStringLiteral("40") && !stored->FFinishPrintYN)
            prPrintByAppChannel(*stored, stored->FFinishPrintYN);
    } else if (stored->OrderLocation() == olReceptWait) {
        prAnnounceNewOrder(*stored);
    }
    prPublish(*stored);
    prLogSuccess(QStringLiteral("SetOrderStateByFinish"),
                 QStringLiteral("배달완료로 인한 주문 데이터 변경을 전역 데이터에 반영했습니다."));
    return true;
}

void TOrderStoreRelay::prSetStore(const std::shared_ptr<TOrderStore>& AStore)
{
    std::lock_guard lock(FLock);
    // Held weakly: the relay never keeps the store alive.
    FStore = AStore;
}

std::shared_ptr<TOrderStore> TOrderStoreRelay::fnStore()
{
    std::lock_guard lock(FLock);
    // Null once the store is gone.
    return FStore.lock();
}

void TOrderStoreRelay::SetReceiptsNotPrinted(const QString& AOrdDt, const QString& AOrdNo, TReceiptState AState)
{
    // Dropped when the store is gone.
    if (const std::shared_ptr<TOrderStore> store = fnStore())
        store->SetReceiptsNotPrinted(AOrdDt, AOrdNo, AState);
}

TReceiptClaim TOrderStoreRelay::fnClaimReceipts(const QString& AOrdDt, const QString& AOrdNo, const QString& ACode,
                                                TReceiptState AQueuedFor)
{
    const std::shared_ptr<TOrderStore> store = fnStore();
    // Without a store the job prints as fetched.
    return store ? store->fnClaimReceipts(AOrdDt, AOrdNo, ACode, AQueuedFor) : rcAsFetched;
}
