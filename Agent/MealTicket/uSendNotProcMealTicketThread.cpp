/*
 * Keeps the local meal-ticket tables in step with the service on a worker thread. The first pass
 * purges old rows, then downloads the business's unused tickets and stores them; every pass reads
 * the pending uses, posts them to the certification service and marks those the reply names as
 * processed. The five database steps are injected procedures, so an empty one is simply skipped.
 * FSection guards only the target and suspended state; the pass methods run on the thread alone
 * and share FMealTicketList and the tick fields.
 */
#include "Agent/MealTicket/uSendNotProcMealTicketThread.h"

#include <optional>

#include <QLocale>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/MealTicket/uMealTicketRequest.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceReply.h"
#include "Platform/Clock.h"

namespace {

const QString cOk = QStringLiteral("0000");
const QString cBodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");

QString fnTag(const char* routine)
{
    return QStringLiteral("uSendNotProcMealTicketThread.") + QLatin1String(routine);
}

// A member as a trimmed text; absent, null or "null" give an empty one.
QString fnElementText(const TJson& element, const char* key)
{
    // Trimming happens before the null check, so " null " also yields an empty text.
    return fnNullToEmpty(fnMemberText(element, key).value_or(QString()).trimmed());
}

// The array under body.<key>; nullptr when the body or the array is missing.
const TJson* fnBodyArray(const TJson& reply, const char* key)
{
    const auto body = reply.find("body");
    if (body == reply.end() || !body->is_object())
        return nullptr;
    const auto list = body->find(key);
    // A body whose key holds an object or a scalar counts as missing, the same as no key.
    return list != body->end() && list->is_array() ? &*list : nullptr;
}

// One element of the ticket list; nullopt with the reason when malformed.
std::optional<TMealTicket> fnDownloadedTicket(const TJson& element, QString& error)
{
    if (!element.is_object()) {
        error = QStringLiteral("A ticket_list element is not an object");
        return std::nullopt;
    }
    TMealTicket ticket;
    const QString subBizNo = fnElementText(element, "sotid");
    // The sub-shop id is appended to the business number, e.g. "1234567890" with no "sotid"
    // becomes "12345678900000".
    ticket.SetBizRegNo(fnElementText(element, "biz_reg_no") + (subBizNo.isEmpty() ? QStringLiteral("0000") : subBizNo));
    ticket.SetPatstoNo(fnElementText(element, "patsto_no"));
    ticket.SetOrdNo(fnElementText(element, "ord_no"));
    ticket.SetOrdId(fnElementText(element, "ord_id"));
    ticket.SetMealTcktNo(fnElementText(element, "meal_tckt_no"));
    ticket.SetMenuId(fnElementText(element, "menu_id"));
    ticket.SetMenuNm(fnElementText(element, "meal_tckt_nm"));
    ticket.SetMealTcktUseVldTerm(fnElementText(element, "meal_tckt_vld_term"));
    // An absent or null amount leaves the ticket's default amount and is not an error.
    const auto amount = element.find("menu_amt");
    if (amount != element.end() && !amount->is_null()) {
        bool ok = amount->is_number();
        double value = ok ? amount->get<double>() : 0.0;
        // Strings are parsed in the C locale after trimming, so "12.5" gives 12.5; a bool, array
        // or object leaves ok false and rejects the whole element.
        if (amount->is_string())
            value = QLocale::c().toDouble(QString::fromStdString(amount->get<std::string>()).trimmed(), &ok);
        if (!ok) {
            error = QStringLiteral("'menu_amt' is not a number");
            return std::nullopt;
        }
        ticket.SetMenuAmt(value);
    }
    return ticket;
}

}  // namespace

TSendNotProcMealTicketThread::TSendNotProcMealTicketThread(const TSendNotProcMealTicketIntervals& intervals)
    : FInterval(intervals.FIntervalMs)
    , FSetTick(fnGetTickCount())
    , FThread(intervals.FWaitMs, [this] { prExecutePass(); })
{
}

TSendNotProcMealTicketThread::~TSendNotProcMealTicketThread()
{
    // Joins the thread before any member it uses is destroyed.
    prStop();
}

void TSendNotProcMealTicketThread::prUseLocalDB()
{
    // Call before fnResume; the thread reads these procedures without a lock.
    SetSetMealTicketListProc(SetMealTicketList);
    SetGetMealTicketListProc(GetMealTicketList);
    SetCompleteMealTicketProc(CompleteMealTicketList);
    SetClearMealTicketProc(ClearMealTicket);
    SetClearMealTicketNotUseProc(DeleteMealTicketNotUse);
}

void TSendNotProcMealTicketThread::SetTargetForm(THandle target)
{
    std::lock_guard guard(FSection);
    FTarget = target;
}

bool TSendNotProcMealTicketThread::fnResume(THandle target)
{
    std::lock_guard guard(FSection);
    // A stopped thread also has FSuspended false, so a resume after prStop is refused.
    if (!FSuspended)
        return false;
    FSuspended = false;
    prWriteLog(llNone, QStringLiteral("TSendNotProcMealTicketThread.Resume"));
    FTarget = target;
    FThread.prStart();
    return true;
}

void TSendNotProcMealTicketThread::prStop()
{
    {
        std::lock_guard guard(FSection);
        // Clearing the flag first makes any later fnResume fail; the join runs outside the lock so
        // callers of SetTargetForm are not held for a whole pass.
        FSuspended = false;
    }
    FThread.prStop();
}

void TSendNotProcMealTicketThread::prExecutePass()
{
    // The first pass runs on the first wake whatever the interval; later ones only once FInterval
    // ms have passed. With 30000 ms intervals and 10000 ms waits, roughly every third wake sends.
    if (!FFirst && fnTicksSince(FSetTick) < FInterval)
        return;
    // The purge runs before the download so the freshly stored list is not cleared again; a failed
    // download does not stop the send below.
    if (FFirst) {
        PurgeMealTickets();
        RequestMealTicketListProcess();
    }
    prWriteLog(llNotice,
               QStringLiteral("When the polling cycle is reached, the unprocessed meal ticket details that have been "
                              "used are sent."));
    SendNotProcMealTickets();
    // The interval is measured from the end of a pass, not its start.
    FSetTick = fnGetTickCount();
    FFirst = false;
}

void TSendNotProcMealTicketThread::PurgeMealTickets()
{
    if (FClearMealTicketProc)
        FClearMealTicketProc();
    if (FClearMealTicketNotUseProc)
        FClearMealTicketNotUseProc();
}

void TSendNotProcMealTicketThread::RequestMealTicketListProcess()
{
    TJson body = TJson::object();
    body["biz_reg_no"] = fnJsonText(gBizRegNo.fnGet());
    // Asks only for tickets whose use flag is "0".
    body["use_yn"] = "0";
    QString reply;
    const QString request = fnJsonToText(fnMakeEnvelope(QString(), body));
    if (!fnSendJSonObject(gUrlRequestCafeteriaTicketList.fnGet(), request, reply)) {
        prWriteLog(llFailure,
                   fnLogText(fnTag("RequestMealTicketListProcess"), QStringLiteral("식권 목록 요청이 실패했습니다.")));
        return;
    }
    // Nothing is stored unless the whole reply parsed; the purged tables then stay empty until the
    // next start.
    if (ParsingJSONAndInsertData(reply))
        SaveMealTicketList();
}

bool TSendNotProcMealTicketThread::ParsingJSONAndInsertData(const QString& reply)
{
    const QString tag = fnTag("ParsingJSONAndInsertData");
    // Cleared first so that every failure path leaves nothing to save.
    FMealTicketList.clear();
    TJson json;
    if (!fnParseReply(tag, reply, json))
        return false;
    const std::optional<TReplyHead> head = fnReadHeadLogged(tag, json, true);
    if (!head)
        return false;
    if (head->FResultCode != cOk) {
        prWriteLog(llFailure, QStringLiteral("%1 | %2, %3").arg(tag, head->FResultCode, head->FResultMsg));
        return false;
    }
    // Preset so that a missing array, which never enters the loop, logs this reason; an element
    // error overwrites it.
    QString error = QStringLiteral("'body.ticket_list' is missing");
    const TJson* list = fnBodyArray(json, "ticket_list");
    for (size_t i = 0; list && i < list->size(); ++i) {
        std::optional<TMealTicket> ticket = fnDownloadedTicket((*list)[i], error);
        if (!ticket) {
            // One malformed element discards the whole list: all or nothing.
            list = nullptr;
            break;
        }
        if (FMealTicketList.contains(ticket->MealTcktNo()))
            prWriteLog(llError, QStringLiteral("%1 | %2 (%3)")
                                    .arg(tag, QStringLiteral("중복된 식권번호가 수신되었습니다."), ticket->MealTcktNo()));
        // A repeated number is logged and then inserted again under the same key.
        FMealTicketList.insert(ticket->MealTcktNo(), *ticket);
    }
    if (!list) {
        prWriteLog(llError, QStringLiteral("%1 | %2, %3").arg(tag, cBodyText, error));
        FMealTicketList.clear();
        return false;
    }
    // An empty array succeeds, and an empty list is then handed to the store.
    return true;
}

void TSendNotProcMealTicketThread::SaveMealTicketList()
{
    if (FSetMealTicketListProc)
        FSetMealTicketListProc(FMealTicketList);
    // The copy is dropped once stored, so the next pass starts clean.
    FMealTicketList.clear();
}

void TSendNotProcMealTicketThread::SendNotProcMealTickets()
{
    TMealTicketDictionary batch;
    if (FGetMealTicketListProc)
        FGetMealTicketListProc(batch);
    // Completion runs only when the service answered and its reply parsed; otherwise the same uses
    // are read and sent again next pass. An empty batch sends nothing.
    if (RequestSendMealTicketList(batch) && FCompleteMealTicketProc)
        FCompleteMealTicketProc(batch);
}

bool TSendNotProcMealTicketThread::RequestSendMealTicketList(TMealTicketDictionary& batch)
{
    if (batch.isEmpty())
        return false;
    QString reply;
    // A stop waits for this answer: a use the service counted is then
    // recorded as reported, not sent again at the next start.
    if (!fnSendJSonObject(gUrlRequestCafeteriaTicketCertification.fnGet(),
                          fnMealTicketCertificationBody(batch.values()), reply)) {
        prWriteLog(llFailure, fnLogText(fnTag("RequestSendMealTicketList"),
                                        QStringLiteral("미처리된 식권 인증 요청이 실패했습니다.")));
        return false;
    }
    return ParsingJSONAndInsertData2(reply, batch);
}

bool TSendNotProcMealTicketThread::ParsingJSONAndInsertData2(const QString& reply, TMealTicketDictionary& batch)
{
    const QString tag = fnTag("ParsingJSONAndInsertData2");
    TJson json;
    if (!fnParseReply(tag, reply, json))
        return false;
    const std::optional<TReplyHead> head = fnReadHeadLogged(tag, json, true);
    // A failing head leaves the batch uncompleted, so it is retried.
    if (!head || head->FResultCode != cOk)
        return false;
    // One timestamp is taken for every ticket of this reply.
    const QDateTime now = fnGetCurrentDateTime();
    const TJson* list = fnBodyArray(json, "response_list");
    if (!list) {
        prWriteLog(llError, QStringLiteral("%1 | %2 (%3)").arg(tag, cBodyText, QStringLiteral("'body.response_list' is missing")));
        return false;
    }
    for (const TJson& element : *list) {
        if (!element.is_object()) {
            prWriteLog(llError, QStringLiteral("%1 | %2 (%3)")
                                    .arg(tag, cBodyText, QStringLiteral("A response_list element is not an object")));
            // Tickets marked earlier in the loop stay marked only in this batch, which is then not
            // completed.
            return false;
        }
        const QString code = fnElementText(element, "result_code");
        const QString patstoNo = fnElementText(element, "patsto_no");
        const QString number = fnElementText(element, "meal_tckt_no");
        // Entries lacking any of the three keys are ignored and their tickets stay unprocessed.
        if (code.isEmpty() || patstoNo.isEmpty() || number.isEmpty())
            continue;
        const QString message = fnElementText(element, "result_message");
        const bool refused = code != cOk;
        if (refused)
            prWriteLog(llFailure, QStringLiteral("%1 | %2, %3").arg(tag, code, message));
        const auto ticket = batch.find(number);
        // Numbers not in the sent batch are skipped.
        if (ticket == batch.end())
            continue;
        // Refused tickets are marked processed too, keeping the service's code and message;
        // accepted ones get both cleared.
        ticket->SetProcYn(true);
        ticket->SetProcDt(now.toString(QStringLiteral("yyyy-MM-dd")));
        ticket->SetProcTm(now.toString(QStringLiteral("HH:mm:ss")));
        ticket->SetResultCode(refused ? code : QString());
        ticket->SetResultMessage(refused ? message : QString());
    }
    return true;
}
