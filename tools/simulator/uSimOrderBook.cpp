/*
 * Keeps the simulated orders keyed by order number, with a shop settings object, menu and option
 * lists, device names and scripted results for accept and cancel, and answers the shop paths from
 * them. fnAnswer checks each path's envelope and required texts, then hands off to a handler;
 * accept and cancel rewrite an order's baseInfo and queue a push through prOwePush, which
 * fnTakePushes later turns into a notice built from the order as it then is. Orders come in
 * through fnAddOrder, fnLoadFixtures, fnAddOrderOfKind and fnAddOrderSet. All state sits behind
 * FMutex, a non-recursive mutex, so helpers called under it (fnTakeScript, prOwePush, the meal
 * menu handlers) take no lock of their own.
 */
#include "uSimOrderBook.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include "tools/simulator/uSimOrderComplete.h"
#include "tools/simulator/uSimOrderSet.h"
#include "tools/simulator/uSimReplies.h"

namespace {

const QString cDetailPath = QStringLiteral("/o2o/shop/pu/requestOrderDetail");
const QString cGroupedDetailPath = QStringLiteral("/o2o/shop/pu/requestOrderDetailForSpclSto");
const QString cAcceptPath = QStringLiteral("/o2o/shop/pu/requestOrderAccept");
const QString cFleetAcceptPath = QStringLiteral("/o2o/shop/pu/requestPokaDelvOrderAccept");
const QString cCancelPath = QStringLiteral("/o2o/shop/pu/requestOrderCancel");
const QString cListPath = QStringLiteral("/o2o/shop/pu/requestOrderList");
const QString cCompletePath = QStringLiteral("/o2o/shop/pu/requestOrderComplete");
const QString cLogOutPath = QStringLiteral("/o2o/shop/lo/requestLogOut");
const QString cShopInfoPath = QStringLiteral("/o2o/shop/sh/requestQryShopInfo");
const QString cMealMenuPath = QStringLiteral("/api/cftra/requestCafeteriaQrUseTcktList");
const QString cMealSetupPath = QStringLiteral("/api/cftra/requestCafeteriaQrUseTcktSetup");
const QString cMealUseTimePath = QStringLiteral("/api/cftra/requestCafeteriaMenuUseTmChange");
const QString cPrinterPath = QStringLiteral("/o2o/shop/sh/requestDevicePrtInfo");
const QString cMenuSoldOutPath = QStringLiteral("/o2o/shop/me/requestChgMenuSoldOut");
const QString cOptionSoldOutPath = QStringLiteral("/o2o/shop/me/requestChgSoldOutOpt");
const QString cPrepareGetPath = QStringLiteral("/o2o/shop/lo/requestOrderPrepareTimeInfo");
const QString cPrepareSetPath = QStringLiteral("/o2o/shop/lo/requestOrderPrepareTimeSettings");
const QString cMenuIdListPath = QStringLiteral("/o2o/shop/me/requestMenuIdList");
const QString cOrderMenuPath = QStringLiteral("/o2o/shop/pu/requestOrderMenuDetail");
const QString cMenuSoldOutUpdatePath = QStringLiteral("/o2o/shop/me/requestChgMenuSoldOutUpdate");
const QString cOptionSoldOutUpdatePath = QStringLiteral("/o2o/shop/me/requestChgSoldOutOptUpdate");

const QString cOk = QStringLiteral("0000");
const QString cBadRequest = QStringLiteral("9000");
const QString cUnknownOrder = QStringLiteral("8001");

// The script key joins order number and action: "N1" and "accept" give "N1/accept".
QString fnKey(const QString& ordNo, const QString& action)
{
    return ordNo + QLatin1Char('/') + action;
}

// A menu list counts as grouped when its first entry has "menus"; an empty list counts as flat.
bool fnIsGrouped(const QJsonArray& list)
{
    return !list.isEmpty() && list.first().toObject().contains(QStringLiteral("menus"));
}

// The flat menu lines of either form.
QJsonArray fnFlatLines(const QJsonArray& list)
{
    // Flat lists pass through unchanged; grouped ones are flattened in group order.
    if (!fnIsGrouped(list))
        return list;
    QJsonArray lines;
    for (const QJsonValue& group : list)
        for (const QJsonValue& menu : group.toObject().value(QStringLiteral("menus")).toArray())
            lines.append(menu);
    return lines;
}

// The menu groups of either form; flat lines make one group.
QJsonArray fnGroups(const QJsonArray& list)
{
    // Grouped lists pass through; flat lines are wrapped in one default group, G01.
    if (fnIsGrouped(list))
        return list;
    QJsonArray menus;
    int serialNumber = 0;
    for (const QJsonValue& line : list) {
        QJsonObject menu = line.toObject();
        // Only lines without a serial get one, counting those lines alone: three lines without one
        // get 1, 2 and 3, while a line that has one keeps it and is not counted.
        if (!menu.contains(QStringLiteral("menu_ser_no")))
            menu.insert(QStringLiteral("menu_ser_no"), ++serialNumber);
        menus.append(menu);
    }
    return QJsonArray{QJsonObject{{QStringLiteral("menu_grp_id"), QStringLiteral("G01")},
                                  {QStringLiteral("menu_grp_nm"), QStringLiteral("기본")},
                                  {QStringLiteral("menus"), menus}}};
}

// The shop settings a new book and prClear start from: shops for the shop info path,
// mealTicketMenus for the meal menu paths, prepareTimeInfo for the preparation paths and the order
// list, and printers for the printer path.
QJsonObject fnDefaultShop()
{
    const QJsonArray shops{QJsonObject{{QStringLiteral("patsto_no"), QStringLiteral("P0001")},
                                       {QStringLiteral("patsto_nm"), QStringLiteral("포카니 본점")}},
                           QJsonObject{{QStringLiteral("patsto_no"), QStringLiteral("P0002")},
                                       {QStringLiteral("patsto_nm"), QStringLiteral("포카니 2호점")}}};
    // One meal ticket menu, enabled but bound to no device, usable from 1130 to 1400.
    const QJsonArray menus{QJsonObject{{QStringLiteral("biz_reg_no"), QStringLiteral("1234567890")},
                                       {QStringLiteral("sotid"), QStringLiteral("0001")},
                                       {QStringLiteral("patsto_no"), QStringLiteral("P0001")},
                                       {QStringLiteral("menu_id"), QStringLiteral("M01")},
                                       {QStringLiteral("menu_nm"), QStringLiteral("점심 식권")},
                                       {QStringLiteral("sto_menu_unitprc"), 6500},
                                       {QStringLiteral("device_uuid"), QString()},
                                       {QStringLiteral("menu_chan_div_cd"), QStringLiteral("01")},
                                       {QStringLiteral("use_yn"), QStringLiteral("1")},
                                       {QStringLiteral("meal_tckt_use_sta_tm"), QStringLiteral("1130")},
                                       {QStringLiteral("meal_tckt_use_end_tm"), QStringLiteral("1400")}}};
    // These keys are the only ones the preparation set path can change.
    const QJsonObject prepare{{QStringLiteral("set_delv_work_stat_cd"), QStringLiteral("00")},
                              {QStringLiteral("normal_cook_cmpt_expt_tm"), QStringLiteral("20")},
                              {QStringLiteral("normal_delv_cmpt_expt_tm"), QStringLiteral("15")},
                              {QStringLiteral("busy_cook_cmpt_expt_tm"), QStringLiteral("30")},
                              {QStringLiteral("busy_delv_cmpt_expt_tm"), QStringLiteral("30")},
                              {QStringLiteral("set_pckg_work_stat_cd"), QStringLiteral("00")},
                              {QStringLiteral("normal_pckg_cook_cmpt_expt_tm"), QStringLiteral("20")},
                              {QStringLiteral("busy_pckg_cook_cmpt_expt_tm"), QStringLiteral("30")},
                              {QStringLiteral("rsrv_cook_swit_tm"), QStringLiteral("30")}};
    return QJsonObject{{QStringLiteral("shops"), shops},
                       {QStringLiteral("mealTicketMenus"), menus},
                       {QStringLiteral("prepareTimeInfo"), prepare},
                       {QStringLiteral("printers"), QJsonArray()}};
}

} // namespace

TSimOrderBook::TSimOrderBook()
    : FShop(fnDefaultShop())
{
}

// With no clock set, fnNow reads the system time; the clock sets every time stamp and order date
// the book writes.
void TSimOrderBook::prSetClock(std::function<QDateTime()> clock) { FClock = std::move(clock); }

QDateTime TSimOrderBook::fnNow() const { return FClock ? FClock() : QDateTime::currentDateTime(); }

bool TSimOrderBook::fnAddOrder(const QJsonObject& order, QString& error)
{
    // Only baseInfo.ord_no is required; it is the map key, so an order with a known number
    // replaces the old one.
    const QString ordNo = order.value(QStringLiteral("baseInfo")).toObject().value(QStringLiteral("ord_no")).toString();
    if (ordNo.isEmpty()) {
        error = QStringLiteral("the order needs \"baseInfo\" with \"ord_no\"");
        return false;
    }
    QJsonObject stored = order;
    // Missing or non-array lists become empty arrays, so the detail and menu paths find arrays to
    // read.
    for (const QString& list : {QStringLiteral("list01"), QStringLiteral("list02"), QStringLiteral("list03")})
        if (!stored.value(list).isArray())
            stored.insert(list, QJsonArray());
    // The copy above is made before the lock; only the store happens under it.
    std::lock_guard lock(FMutex);
    FOrders[ordNo] = stored;
    return true;
}

bool TSimOrderBook::fnLoadFixtures(const QString& folder, QString& error)
{
    const QDir dir(folder);
    // Only *.json files, in name order; an order in a later file replaces one with the same number
    // from an earlier file.
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            error = name + QStringLiteral(": ") + file.errorString();
            return false;
        }
        // Text that is not JSON gives a null document, read below as one empty object, which fails
        // fnAddOrder for lacking ord_no, so the error names the file.
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        // A file may hold one order object or an array of them.
        const QJsonArray orders = document.isArray() ? document.array() : QJsonArray{document.object()};
        // Loading stops at the first bad order; orders already added, from this file or earlier
        // ones, stay in the book.
        for (const QJsonValue& order : orders)
            if (!fnAddOrder(order.toObject(), error)) {
                error = name + QStringLiteral(": ") + error;
                return false;
            }
    }
    return true;
}

void TSimOrderBook::prScriptResult(const QString& ordNo, const QString& action, const TSimReply& reply, bool standing)
{
    std::lock_guard lock(FMutex);
    // A script replaces any earlier one for the same order and action; a standing script answers
    // every later request, any other is used once by fnTakeScript.
    FResultScripts[fnKey(ordNo, action)] = {reply, standing};
}

void TSimOrderBook::prClearResult(const QString& ordNo, const QString& action)
{
    std::lock_guard lock(FMutex);
    FResultScripts.erase(fnKey(ordNo, action));
}

QList<QPair<QString, QString>> TSimOrderBook::fnAcceptAgencies() const
{
    std::lock_guard lock(FMutex);
    // Holds every accept request that passed the field checks, in arrival order, with its agency
    // code, including those for unknown orders and those refused for the wrong path.
    return FAcceptAgencies;
}

QJsonArray TSimOrderBook::fnBook() const
{
    std::lock_guard lock(FMutex);
    QJsonArray book;
    for (const auto& [ordNo, order] : FOrders) {
        const QJsonObject baseInfo = order.value(QStringLiteral("baseInfo")).toObject();
        QJsonArray accepts;
        // The accept log is scanned per order, so an order's accepts list its agency codes in
        // arrival order.
        for (const auto& [acceptedNo, agency] : FAcceptAgencies)
            if (acceptedNo == ordNo)
                accepts.append(agency);
        // The device is empty until prSetDevice or a cancel names one.
        const auto device = FDevices.find(ordNo);
        QJsonObject entry{{QStringLiteral("ord_no"), ordNo},
                          {QStringLiteral("device"), device == FDevices.end() ? QString() : device->second},
                          {QStringLiteral("accepts"), accepts}};
        // Only these four baseInfo fields are copied into the entry.
        for (const char* key : {"ord_id", "ord_dt", "ord_tp_cd", "ord_prog_stat_cd"})
            entry.insert(QLatin1String(key), baseInfo.value(QLatin1String(key)));
        book.append(entry);
    }
    return book;
}

std::optional<QJsonObject> TSimOrderBook::fnOrder(const QString& ordNo) const
{
    std::lock_guard lock(FMutex);
    const auto found = FOrders.find(ordNo);
    if (found == FOrders.end())
        return std::nullopt;
    return found->second;
}

void TSimOrderBook::prSetShop(const QJsonObject& shop)
{
    std::lock_guard lock(FMutex);
    // A shallow merge: each top-level key given replaces the stored value whole, and keys not
    // given stay.
    for (auto it = shop.begin(); it != shop.end(); ++it)
        FShop.insert(it.key(), it.value());
}

QJsonObject TSimOrderBook::fnShop() const
{
    std::lock_guard lock(FMutex);
    return FShop;
}

void TSimOrderBook::prClear()
{
    std::lock_guard lock(FMutex);
    FOrders.clear();
    FResultScripts.clear();
    FAcceptAgencies.clear();
    FSoldOuts.clear();
    // The shop settings return to the defaults; the menus and options become empty lists.
    FShop = fnDefaultShop();
    FMenus = QJsonArray();
    FOptions = QJsonArray();
}

void TSimOrderBook::prSetMenus(const QJsonArray& menus)
{
    std::lock_guard lock(FMutex);
    FMenus = menus;
}

void TSimOrderBook::prSetOptions(const QJsonArray& options)
{
    std::lock_guard lock(FMutex);
    FOptions = options;
}

QJsonArray TSimOrderBook::fnMenus() const
{
    std::lock_guard lock(FMutex);
    return FMenus;
}

QJsonArray TSimOrderBook::fnOptions() const
{
    std::lock_guard lock(FMutex);
    return FOptions;
}

// Replaces the menu and option lists with a demo set for two shops; the lists are built before the
// lock and swapped in under it.
void TSimOrderBook::prLoadDemoMenus()
{
    QJsonArray menus;
    QJsonArray options;
    const auto menu = [&menus](const char* shop, const char* group, const QString& groupName, const char* id, const QString& name,
                               const char* sellState) {
        // sldot_yn follows the sell state: "1" only for state 02, "0" for every other.
        menus.append(QJsonObject{{QStringLiteral("patsto_no"), QLatin1String(shop)}, {QStringLiteral("menu_grp_id"), QLatin1String(group)},
                                 {QStringLiteral("menu_grp_nm"), groupName}, {QStringLiteral("menu_id"), QLatin1String(id)},
                                 {QStringLiteral("menu_nm"), name}, {QStringLiteral("meal_tckt_menu_yn"), QStringLiteral("0")},
                                 {QStringLiteral("sldot_yn"), QLatin1String(sellState) == QLatin1String("02") ? QStringLiteral("1") : QStringLiteral("0")},
                                 {QStringLiteral("menu_sell_stat_cd"), QLatin1String(sellState)}});
    };
    const auto option = [&options](const char* shop, const char* group, const QString& groupName, const char* id, const QString& name,
                                   const char* sellState) {
        options.append(QJsonObject{{QStringLiteral("patsto_no"), QLatin1String(shop)}, {QStringLiteral("optn_grp_id"), QLatin1String(group)},
                                   {QStringLiteral("optn_grp_nm"), groupName}, {QStringLiteral("optn_id"), QLatin1String(id)},
                                   {QStringLiteral("optn_nm"), name},
                                   {QStringLiteral("sldot_yn"), QLatin1String(sellState) == QLatin1String("02") ? QStringLiteral("1") : QStringLiteral("0")},
                                   {QStringLiteral("optn_sell_stat_cd"), QLatin1String(sellState)}});
    };
    // Every sell state, and names of 30 and 31 characters.
    menu("P0001", "G01", QStringLiteral("대표 메뉴"), "M001", QStringLiteral("후라이드 치킨"), "01");
    menu("P0001", "G01", QStringLiteral("대표 메뉴"), "M002", QStringLiteral("양념 치킨"), "02");
    menu("P0001", "G01", QStringLiteral("대표 메뉴"), "M003", QStringLiteral("간장 치킨 (판매 중지)"), "03");
    menu("P0001", "G01", QStringLiteral("대표 메뉴"), "M004", QStringLiteral("마늘 치킨 (숨김)"), "04");
    menu("P0001", "G02", QStringLiteral("사이드와 음료가 함께하는 세트 메뉴 그룹"), "M005", QStringLiteral("가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나"), "01");
    menu("P0001", "G02", QStringLiteral("사이드와 음료가 함께하는 세트 메뉴 그룹"), "M006", QStringLiteral("가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다"), "01");
    menu("P0002", "G11", QStringLiteral("분식"), "M101", QStringLiteral("떡볶이"), "01");
    menu("P0002", "G11", QStringLiteral("분식"), "M102", QStringLiteral("순대"), "02");
    option("P0001", "O01", QStringLiteral("추가 토핑"), "OP001", QStringLiteral("치즈 추가"), "01");
    option("P0001", "O01", QStringLiteral("추가 토핑"), "OP002", QStringLiteral("떡 추가"), "02");
    option("P0001", "O02", QStringLiteral("음료 선택"), "OP003", QStringLiteral("콜라 1.25L"), "01");
    option("P0001", "O02", QStringLiteral("음료 선택"), "OP004", QStringLiteral("사이다 (판매 중지)"), "03");
    option("P0002", "O11", QStringLiteral("맵기"), "OP101", QStringLiteral("아주 매운맛"), "01");
    std::lock_guard lock(FMutex);
    FMenus = menus;
    FOptions = options;
}

TSimReply TSimOrderBook::fnMenuIdList(const QJsonObject& request)
{
    const auto answer = [](const QString& code, const QJsonArray& menus) {
        // The result reads SUCCESS only for code 000.
        const QJsonObject error{{QStringLiteral("result"), code == QLatin1String("000") ? QStringLiteral("SUCCESS")
                                                                                         : QStringLiteral("FAIL")},
                                {QStringLiteral("resultCode"), code},
                                {QStringLiteral("resultMsg"), QString()}};
        return TSimReply::fnRaw(
            QJsonDocument(QJsonObject{{QStringLiteral("dma_error"), error}, {QStringLiteral("dlt_menuIdList"), menus}})
                .toJson(QJsonDocument::Compact));
    };
    // Only biz_reg_no is required; every stored menu is answered, whatever shop it belongs to.
    if (!fnHasTexts(request.value(QStringLiteral("dma_reqMenu")).toObject(), {"biz_reg_no"}))
        return answer(QStringLiteral("900"), QJsonArray());
    std::lock_guard lock(FMutex);
    return answer(QStringLiteral("000"), FMenus);
}

TSimReply TSimOrderBook::fnMenuSoldOut(const QJsonObject& request, bool option)
{
    const auto answer = [](const char* key, const QJsonArray& list) {
        const QJsonObject error{{QStringLiteral("result"), QStringLiteral("SUCCESS")},
                                {QStringLiteral("resultCode"), QStringLiteral("000")},
                                {QStringLiteral("resultMsg"), QString()}};
        return TSimReply::fnRaw(
            QJsonDocument(QJsonObject{{QStringLiteral("dma_error"), error}, {QLatin1String(key), list}}).toJson(QJsonDocument::Compact));
    };
    const QJsonObject parameters = request.value(QStringLiteral("dma_para")).toObject();
    // The lists are told apart by a number: 1 the groups, 0 (or none) the items.
    const QJsonValue groupDivCd = parameters.value(QStringLiteral("group_div_cd"));
    // group_div_cd may be missing, which reads as 0, or a number; text in its place, or a
    // patsto_no that is not text, is refused with 900.
    if (!fnHasTexts(parameters, {"patsto_no"}) || (!groupDivCd.isUndefined() && !groupDivCd.isDouble()))
        return TSimReply::fnRaw(R"({"dma_error":{"result":"FAIL","resultCode":"900","resultMsg":"bad"}})");
    // Any number other than 1 asks for the items.
    const bool groups = groupDivCd.toInt() == 1;
    const QString shop = parameters.value(QStringLiteral("patsto_no")).toString();
    // One loop serves menus and options: the prefix picks the menu_ or optn_ keys.
    const QString prefix = option ? QStringLiteral("optn_") : QStringLiteral("menu_");
    const QString groupId = prefix + QStringLiteral("grp_id");
    const QString groupName = prefix + QStringLiteral("grp_nm");
    QJsonArray list;
    std::lock_guard lock(FMutex);
    for (const QJsonValue& entry : option ? FOptions : FMenus) {
        const QJsonObject item = entry.toObject();
        // Only entries of the requested shop are answered.
        if (item.value(QStringLiteral("patsto_no")).toString() != shop)
            continue;
        if (groups) {
            const QJsonObject group{{groupId, item.value(groupId).toString()}, {groupName, item.value(groupName).toString()}};
            // Each group is listed once, in order of first appearance; two entries with the same
            // id but different names make two groups, since whole objects are compared.
            if (!list.contains(group))
                list.append(group);
            continue;
        }
        // Missing sell fields read as "0" and "01".
        QJsonObject row{{QStringLiteral("patsto_no"), shop}, {groupId, item.value(groupId).toString()},
                        {groupName, item.value(groupName).toString()},
                        {prefix + QStringLiteral("id"), item.value(prefix + QStringLiteral("id")).toString()},
                        {prefix + QStringLiteral("nm"), item.value(prefix + QStringLiteral("nm")).toString()},
                        {QStringLiteral("sldot_yn"), item.value(QStringLiteral("sldot_yn")).toString(QStringLiteral("0"))},
                        {prefix + QStringLiteral("sell_stat_cd"),
                         item.value(prefix + QStringLiteral("sell_stat_cd")).toString(QStringLiteral("01"))}};
        // Only menus carry the meal ticket flag.
        if (!option)
            row.insert(QStringLiteral("meal_tckt_menu_yn"), item.value(QStringLiteral("meal_tckt_menu_yn")).toString(QStringLiteral("0")));
        list.append(row);
    }
    // The list's key depends on both the kind and which list was asked for.
    if (groups)
        return answer(option ? "dlt_menuOptionGroup" : "dlt_menuGrpNm", list);
    return answer(option ? "dlt_menuOption" : "dlt_menuSoldOut", list);
}

TSimReply TSimOrderBook::fnOrderMenus(const QJsonObject& header, const QJsonObject& body)
{
    // The order is found by number alone; unlike fnDetail, the shop is not compared.
    if (!fnEnvelopeIs(header, QStringLiteral("PU02")) || !fnHasTexts(body, {"patsto_no", "ord_no"}))
        return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));
    std::lock_guard lock(FMutex);
    const auto found = FOrders.find(body.value(QStringLiteral("ord_no")).toString());
    if (found == FOrders.end())
        return fnHeadReply(cUnknownOrder, QStringLiteral("주문 정보가 없습니다."));
    QJsonArray menuList;
    // Grouped orders are flattened, so each menu is followed by its options in their stored order.
    for (const QJsonValue& entry : fnFlatLines(found->second.value(QStringLiteral("list01")).toArray())) {
        const QJsonObject menu = entry.toObject();
        const QString menuId = menu.value(QStringLiteral("menu_id")).toString();
        menuList.append(QJsonObject{{QStringLiteral("optn_yn"), QStringLiteral("0")},
                                    {QStringLiteral("menu_nm"), menu.value(QStringLiteral("menu_nm"))},
                                    {QStringLiteral("menu_id"), menuId}});
        // Counts every option of the menu, also those with their own id, since the fallback
        // argument is always evaluated; so an id-less second option of M01 gets M0102 even when
        // the first option had its own id.
        int number = 0;
        for (const QJsonValue& optionEntry : menu.value(QStringLiteral("options")).toArray()) {
            const QJsonObject option = optionEntry.toObject();
            // Options without an id of their own get one from their menu.
            const QString optionId = option.value(QStringLiteral("optn_id"))
                                         .toString(menuId + QStringLiteral("%1").arg(++number, 2, 10, QLatin1Char('0')));
            menuList.append(QJsonObject{{QStringLiteral("optn_yn"), QStringLiteral("1")},
                                        {QStringLiteral("menu_nm"), option.value(QStringLiteral("optn_nm"))},
                                        {QStringLiteral("menu_id"), optionId}});
        }
    }
    return fnHeadReply(cOk, QStringLiteral("OK"), QJsonObject{{QStringLiteral("menuList"), menuList}});
}

TSimReply TSimOrderBook::fnSoldOutUpdate(const QJsonObject& request, bool option)
{
    const auto answer = [](const char* result, const char* code) {
        return TSimReply::fnRaw(QJsonDocument(QJsonObject{{QStringLiteral("dma_error"),
                                                           QJsonObject{{QStringLiteral("result"), QLatin1String(result)},
                                                                       {QStringLiteral("resultCode"), QLatin1String(code)},
                                                                       {QStringLiteral("resultMsg"), QString()}}}})
                                    .toJson(QJsonDocument::Compact));
    };
    // The request fields sit under dma_req, not under dataBody.
    const QJsonObject body = request.value(QStringLiteral("dma_req")).toObject();
    const QString idKey = option ? QStringLiteral("optn_id") : QStringLiteral("menu_id");
    const QJsonValue id = body.value(idKey);
    const QJsonValue shop = body.value(QStringLiteral("patsto_no"));
    // The flags are numbers; a text in their place is refused. The shop
    // number and the id are texts, as the service keeps them: a number in
    // their place is refused, since "0001234" sent as one arrives as 1234.
    const QJsonValue soldOut = body.value(QStringLiteral("sldot_yn"));
    // Refused with 900: a shop or id that is not text, a flag other than the number 0 or 1, no
    // fin_chg_id text, and for options a hide_yn other than the number 0.
    if (!shop.isString() || !id.isString() || !soldOut.isDouble() || (soldOut.toInt() != 0 && soldOut.toInt() != 1)
        || !body.value(QStringLiteral("fin_chg_id")).isString()
        || (option && (!body.value(QStringLiteral("hide_yn")).isDouble() || body.value(QStringLiteral("hide_yn")).toInt() != 0)))
        return answer("FAIL", "900");
    const auto text = [](const QJsonValue& value) { return value.toString(); };
    std::lock_guard lock(FMutex);
    // An item of the book changes its state, only under its own shop; one
    // the book does not list (an order's) is taken as it comes.
    QJsonArray& items = option ? FOptions : FMenus;
    // Only the first entry with the id is changed; if its shop differs the request fails with 910
    // and nothing is recorded.
    for (qsizetype index = 0; index < items.size(); ++index) {
        QJsonObject item = items.at(index).toObject();
        if (item.value(idKey).toString() != text(id))
            continue;
        if (item.value(QStringLiteral("patsto_no")).toString() != text(shop))
            return answer("FAIL", "910");
        // The flag is stored as the text "0" or "1" and the sell state follows it: 1 gives 02, 0
        // gives 01.
        item.insert(QStringLiteral("sldot_yn"), QString::number(soldOut.toInt()));
        item.insert(option ? QStringLiteral("optn_sell_stat_cd") : QStringLiteral("menu_sell_stat_cd"),
                    soldOut.toInt() == 1 ? QStringLiteral("02") : QStringLiteral("01"));
        items.replace(index, item);
        break;
    }
    // Every accepted change is recorded, also one whose id the lists do not hold and which changed
    // no entry.
    FSoldOuts.append({option ? QStringLiteral("option") : QStringLiteral("menu"), text(id)});
    return answer("SUCCESS", "000");
}

QList<QPair<QString, QString>> TSimOrderBook::fnSoldOuts() const
{
    std::lock_guard lock(FMutex);
    return FSoldOuts;
}

std::optional<TSimReply> TSimOrderBook::fnAnswer(const TSimRequest& request)
{
    const QJsonObject json = request.FJson.object();
    const QJsonObject header = json.value(QStringLiteral("dataHeader")).toObject();
    const QJsonObject body = json.value(QStringLiteral("dataBody")).toObject();
    const QString& path = request.FPath;
    // The plain and grouped detail paths share the checks; only the shape of list01 differs.
    if (path == cDetailPath || path == cGroupedDetailPath) {
        if (!fnEnvelopeIs(header, QStringLiteral("PU02")) || !fnHasTexts(body, {"patsto_no", "ord_no"}))
            return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));
        return fnDetail(body, path == cGroupedDetailPath);
    }
    if (path == cListPath) {
        if (!fnEnvelopeIs(header, QStringLiteral("PU01"))
            || !fnHasTexts(body, {"biz_reg_no", "ord_dt", "ord_tp_cd", "device_uuid", "hc_tp_cd", "device_tp_cd"}))
            return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));
        return fnList(body);
    }
    if (path == cCompletePath) {
        if (!fnEnvelopeIs(header, QStringLiteral("PU01")) || !fnHasTexts(body, {"biz_reg_no", "ord_dt", "ord_id"}))
            return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));
        // fnOrderCompleteBody is handed the whole order map, so the call runs under the lock.
        std::lock_guard lock(FMutex);
        return fnHeadReply(cOk, QStringLiteral("OK"),
                           fnOrderCompleteBody(FOrders, body.value(QStringLiteral("ord_dt")).toString(),
                                               body.value(QStringLiteral("ord_id")).toString()));
    }
    // Both accept paths go to fnAccept, which checks that the order's kind matches the path.
    if (path == cAcceptPath || path == cFleetAcceptPath)
        return fnAccept(path, header, body);
    if (path == cCancelPath)
        return fnCancel(header, body);
    // Log-out changes nothing in the book; it only checks the request.
    if (path == cLogOutPath) {
        if (!fnEnvelopeIs(header, QStringLiteral("LO04"))
            || !fnHasTexts(body, {"biz_reg_no", "rpsnt_patsto_no", "device_uuid", "device_tp_cd"}))
            return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));
        return fnHeadReply(cOk, QStringLiteral("로그아웃 되었습니다."));
    }
    if (path == cMenuIdListPath)
        return fnMenuIdList(json);
    if (path == cMenuSoldOutPath || path == cOptionSoldOutPath)
        return fnMenuSoldOut(json, path == cOptionSoldOutPath);
    // Paths not matched so far are offered to fnDeliveryAnswer before the remaining ones, and its
    // answer wins.
    if (std::optional<TSimReply> delivery = fnDeliveryAnswer(path, json))
        return delivery;
    if (path == cOrderMenuPath)
        return fnOrderMenus(header, body);
    if (path == cMenuSoldOutUpdatePath || path == cOptionSoldOutUpdatePath)
        return fnSoldOutUpdate(json, path == cOptionSoldOutUpdatePath);
    // The shop settings paths share one handler, which takes the lock for all of them.
    if (path == cShopInfoPath || path == cMealMenuPath || path == cPrinterPath
        || path == cPrepareGetPath || path == cPrepareSetPath || path == cMealSetupPath || path == cMealUseTimePath)
        return fnShopSettingsReply(json, path);
    // Any other path belongs to another book.
    return std::nullopt;
}

// Locks nothing: fnAccept and fnCancel call it under FMutex. A standing script stays; a one-time
// script is removed as it is taken.
std::optional<TSimReply> TSimOrderBook::fnTakeScript(const QString& ordNo, const QString& action)
{
    const auto found = FResultScripts.find(fnKey(ordNo, action));
    if (found == FResultScripts.end())
        return std::nullopt;
    const TSimReply reply = found->second.FReply;
    if (!found->second.FStanding)
        FResultScripts.erase(found);
    return reply;
}

TSimReply TSimOrderBook::fnList(const QJsonObject& body)
{
    std::lock_guard lock(FMutex);
    // Only orders whose baseInfo.ord_dt equals the requested day are listed, by their baseInfo
    // alone, in order-number order.
    const QString day = body.value(QStringLiteral("ord_dt")).toString();
    QJsonArray orders;
    for (const auto& [number, order] : FOrders) {
        const QJsonObject baseInfo = order.value(QStringLiteral("baseInfo")).toObject();
        if (baseInfo.value(QStringLiteral("ord_dt")).toString() == day)
            orders.append(baseInfo);
    }
    // present_time comes from the book's clock, so a fixed clock gives fixed times.
    QJsonObject list{{QStringLiteral("present_time"),
                      fnNow().toString(QStringLiteral("yyyyMMddHHmmss"))},
                     {QStringLiteral("list01"), orders}};
    // Websocket settings and preparation times are added only when the shop settings hold them;
    // the websocket keys are not in the defaults and come only from prSetShop.
    for (const QString& key : {QStringLiteral("websocket_url"), QStringLiteral("websocket_port"),
                               QStringLiteral("prepareTimeInfo")})
        if (FShop.contains(key))
            list.insert(key, FShop.value(key));
    return fnHeadReply(cOk, QStringLiteral("정상 처리되었습니다."), list);
}

TSimReply TSimOrderBook::fnDetail(const QJsonObject& body, bool grouped)
{
    std::lock_guard lock(FMutex);
    const auto found = FOrders.find(body.value(QStringLiteral("ord_no")).toString());
    // The shop is compared as a JSON value, so an order whose patsto_no was stored as a number
    // never matches the text in the request.
    if (found == FOrders.end()
        || found->second.value(QStringLiteral("baseInfo")).toObject().value(QStringLiteral("patsto_no"))
               != body.value(QStringLiteral("patsto_no")))
        return fnHeadReply(cUnknownOrder, QStringLiteral("주문 정보가 없습니다."));
    const QJsonObject& order = found->second;
    QJsonObject detail{{QStringLiteral("baseInfo"), order.value(QStringLiteral("baseInfo"))}};
    // The grouped form leaves out the preparation times.
    if (!grouped && order.contains(QStringLiteral("prepareTimeInfo")))
        detail.insert(QStringLiteral("prepareTimeInfo"), order.value(QStringLiteral("prepareTimeInfo")));
    const QJsonArray menus = order.value(QStringLiteral("list01")).toArray();
    detail.insert(QStringLiteral("list01"), grouped ? fnGroups(menus) : fnFlatLines(menus));
    detail.insert(QStringLiteral("list02"), order.value(QStringLiteral("list02")));
    detail.insert(QStringLiteral("list03"), order.value(QStringLiteral("list03")));
    return fnHeadReply(cOk, QStringLiteral("정상 처리되었습니다."), detail);
}

TSimReply TSimOrderBook::fnAccept(const QString& path, const QJsonObject& header, const QJsonObject& body)
{
    // Refused with 9000 unless the envelope carries OTSIFFMT0005, every listed text is present,
    // cncl_yn is "0", acpt_chan_div_cd is "03" and rsrv_cook_swit_tm is a number.
    if (!fnEnvelopeIs(header, QStringLiteral("OTSIFFMT0005"))
        || !fnHasTexts(body, {"patsto_no", "ord_dt", "ord_no", "ord_tp_cd", "cook_cmpt_expt_tm", "delv_cmpt_expt_tm",
                              "delv_agnt_cd"})
        || body.value(QStringLiteral("cncl_yn")).toString() != QLatin1String("0")
        || body.value(QStringLiteral("acpt_chan_div_cd")).toString() != QLatin1String("03")
        || !body.value(QStringLiteral("rsrv_cook_swit_tm")).isDouble())
        return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));

    std::lock_guard lock(FMutex);
    const QString ordNo = body.value(QStringLiteral("ord_no")).toString();
    // Recorded before the order is looked up, so unknown orders and path mismatches are logged
    // too.
    FAcceptAgencies.append({ordNo, body.value(QStringLiteral("delv_agnt_cd")).toString()});
    const auto found = FOrders.find(ordNo);
    if (found == FOrders.end())
        return fnHeadReply(cUnknownOrder, QStringLiteral("주문 정보가 없습니다."));
    QJsonObject baseInfo = found->second.value(QStringLiteral("baseInfo")).toObject();
    // An own-fleet order is a type 01 order with delv_tp_cd 02; it must come by the fleet path and
    // every other order by the plain one, or the request answers 9000 with the order unchanged.
    const bool ownFleet = baseInfo.value(QStringLiteral("ord_tp_cd")).toString() == QLatin1String("01")
        && baseInfo.value(QStringLiteral("delv_tp_cd")).toString() == QLatin1String("02");
    if (ownFleet != (path == cFleetAcceptPath))
        return fnHeadReply(cBadRequest, QStringLiteral("주문의 배달 유형과 요청 경로가 다릅니다."));

    QString code = cOk;
    // A script that is not a plain 200 body with 0000 or 9986 is returned as it is and leaves the
    // order untouched; a 9986 script goes on to accept the order under that code.
    if (const std::optional<TSimReply> script = fnTakeScript(ordNo, QStringLiteral("accept"))) {
        const QJsonObject scripted = QJsonDocument::fromJson(script->FBody).object();
        code = scripted.value(QStringLiteral("head")).toObject().value(QStringLiteral("resultCode")).toString();
        if (script->FKind != TSimReply::rkBody || script->FStatus != 200
            || (code != cOk && code != QLatin1String("9986")))
            return *script;
    }
    const QDateTime now = fnNow();
    // The delivery id is "D" followed by the order number.
    const QString deliveryId = QStringLiteral("D") + ordNo;
    const QString delvMinutes = body.value(QStringLiteral("delv_cmpt_expt_tm")).toString();
    // The order moves to state 20 with the acceptance date and time from the book's clock.
    baseInfo.insert(QStringLiteral("ord_prog_stat_cd"), QStringLiteral("20"));
    baseInfo.insert(QStringLiteral("ord_prog_stat_nm"), QStringLiteral("접수"));
    baseInfo.insert(QStringLiteral("acpt_dt"), now.toString(QStringLiteral("yyyyMMdd")));
    baseInfo.insert(QStringLiteral("acpt_tm"), now.toString(QStringLiteral("HHmmss")));
    baseInfo.insert(QStringLiteral("delivery_id"), deliveryId);
    // An acceptance that names an agency calls a rider with it; "9986" says
    // the call failed, which leaves the order waiting for a call by hand.
    const QString agency = body.value(QStringLiteral("delv_agnt_cd")).toString();
    // A rider counts as called only for 0000 with an agency: the agency is kept and the delivery
    // state is 01; otherwise the agency is cleared and the state is 00.
    const bool called = code == cOk && !agency.isEmpty();
    baseInfo.insert(QStringLiteral("delv_agnt_cd"), called ? agency : QString());
    baseInfo.insert(QStringLiteral("delv_prog_stat_cd"), called ? QStringLiteral("01") : QStringLiteral("00"));
    baseInfo.insert(QStringLiteral("cook_cmpt_expt_tm"), body.value(QStringLiteral("cook_cmpt_expt_tm")));
    baseInfo.insert(QStringLiteral("delv_cmpt_expt_tm"), delvMinutes);
    found->second.insert(QStringLiteral("baseInfo"), baseInfo);
    // The push is queued only when the order has a device; accepting never sets one.
    prOwePush(QStringLiteral("OTSIFFMT0005"), ordNo);
    // The head carries the scripted code when there was one, so a 9986 reply still brings the
    // accepted body.
    return fnHeadReply(code, QStringLiteral("접수 처리되었습니다."),
                       QJsonObject{{QStringLiteral("delivery_id"), deliveryId},
                                   {QStringLiteral("delv_cmpt_expt_tm"), delvMinutes}});
}

TSimReply TSimOrderBook::fnCancel(const QJsonObject& header, const QJsonObject& body)
{
    // Refused with 9000 unless the envelope carries OTSIFFMT0007, every listed text is present,
    // cncl_yn is "1" and cncl_req_chan_cd is "03".
    if (!fnEnvelopeIs(header, QStringLiteral("OTSIFFMT0007"))
        || !fnHasTexts(body, {"bizid_macaddress", "patsto_no", "ord_dt", "ord_no", "ord_tp_cd", "cncl_reason",
                              "cncl_message"})
        || body.value(QStringLiteral("cncl_yn")).toString() != QLatin1String("1")
        || body.value(QStringLiteral("cncl_req_chan_cd")).toString() != QLatin1String("03"))
        return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));

    std::lock_guard lock(FMutex);
    const QString ordNo = body.value(QStringLiteral("ord_no")).toString();
    const auto found = FOrders.find(ordNo);
    if (found == FOrders.end())
        return fnHeadReply(cUnknownOrder, QStringLiteral("주문 정보가 없습니다."));
    QString code = cOk;
    // As with accept: a script other than a 200 body with 0000 or 9983 is returned unchanged; 9983
    // still cancels the order and answers with that code and the other message.
    if (const std::optional<TSimReply> script = fnTakeScript(ordNo, QStringLiteral("cancel"))) {
        code = QJsonDocument::fromJson(script->FBody).object().value(QStringLiteral("head")).toObject()
                   .value(QStringLiteral("resultCode")).toString();
        if (script->FKind != TSimReply::rkBody || script->FStatus != 200
            || (code != cOk && code != QLatin1String("9983")))
            return *script;
    }
    // An order cancelled before is cancelled again, with its reason and time overwritten.
    QJsonObject baseInfo = found->second.value(QStringLiteral("baseInfo")).toObject();
    baseInfo.insert(QStringLiteral("ord_prog_stat_cd"), QStringLiteral("90"));
    baseInfo.insert(QStringLiteral("ord_prog_stat_nm"), QStringLiteral("취소"));
    baseInfo.insert(QStringLiteral("ord_cncl_rsn"), body.value(QStringLiteral("cncl_message")));
    baseInfo.insert(QStringLiteral("cncl_dttm"), fnNow().toString(QStringLiteral("yyyyMMddHHmmss")));
    found->second.insert(QStringLiteral("baseInfo"), baseInfo);
    // The first cancel names the order's device from bizid_macaddress; a device set earlier is
    // kept, and the push below goes to it.
    if (FDevices.count(ordNo) == 0)
        FDevices[ordNo] = body.value(QStringLiteral("bizid_macaddress")).toString();
    prOwePush(QStringLiteral("OTSIFFMT0007"), ordNo);
    return fnHeadReply(code, code == cOk ? QStringLiteral("취소 처리되었습니다.") : QStringLiteral("이미 취소된 주문입니다."));
}

// Takes the lock for every settings path, including fnMealMenuSetup and fnMealMenuUseTime, which
// lock nothing themselves.
TSimReply TSimOrderBook::fnShopSettingsReply(const QJsonObject& request, const QString& path)
{
    const QJsonObject header = request.value(QStringLiteral("dataHeader")).toObject();
    const QJsonObject body = request.value(QStringLiteral("dataBody")).toObject();
    std::lock_guard lock(FMutex);
    if (path == cShopInfoPath) {
        // The shop info request has no envelope; its fields sit under dma_para.
        if (!fnHasTexts(request.value(QStringLiteral("dma_para")).toObject(), {"biz_reg_no", "sotid"}))
            return TSimReply::fnRaw(R"({"dma_error":{"result":"FAIL","resultCode":"900","resultMsg":"bad"}})");
        // Answers the stored shops list as dlt_patstoMbrId.
        const QJsonObject reply{{QStringLiteral("dma_error"),
                                 QJsonObject{{QStringLiteral("result"), QStringLiteral("SUCCESS")},
                                             {QStringLiteral("resultCode"), QStringLiteral("000")},
                                             {QStringLiteral("resultMsg"), QString()}}},
                                {QStringLiteral("dlt_patstoMbrId"), FShop.value(QStringLiteral("shops"))}};
        return TSimReply::fnRaw(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    }
    if (path == cMealMenuPath) {
        if (!fnEnvelopeIs(header, QString()) || !fnHasTexts(body, {"biz_reg_no"}))
            return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));
        // The meal menus are answered as stored, with their device bindings and hours.
        return fnHeadReply(cOk, QString(),
                           QJsonObject{{QStringLiteral("setup_list"), FShop.value(QStringLiteral("mealTicketMenus"))}});
    }
    if (path == cMealSetupPath)
        return fnMealMenuSetup(header, body);
    if (path == cMealUseTimePath)
        return fnMealMenuUseTime(header, body);
    if (path == cPrinterPath) {
        // The printer path answers with the codes 900 and 000 rather than the four-digit ones.
        if (!fnEnvelopeIs(header, QString()) || !fnHasTexts(body, {"biz_reg_no", "sotid", "device_uuid"})
            || !body.value(QStringLiteral("prt_list")).isArray())
            return fnHeadReply(QStringLiteral("900"), QStringLiteral("잘못된 요청입니다."));
        // The printer list replaces the stored one whole.
        FShop.insert(QStringLiteral("printers"), body.value(QStringLiteral("prt_list")));
        return fnHeadReply(QStringLiteral("000"), QString(), QJsonObject(), QStringLiteral("SUCCESS"));
    }
    if (path == cPrepareGetPath) {
        if (!fnEnvelopeIs(header, QString()) || !fnHasTexts(body, {"biz_reg_no", "sotid"}))
            return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));
        return fnHeadReply(cOk, QString(), FShop.value(QStringLiteral("prepareTimeInfo")).toObject());
    }
    // Preparation times set: the values a later get returns.
    if (!fnEnvelopeIs(header, QStringLiteral("OTSIFFMT7001")) || !fnHasTexts(body, {"biz_reg_no", "sotid", "patsto_no"}))
        return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));
    // Only keys the preparation times already hold are updated: a body with
    // normal_cook_cmpt_expt_tm "25" sets that time to "25", while biz_reg_no, not a key there, is
    // ignored.
    QJsonObject prepare = FShop.value(QStringLiteral("prepareTimeInfo")).toObject();
    for (auto it = prepare.begin(); it != prepare.end(); ++it)
        if (body.contains(it.key()))
            it.value() = body.value(it.key());
    FShop.insert(QStringLiteral("prepareTimeInfo"), prepare);
    return fnHeadReply(cOk, QString());
}

bool TSimOrderBook::fnAddOrderOfKind(const QString& kind, const QString& ordNo, QString& error)
{
    // The kinds a copy can be made for; the type search below runs first, but an unknown kind is
    // refused after it.
    static const QStringList kinds{QStringLiteral("delivery"), QStringLiteral("packaging"), QStringLiteral("ownFleet"),
                                   QStringLiteral("shopmeal"), QStringLiteral("reservation"), QStringLiteral("test")};
    // packaging copies a type 02 order, shopmeal a type 04 one, every other kind a type 01 order.
    const QString type = kind == QLatin1String("packaging") ? QStringLiteral("02")
                         : kind == QLatin1String("shopmeal") ? QStringLiteral("04")
                                                              : QStringLiteral("01");
    std::optional<QJsonObject> model;
    {
        std::lock_guard lock(FMutex);
        // The model is the first order of that type in order-number order.
        for (const auto& [number, order] : FOrders) {
            const QJsonObject baseInfo = order.value(QStringLiteral("baseInfo")).toObject();
            if (baseInfo.value(QStringLiteral("ord_tp_cd")).toString() == type) {
                model = order;
                break;
            }
        }
    }
    // An empty number, no model or an unknown kind fails with the same message.
    if (ordNo.isEmpty() || !model || !kinds.contains(kind)) {
        error = QStringLiteral("no order of that kind to copy");
        return false;
    }
    QJsonObject baseInfo = model->value(QStringLiteral("baseInfo")).toObject();
    const QDateTime now = fnNow();
    baseInfo.insert(QStringLiteral("ord_no"), ordNo);
    // The slips name an order by its id: each made order gets one of its own.
    int serial = 0;
    {
        std::lock_guard lock(FMutex);
        // The counter is taken in a lock of its own, released before fnAddOrder locks the same
        // mutex.
        serial = ++FMadeOrders;
    }
    // The id is the date as yyMMdd followed by the serial padded to five digits, so the third made
    // order ends in 00003; a serial longer than five digits is not cut.
    baseInfo.insert(QStringLiteral("ord_id"), now.toString(QStringLiteral("yyMMdd")) + QString::number(serial).rightJustified(5, u'0'));
    baseInfo.insert(QStringLiteral("ord_dt"), now.toString(QStringLiteral("yyyyMMdd")));
    baseInfo.insert(QStringLiteral("ord_tm"), now.toString(QStringLiteral("HHmmss")));
    // The copy starts as a new order, state 10, with no acceptance date or time.
    baseInfo.insert(QStringLiteral("ord_prog_stat_cd"), QStringLiteral("10"));
    baseInfo.insert(QStringLiteral("acpt_dt"), QString());
    baseInfo.insert(QStringLiteral("acpt_tm"), QString());
    // Only type 01 copies get a delivery type: 02 for ownFleet, 01 for the others.
    if (type == QLatin1String("01"))
        baseInfo.insert(QStringLiteral("delv_tp_cd"), kind == QLatin1String("ownFleet") ? QStringLiteral("02") : QStringLiteral("01"));
    // The order lists sort by the settlement moment: a new order is settled
    // now. The service marks a test order by its settlement date.
    baseInfo.insert(QStringLiteral("setl_dt"), kind == QLatin1String("test") ? QStringLiteral("99991231")
                                                                               : now.toString(QStringLiteral("yyyyMMdd")));
    baseInfo.insert(QStringLiteral("setl_tm"), now.toString(QStringLiteral("HHmmss")));
    const bool reserved = kind == QLatin1String("reservation");
    // A reservation is for 90 minutes after now; other kinds clear the reservation date and time.
    const QDateTime visit = now.addSecs(90 * 60);
    baseInfo.insert(QStringLiteral("rsrv_yn"), reserved ? QStringLiteral("1") : QStringLiteral("0"));
    baseInfo.insert(QStringLiteral("rsrv_dt"), reserved ? visit.toString(QStringLiteral("yyyyMMdd")) : QString());
    baseInfo.insert(QStringLiteral("rsrv_tm"), reserved ? visit.toString(QStringLiteral("HHmmss")) : QString());
    model->insert(QStringLiteral("baseInfo"), baseInfo);
    // The lists and every other field come from the model unchanged.
    return fnAddOrder(*model, error);
}

bool TSimOrderBook::fnAddOrderSet(const QString& name, QString& error)
{
    std::optional<QJsonObject> model;
    {
        std::lock_guard lock(FMutex);
        // Both sets are built from the first type 01 order in order-number order.
        for (const auto& [number, order] : FOrders) {
            if (order.value(QStringLiteral("baseInfo")).toObject().value(QStringLiteral("ord_tp_cd")).toString()
                == QLatin1String("01")) {
                model = order;
                break;
            }
        }
    }
    const bool finished = name == QLatin1String("finished");
    if ((name != QLatin1String("inProgress") && !finished) || !model) {
        // With no model the error says so, even for an unknown name.
        error = model ? QStringLiteral("unknown order set") : QStringLiteral("no order to copy");
        return false;
    }
    const QDateTime now = fnNow();
    // The set's orders are added in turn; a failure stops there and the earlier ones stay.
    for (const QJsonValue& order : finished ? fnFinishedOrderSet(*model, now) : fnInProgressOrderSet(*model, now))
        if (!fnAddOrder(order.toObject(), error))
            return false;
    return true;
}

bool TSimOrderBook::fnCancelByCustomer(const QString& ordNo)
{
    std::lock_guard lock(FMutex);
    const auto found = FOrders.find(ordNo);
    if (found == FOrders.end())
        return false;
    // Sets only state 90 and the cancel time: no push is queued, and the state name and reason
    // stay as they were.
    QJsonObject baseInfo = found->second.value(QStringLiteral("baseInfo")).toObject();
    baseInfo.insert(QStringLiteral("ord_prog_stat_cd"), QStringLiteral("90"));
    baseInfo.insert(QStringLiteral("cncl_dttm"), fnNow().toString(QStringLiteral("yyyyMMddHHmmss")));
    found->second.insert(QStringLiteral("baseInfo"), baseInfo);
    return true;
}

void TSimOrderBook::prSetDevice(const QString& ordNo, const QString& device)
{
    std::lock_guard lock(FMutex);
    // Sets or replaces the device, which prOwePush turns into the destination "/topic/" followed
    // by it.
    FDevices[ordNo] = device;
}

QString TSimOrderBook::fnDevice(const QString& ordNo) const
{
    std::lock_guard lock(FMutex);
    const auto found = FDevices.find(ordNo);
    return found == FDevices.end() ? QString() : found->second;
}

std::optional<QByteArray> TSimOrderBook::fnNotice(const QString& code, const QString& ordNo, bool customerCancel) const
{
    QJsonObject baseInfo;
    {
        // Copies baseInfo under the lock; the notice is then built from the copy.
        std::lock_guard lock(FMutex);
        const auto found = FOrders.find(ordNo);
        if (found == FOrders.end())
            return std::nullopt;
        baseInfo = found->second.value(QStringLiteral("baseInfo")).toObject();
    }
    const auto value = [&baseInfo](const char* key) { return baseInfo.value(QLatin1String(key)).toString(); };
    // Every notice carries shop, day and order number; the code adds the rest, and a code other
    // than the five handled here gives no notice.
    QJsonObject body{{QStringLiteral("patsto_no"), value("patsto_no")},
                     {QStringLiteral("ord_dt"), value("ord_dt")},
                     {QStringLiteral("ord_no"), ordNo}};
    // Fields the accept and pickup notices share.
    const QJsonObject common{{QStringLiteral("ord_tp_cd"), value("ord_tp_cd")},
                             {QStringLiteral("cook_cmpt_expt_tm"), value("cook_cmpt_expt_tm")},
                             {QStringLiteral("delv_cmpt_expt_tm"), value("delv_cmpt_expt_tm")},
                             {QStringLiteral("delv_agnt_cd"), value("delv_agnt_cd")}};
    const auto add = [&body](const QJsonObject& more) {
        for (auto it = more.begin(); it != more.end(); ++it)
            body.insert(it.key(), it.value());
    };
    if (code == QLatin1String("OTSIFFMT0003")) {
        // customerCancel only sets this notice's cncl_yn.
        add({{QStringLiteral("present_time"), fnNow().toString(QStringLiteral("yyyyMMddHHmmss"))},
             {QStringLiteral("ord_tp_cd"), value("ord_tp_cd")},
             {QStringLiteral("cncl_yn"), customerCancel ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("cncl_dttm"), value("cncl_dttm")},
             {QStringLiteral("regl_cust_yn"), QStringLiteral("N")}});
    } else if (code == QLatin1String("OTSIFFMT0005")) {
        add(common);
        add({{QStringLiteral("cncl_yn"), QStringLiteral("0")}, {QStringLiteral("acpt_chan_div_cd"), QStringLiteral("03")}});
    } else if (code == QLatin1String("OTSIFFMT0006")) {
        add(common);
        add({{QStringLiteral("pickup_req_tm"), fnNow().toString(QStringLiteral("HHmmss"))}});
    } else if (code == QLatin1String("OTSIFFMT0007")) {
        add({{QStringLiteral("ord_tp_cd"), value("ord_tp_cd")},
             {QStringLiteral("cncl_yn"), QStringLiteral("1")},
             {QStringLiteral("cncl_reason"), value("ord_cncl_rsn")},
             {QStringLiteral("cncl_message"), QString()}});
    } else if (code != QLatin1String("OTSIFFMT0008")) {
        return std::nullopt;
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("dataHeader"), QJsonObject{{QStringLiteral("serviceCode"), code}}},
                                     {QStringLiteral("dataBody"), body}})
        .toJson(QJsonDocument::Compact);
}

// Locks nothing: its callers hold FMutex. An order with no device gets no push.
void TSimOrderBook::prOwePush(const QString& code, const QString& ordNo)
{
    const QString device = FDevices.count(ordNo) != 0 ? FDevices.at(ordNo) : QString();
    if (device.isEmpty())
        return;
    FPushes.append({QStringLiteral("/topic/") + device, QByteArray()});
    // The queued body holds only the code and order number, one per line; fnTakePushes builds the
    // notice from them when the push is taken, so it shows the order as it then is.
    FPushes.last().second = code.toUtf8() + '\n' + ordNo.toUtf8();
}

QList<QPair<QString, QByteArray>> TSimOrderBook::fnTakePushes()
{
    QList<QPair<QString, QByteArray>> owed;
    {
        std::lock_guard lock(FMutex);
        // Swapping empties the queue under the lock.
        owed.swap(FPushes);
    }
    // Built outside the lock: the notice reads the order under it.
    QList<QPair<QString, QByteArray>> pushes;
    for (const auto& [destination, key] : owed) {
        const QList<QByteArray> parts = key.split('\n');
        // A key whose order is gone, or whose code fnNotice does not build, is dropped.
        if (const std::optional<QByteArray> notice = fnNotice(QString::fromUtf8(parts.value(0)), QString::fromUtf8(parts.value(1))))
            pushes.append({destination, *notice});
    }
    return pushes;
}

TSimReply TSimOrderBook::fnMealMenuSetup(const QJsonObject& header, const QJsonObject& body)
{
    if (!fnEnvelopeIs(header, QString())
        || !fnHasTexts(body, {"biz_reg_no", "sotid", "patsto_no", "device_uuid", "menu_id", "use_yn"}))
        return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));
    // Runs under fnShopSettingsReply's lock.
    QJsonArray menus = FShop.value(QStringLiteral("mealTicketMenus")).toArray();
    const QString device = body.value(QStringLiteral("device_uuid")).toString();
    for (qsizetype index = 0; index < menus.size(); ++index) {
        QJsonObject menu = menus.at(index).toObject();
        // Menus are matched by shop and id compared as JSON values.
        if (menu.value(QStringLiteral("patsto_no")) != body.value(QStringLiteral("patsto_no"))
            || menu.value(QStringLiteral("menu_id")) != body.value(QStringLiteral("menu_id")))
            continue;
        // A menu is bound only while its use_yn is "1" and it names a device.
        const QString bound = menu.value(QStringLiteral("use_yn")).toString() == QLatin1String("1")
            ? menu.value(QStringLiteral("device_uuid")).toString()
            : QString();
        // Another device is refused with 8202; case is ignored, so a menu bound to "ab12" accepts
        // "AB12".
        if (!bound.isEmpty() && bound.compare(device, Qt::CaseInsensitive) != 0)
            return fnHeadReply(QStringLiteral("8202"), QStringLiteral("다른 POS에서 사용 중인 메뉴입니다."), QJsonObject(),
                QStringLiteral("FAIL"));
        // use_yn "1" binds the menu to the asking device; any other value unbinds it and clears
        // the device.
        const bool bind = body.value(QStringLiteral("use_yn")).toString() == QLatin1String("1");
        menu.insert(QStringLiteral("use_yn"), bind ? QStringLiteral("1") : QStringLiteral("0"));
        menu.insert(QStringLiteral("device_uuid"), bind ? device : QString());
        menus.replace(index, menu);
        FShop.insert(QStringLiteral("mealTicketMenus"), menus);
        return fnHeadReply(cOk, QString(), QJsonObject(), QStringLiteral("SUCCESS"));
    }
    // No menu of that shop and id: 8201.
    return fnHeadReply(QStringLiteral("8201"), QStringLiteral("등록되지 않은 메뉴입니다."), QJsonObject(), QStringLiteral("FAIL"));
}

TSimReply TSimOrderBook::fnMealMenuUseTime(const QJsonObject& header, const QJsonObject& body)
{
    const QJsonArray changes = body.value(QStringLiteral("change_list")).toArray();
    if (!fnEnvelopeIs(header, QStringLiteral("OPFIFFMT0001")) || !fnHasTexts(body, {"patsto_no", "chg_chan_gbn"})
        || changes.isEmpty())
        return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));
    // Result codes scripted per menu id under mealTicketUseTimeResults; menus not named there get
    // 0000.
    const QJsonObject scripted = FShop.value(QStringLiteral("mealTicketUseTimeResults")).toObject();
    QJsonArray menus = FShop.value(QStringLiteral("mealTicketMenus")).toArray();
    QJsonArray answers;
    for (const QJsonValue& each : changes) {
        const QJsonObject change = each.toObject();
        const QString menuId = change.value(QStringLiteral("menu_id")).toString();
        QString code = scripted.value(menuId).toString(cOk);
        qsizetype found = -1;
        // With several matches the last one is changed.
        for (qsizetype index = 0; index < menus.size(); ++index)
            if (menus.at(index).toObject().value(QStringLiteral("patsto_no")) == change.value(QStringLiteral("patsto_no"))
                && menus.at(index).toObject().value(QStringLiteral("menu_id")).toString() == menuId)
                found = index;
        // An unknown menu answers 8201 whatever was scripted.
        if (found < 0)
            code = QStringLiteral("8201");
        // Only a 0000 result changes the hours; del_yn "1" clears both, otherwise they take the
        // sent times.
        if (code == cOk) {
            const bool removed = change.value(QStringLiteral("del_yn")).toString() == QLatin1String("1");
            QJsonObject menu = menus.at(found).toObject();
            menu.insert(QStringLiteral("meal_tckt_use_sta_tm"),
                removed ? QString() : change.value(QStringLiteral("meal_tckt_use_sta_tm")).toString());
            menu.insert(QStringLiteral("meal_tckt_use_end_tm"),
                removed ? QString() : change.value(QStringLiteral("meal_tckt_use_end_tm")).toString());
            menus.replace(found, menu);
        }
        // Each change gets its own result; the head is 0000 even when some failed.
        answers.append(QJsonObject { { QStringLiteral("patsto_no"), change.value(QStringLiteral("patsto_no")) },
            { QStringLiteral("menu_id"), menuId }, { QStringLiteral("result_code"), code } });
    }
    // The menus are written back even when no change applied.
    FShop.insert(QStringLiteral("mealTicketMenus"), menus);
    // The business's devices hear that the usable hours changed.
    const QJsonObject notice { { QStringLiteral("dataHeader"),
                                   QJsonObject { { QStringLiteral("serviceCode"), QStringLiteral("OPFIFFMT0001") } } },
        { QStringLiteral("dataBody"), QJsonObject { { QStringLiteral("patsto_no"), body.value(QStringLiteral("patsto_no")) } } } };
    // One finished notice is queued per topic listed under mealTicketDevices.
    for (const QJsonValue& topic : FShop.value(QStringLiteral("mealTicketDevices")).toArray())
        FPushes.append({ QStringLiteral("/topic/") + topic.toString(), QJsonDocument(notice).toJson(QJsonDocument::Compact) });
    return fnHeadReply(cOk, QString(), QJsonObject { { QStringLiteral("response_list"), answers } }, QStringLiteral("SUCCESS"));
}
