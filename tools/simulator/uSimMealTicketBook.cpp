/*
 * Keeps the simulated meal tickets in one map keyed by ticket number and answers the five
 * cafeteria paths from it. fnAnswer checks the path and the envelope, then hands the body to one
 * handler: fnCertify marks tickets used and logs each use, fnList, fnTodayUses and fnSales read
 * that state, fnESGScan counts scans, and fnCancel undoes a use and queues a notice that
 * fnTakePushes hands out. The tickets, device, reply delay and pushes are shared under FMutex;
 * each handler and accessor locks it once, while fnCertifyOne and fnUsesOf lock nothing and rely
 * on their caller's lock. fnAddTickets and prClear set up and reset the book between runs.
 */
#include "uSimMealTicketBook.h"

#include <utility>

#include <QJsonDocument>

#include "tools/simulator/uSimReplies.h"

namespace {

const QString cCertificationPath = QStringLiteral("/api/cftra/requestCafeteriaTicketCertification");
const QString cListPath = QStringLiteral("/api/cftra/requestCafeteriaTicketList");
const QString cESGScanPath = QStringLiteral("/api/cftra/requestCafeteriaEsgQrScan");
const QString cCancelPath = QStringLiteral("/api/cftra/requestCafeteriaTodayUseTcktCncl");
const QString cSalesPath = QStringLiteral("/api/cftra/requestCafeteriaTicketSalesSummary");
const QString cPageCode = QStringLiteral("PU01");

const QString cOk = QStringLiteral("0000");
const QString cBadRequest = QStringLiteral("9000");
const QString cUnknownTicket = QStringLiteral("8101");
const QString cUsedTicket = QStringLiteral("8102");
const QString cOtherShop = QStringLiteral("8103");
const QString cNotUsed = QStringLiteral("8104");
const QString cCancelCode = QStringLiteral("OPFIFFMT0002");

// Every malformed request of this book, from a wrong envelope to a missing field, is answered with
// this 9000 head.
TSimReply fnBadRequest()
{
    return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));
}

// A missing key or a value of another type gives the fallback, so a ticket number sent as a JSON
// number reads as empty.
QString fnText(const QJsonObject& object, const char* key, const QString& fallback = QString())
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : fallback;
}

// Serialises without whitespace; the QR texts and the cancel notice are built this way.
QByteArray fnCompact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace

// Weights the UTF-16 code units 1, 3, 1, 3 from the first character, sums them and returns the
// digit that brings the sum up to a multiple of ten. For "AB": 65 x 1 + 66 x 3 = 263, 263 % 10 =
// 3, (10 - 3) % 10 = 7, so "7"; a sum ending in 0 gives "0" because of the outer modulo.
QString TSimMealTicketBook::fnKeyCode(const QString& ticketNumber)
{
    int sum = 0;
    for (qsizetype i = 0; i < ticketNumber.size(); ++i)
        sum += static_cast<int>(ticketNumber.at(i).unicode()) * (i % 2 == 0 ? 1 : 3);
    return QString::number((10 - sum % 10) % 10);
}

bool TSimMealTicketBook::fnAddTickets(const QJsonObject& request, QJsonArray& codes, QString& error)
{
    // Settings alone add no ticket.
    const QJsonArray tickets = request.contains(QStringLiteral("tickets")) ? request.value(QStringLiteral("tickets")).toArray()
                               : request.contains(QStringLiteral("meal_tckt_no")) ? QJsonArray{request}
                                                                                 : QJsonArray();
    // The settings below apply before any ticket is checked, so they stay set even when a later
    // ticket is refused.
    std::lock_guard lock(FMutex);
    if (request.contains(QStringLiteral("device")))
        FDevice = fnText(request, "device");
    if (request.contains(QStringLiteral("replyDelayMs")))
        FReplyDelayMs = request.value(QStringLiteral("replyDelayMs")).toInt();
    // Tickets are stored one at a time: when one fails, those before it are already in the book
    // and their codes already in codes, and the rest are skipped.
    for (const QJsonValue& each : tickets) {
        const QJsonObject given = each.toObject();
        const QString number = fnText(given, "meal_tckt_no");
        // The length counts UTF-16 units; ord_id below takes the first 11 of them.
        if (number.size() != 15) {
            error = QStringLiteral("a ticket needs a 15-character \"meal_tckt_no\"");
            return false;
        }
        // Missing or non-string fields take the defaults here: ord_no defaults to "N" followed by
        // the number, ord_id to its first 11 characters, and the request's "menu_nm" is kept as
        // "meal_tckt_nm", the key the list answers carry.
        QJsonObject values{{QStringLiteral("biz_reg_no"), fnText(given, "biz_reg_no", QStringLiteral("1234567890"))},
                           {QStringLiteral("patsto_no"), fnText(given, "patsto_no", QStringLiteral("P0001"))},
                           {QStringLiteral("ord_no"), fnText(given, "ord_no", QStringLiteral("N") + number)},
                           {QStringLiteral("ord_id"), fnText(given, "ord_id", number.left(11))},
                           {QStringLiteral("meal_tckt_no"), number},
                           {QStringLiteral("menu_id"), fnText(given, "menu_id", QStringLiteral("M01"))},
                           {QStringLiteral("meal_tckt_nm"), fnText(given, "menu_nm", QStringLiteral("점심 식권"))},
                           {QStringLiteral("menu_amt"), given.value(QStringLiteral("menu_amt")).toDouble(6500)},
                           {QStringLiteral("meal_tckt_vld_term"),
                            fnText(given, "meal_tckt_vld_term", QStringLiteral("20991231"))}};
        // sotid is copied only when given as a string; it has no default.
        if (given.value(QStringLiteral("sotid")).isString())
            values.insert(QStringLiteral("sotid"), given.value(QStringLiteral("sotid")));
        // A number already in the book is replaced whole, clearing its uses and both counters.
        TTicket& ticket = FTickets[number];
        ticket = TTicket();
        ticket.FValues = values;
        // "used" marks a ticket used without a logged use, so a certification of it answers 8102
        // rather than being taken for a repeat.
        ticket.FUsed = given.value(QStringLiteral("used")).toBool(false);
        // The certification QR carries the check digit from fnKeyCode; the ESG QR carries none and
        // is flagged with esg_yn "Y".
        const QJsonObject qr{{QStringLiteral("patsto_no"), values.value(QStringLiteral("patsto_no"))},
                             {QStringLiteral("meal_tckt_no"), number},
                             {QStringLiteral("meal_tckt_amt"), values.value(QStringLiteral("menu_amt"))},
                             {QStringLiteral("key_code"), fnKeyCode(number)},
                             {QStringLiteral("menu_id"), values.value(QStringLiteral("menu_id"))},
                             {QStringLiteral("menu_nm"), values.value(QStringLiteral("meal_tckt_nm"))}};
        const QJsonObject esgQr{{QStringLiteral("patsto_no"), values.value(QStringLiteral("patsto_no"))},
                                {QStringLiteral("meal_tckt_no"), number},
                                {QStringLiteral("menu_id"), values.value(QStringLiteral("menu_id"))},
                                {QStringLiteral("menu_nm"), values.value(QStringLiteral("meal_tckt_nm"))},
                                {QStringLiteral("esg_yn"), QStringLiteral("Y")}};
        // Each ticket gets one entry whose QR texts are the compact JSON of the two objects above.
        codes.append(QJsonObject{{QStringLiteral("meal_tckt_no"), number},
                                 {QStringLiteral("qr"), QString::fromUtf8(fnCompact(qr))},
                                 {QStringLiteral("esg_qr"), QString::fromUtf8(fnCompact(esgQr))}});
    }
    return true;
}

QJsonArray TSimMealTicketBook::fnTickets() const
{
    std::lock_guard lock(FMutex);
    QJsonArray tickets;
    // Tickets come out in ticket-number order, as the map keeps them.
    for (const auto& [number, ticket] : FTickets) {
        QJsonArray uses;
        for (const TUse& use : ticket.FUses)
            uses.append(QJsonObject{{QStringLiteral("qr_dttm"), use.FQrDateTime},
                                    {QStringLiteral("device_uuid"), use.FDeviceUuid}});
        tickets.append(QJsonObject{{QStringLiteral("meal_tckt_no"), number},
                                   {QStringLiteral("used"), ticket.FUsed},
                                   {QStringLiteral("uses"), uses},
                                   {QStringLiteral("certifications"), ticket.FCertifications},
                                   {QStringLiteral("esg_scans"), ticket.FESGScans}});
    }
    return tickets;
}

std::optional<TSimReply> TSimMealTicketBook::fnAnswer(const TSimRequest& request, const QDateTime& now)
{
    const QString& path = request.FPath;
    // Paths outside these five are left to other books by returning nullopt.
    if (path != cCertificationPath && path != cListPath && path != cESGScanPath && path != cCancelPath
        && path != cSalesPath)
        return std::nullopt;
    const QJsonObject json = request.FJson.object();
    const QJsonObject header = json.value(QStringLiteral("dataHeader")).toObject();
    const QJsonObject body = json.value(QStringLiteral("dataBody")).toObject();
    // The pages' lists come with their own service code, the sync thread's without.
    const bool pageList = path == cListPath && body.value(QStringLiteral("use_yn")).isDouble();
    // The expected service code: OPFIFFMT0002 for cancels, PU01 for sales and the page list, none
    // for certification, ESG scans and the sync list. A list request whose use_yn is a number is
    // the page's; the string form is the sync thread's.
    const QString serviceCode = path == cCancelPath ? cCancelCode : path == cSalesPath || pageList ? cPageCode : QString();
    // A wrong envelope is refused before any body field is read.
    if (!fnEnvelopeIs(header, serviceCode))
        return fnBadRequest();
    if (path == cCertificationPath)
        return fnCertify(body);
    // The page list is tested before the plain list path, of which it is a case.
    if (pageList)
        return fnTodayUses(body, now.date());
    if (path == cSalesPath)
        return fnSales(body);
    if (path == cListPath)
        return fnList(body);
    if (path == cESGScanPath)
        return fnESGScan(body);
    // Only the cancel path is left here.
    return fnCancel(body);
}

TSimReply TSimMealTicketBook::fnCertify(const QJsonObject& body)
{
    // A missing or non-array ticket_list reads as empty and is refused.
    const QJsonArray list = body.value(QStringLiteral("ticket_list")).toArray();
    if (list.isEmpty())
        return fnBadRequest();
    // Every element is checked before any is applied, so one element missing a text field refuses
    // the whole batch with no ticket touched.
    for (const QJsonValue& element : list)
        if (!fnHasTexts(element.toObject(),
                        {"patsto_no", "meal_tckt_no", "qr_dttm", "menu_id", "menu_amt", "device_uuid"}))
            return fnBadRequest();
    std::lock_guard lock(FMutex);
    QJsonArray answers;
    // One answer per element, in the request's order, each with its own result code; the head says
    // 0000 even when some elements failed.
    for (const QJsonValue& element : list)
        answers.append(fnCertifyOne(element.toObject()));
    // The delay holds back only the reply: the uses were already recorded above.
    return TSimReply::fnDelayed(fnHeadReply(cOk, QStringLiteral("정상 처리되었습니다."),
                                            QJsonObject{{QStringLiteral("response_list"), answers}}),
                                FReplyDelayMs);
}

// Runs under fnCertify's lock. The checks run in order: an unknown number gives 8101, then a
// different shop 8103, then an already used ticket.
QJsonObject TSimMealTicketBook::fnCertifyOne(const QJsonObject& element)
{
    const QString number = fnText(element, "meal_tckt_no");
    const QString patstoNo = fnText(element, "patsto_no");
    const TUse use{fnText(element, "qr_dttm"), fnText(element, "device_uuid")};
    const auto answer = [&](const QString& code, const QString& message) {
        return QJsonObject{{QStringLiteral("result_code"), code},
                           {QStringLiteral("result_message"), message},
                           {QStringLiteral("patsto_no"), patstoNo},
                           {QStringLiteral("meal_tckt_no"), number}};
    };
    const auto found = FTickets.find(number);
    if (found == FTickets.end())
        return answer(cUnknownTicket, QStringLiteral("등록되지 않은 식권입니다."));
    TTicket& ticket = found->second;
    if (ticket.FValues.value(QStringLiteral("patsto_no")).toString() != patstoNo)
        return answer(cOtherShop, QStringLiteral("가맹점 정보가 다른 식권입니다."));
    if (ticket.FUsed) {
        // The same use again: its first answer was lost on the way.
        const bool repeated = !ticket.FUses.isEmpty() && ticket.FUses.last().FQrDateTime == use.FQrDateTime
                              && ticket.FUses.last().FDeviceUuid == use.FDeviceUuid;
        // Only the last logged use is compared, and a repeat counts nothing: a repeat of an
        // earlier use, after a cancel and a new use, answers 8102.
        return repeated ? answer(cOk, QStringLiteral("정상 처리되었습니다."))
                        : answer(cUsedTicket, QStringLiteral("이미 사용된 식권입니다."));
    }
    // A first use marks the ticket, logs its time and device and counts one certification;
    // fnUsesOf and fnCancel read the logged use.
    ticket.FUsed = true;
    ticket.FUses.append(use);
    ++ticket.FCertifications;
    return answer(cOk, QStringLiteral("정상 처리되었습니다."));
}

TSimReply TSimMealTicketBook::fnList(const QJsonObject& body)
{
    // The sync list accepts only use_yn as the string "0"; the number form was routed to
    // fnTodayUses.
    if (!fnHasTexts(body, {"biz_reg_no", "use_yn"}) || body.value(QStringLiteral("use_yn")).toString() != QLatin1String("0"))
        return fnBadRequest();
    std::lock_guard lock(FMutex);
    QJsonArray list;
    // Only unused tickets are listed, each as its stored field set, so a cancelled ticket is
    // listed again.
    for (const auto& [number, ticket] : FTickets)
        if (!ticket.FUsed)
            list.append(ticket.FValues);
    return fnHeadReply(cOk, QStringLiteral("정상 처리되었습니다."), QJsonObject{{QStringLiteral("ticket_list"), list}});
}

// Locks nothing: fnTodayUses and fnSales call it under FMutex.
QList<QJsonObject> TSimMealTicketBook::fnUsesOf(const QString& day) const
{
    QList<QJsonObject> uses;
    for (const auto& [number, ticket] : FTickets) {
        // Only a ticket still used counts, and only by its last use, so a cancelled ticket drops
        // out; the match is a prefix of qr_dttm, so a "yyyyMMdd" day matches every time on that
        // day.
        if (!ticket.FUsed || ticket.FUses.isEmpty() || !ticket.FUses.last().FQrDateTime.startsWith(day))
            continue;
        uses.append(QJsonObject{{QStringLiteral("qr_dttm"), ticket.FUses.last().FQrDateTime},
                                {QStringLiteral("meal_tckt_no"), number},
                                {QStringLiteral("meal_tckt_nm"), ticket.FValues.value(QStringLiteral("meal_tckt_nm"))},
                                {QStringLiteral("menu_amt"), ticket.FValues.value(QStringLiteral("menu_amt"))},
                                {QStringLiteral("qr_chksum"), fnKeyCode(number)},
                                {QStringLiteral("patsto_no"), ticket.FValues.value(QStringLiteral("patsto_no"))}});
    }
    return uses;
}

TSimReply TSimMealTicketBook::fnTodayUses(const QJsonObject& body, const QDate& today)
{
    // The page sends use_yn as the number 1 and a fragment of a ticket number in meal_tckt_no.
    if (!fnHasTexts(body, {"biz_reg_no", "meal_tckt_no"}) || body.value(QStringLiteral("use_yn")).toInt() != 1)
        return fnBadRequest();
    const QString digits = fnText(body, "meal_tckt_no");
    std::lock_guard lock(FMutex);
    QJsonArray list;
    // The day comes from the clock passed to fnAnswer, not from the request; a use is kept when
    // its ticket number contains the sent digits anywhere.
    for (const QJsonObject& use : fnUsesOf(today.toString(QStringLiteral("yyyyMMdd"))))
        if (use.value(QStringLiteral("meal_tckt_no")).toString().contains(digits))
            list.append(use);
    return fnHeadReply(cOk, QStringLiteral("정상 처리되었습니다."), QJsonObject{{QStringLiteral("ticket_list"), list}});
}

TSimReply TSimMealTicketBook::fnSales(const QJsonObject& body)
{
    if (!fnHasTexts(body, {"biz_reg_no", "sel_dt"}))
        return fnBadRequest();
    std::lock_guard lock(FMutex);
    QList<QString> names;
    // The map keys sort by name, so names keeps the order of first appearance for the reply.
    std::map<QString, std::pair<int, double>> sums;
    for (const QJsonObject& use : fnUsesOf(fnText(body, "sel_dt"))) {
        const QString name = use.value(QStringLiteral("meal_tckt_nm")).toString();
        if (!sums.count(name))
            names.append(name);
        // Two uses named A at 6500 and one named B at 7000 give A with 2 and 13000, then B with 1
        // and 7000, in the order the uses came.
        sums[name].first += 1;
        sums[name].second += use.value(QStringLiteral("menu_amt")).toDouble();
    }
    QJsonArray list;
    for (const QString& name : names)
        list.append(QJsonObject{{QStringLiteral("meal_tckt_nm"), name},
                                {QStringLiteral("cmpt_cnt"), sums[name].first},
                                {QStringLiteral("cmpt_amt"), sums[name].second}});
    return fnHeadReply(cOk, QStringLiteral("정상 처리되었습니다."), QJsonObject{{QStringLiteral("summary_list"), list}});
}

TSimReply TSimMealTicketBook::fnESGScan(const QJsonObject& body)
{
    if (!fnHasTexts(body, {"patsto_no", "meal_tckt_no", "qr_dttm"}))
        return fnBadRequest();
    std::lock_guard lock(FMutex);
    // A scan is counted for any known ticket, used or not, and its patsto_no is not compared.
    const auto found = FTickets.find(fnText(body, "meal_tckt_no"));
    if (found == FTickets.end())
        return fnHeadReply(cUnknownTicket, QStringLiteral("등록되지 않은 식권입니다."));
    ++found->second.FESGScans;
    return fnHeadReply(cOk, QStringLiteral("정상 처리되었습니다."));
}

TSimReply TSimMealTicketBook::fnCancel(const QJsonObject& body)
{
    // Only cncl_yn "1" is accepted; qr_chksum must be present as text but is not compared with the
    // check digit.
    if (!fnHasTexts(body, {"patsto_no", "meal_tckt_no", "qr_chksum", "cncl_yn"})
        || body.value(QStringLiteral("cncl_yn")).toString() != QLatin1String("1"))
        return fnBadRequest();
    std::lock_guard lock(FMutex);
    const QString number = fnText(body, "meal_tckt_no");
    const auto found = FTickets.find(number);
    if (found == FTickets.end())
        return fnHeadReply(cUnknownTicket, QStringLiteral("등록되지 않은 식권입니다."));
    TTicket& ticket = found->second;
    // Cancelling an unused ticket answers 8104 and queues nothing.
    if (!ticket.FUsed)
        return fnHeadReply(cNotUsed, QStringLiteral("사용되지 않은 식권입니다."));
    // The use log is kept, so fnCertifyOne still compares against the last use; the ticket shows
    // again in fnList.
    ticket.FUsed = false;
    // The topic is the device set through fnAddTickets when there is one, else the business number
    // joined to the last use's device uuid, else none. For biz_reg_no "1234567890" and device
    // "abc" the destination is "/topic/1234567890abc".
    const QString device = !FDevice.isEmpty() ? FDevice
                           : ticket.FUses.isEmpty()
                               ? QString()
                               : ticket.FValues.value(QStringLiteral("biz_reg_no")).toString()
                                     + ticket.FUses.last().FDeviceUuid;
    const QJsonObject notice{
        {QStringLiteral("dataHeader"), QJsonObject{{QStringLiteral("serviceCode"), cCancelCode}}},
        {QStringLiteral("dataBody"), QJsonObject{{QStringLiteral("meal_tckt_no"), number},
                                                 {QStringLiteral("patsto_no"), fnText(body, "patsto_no")}}}};
    // With no topic the cancel still succeeds but nothing is queued.
    if (!device.isEmpty())
        FPushes.append({QStringLiteral("/topic/") + device, fnCompact(notice)});
    return fnHeadReply(cOk, QStringLiteral("취소 처리되었습니다."));
}

QList<QPair<QString, QByteArray>> TSimMealTicketBook::fnTakePushes()
{
    std::lock_guard lock(FMutex);
    // Hands out the queued notices and empties the queue in one step under the lock.
    return std::exchange(FPushes, {});
}

void TSimMealTicketBook::prClear()
{
    std::lock_guard lock(FMutex);
    FTickets.clear();
    FDevice.clear();
    FReplyDelayMs = 0;
    FPushes.clear();
}
