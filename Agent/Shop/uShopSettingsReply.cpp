/*
 * Builds the shop-settings requests, which wrap parameters in "dma_para" or rows in "dlt_input",
 * and reads their replies: the shop list from "dlt_patstoMbrId" and a save's result from
 * "dma_error". Member texts are all read through fnRowText, which fnRowNumber and fnReadDmaError
 * build on, so they share its handling of missing members.
 */
#include "uShopSettingsReply.h"

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uLog.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cShopListArrived = QStringLiteral("가맹점 목록이 성공적으로 수신되었습니다.");
const QString cShopListUnreadable = QStringLiteral("응답 전문을 구문 분석하는 동안 오류가 발생했습니다.");

} // namespace

QString fnShopListRequest(const QString& bizRegNo)
{
    // For example, "12345678900001" sends "1234567890" and "0001". An id of 10 characters or fewer
    // sends an empty "sotid".
    return fnQueryText(TJson{{"biz_reg_no", fnJsonText(bizRegNo.left(10))}, {"sotid", fnJsonText(bizRegNo.mid(10, 4))}});
}

bool fnReadShopList(const QString& tag, const QString& reply, QList<TPatStoRow>& rows)
{
    // The list is cleared first, so every failure leaves it empty. The arrival line is logged
    // before parsing, even for a reply that then fails.
    rows.clear();
    prWriteLog(llNone, QStringLiteral("%1 | %2 ").arg(tag, cShopListArrived));
    TJson json;
    if (!fnParseReply(tag, reply, json))
        return false;
    const auto list = json.find("dlt_patstoMbrId");
    if (list == json.end() || !list->is_array()) {
        prWriteLog(llError, fnLogText(tag, cShopListUnreadable));
        return false;
    }
    for (const TJson& row : *list) {
        if (!row.is_object()) {
            // A row that is no object discards the rows already taken, so a reply is taken whole
            // or not at all.
            rows.clear();
            prWriteLog(llError, fnLogText(tag, cShopListUnreadable));
            return false;
        }
        rows.append({fnRowText(row, "patsto_nm"), fnRowText(row, "patsto_no")});
    }
    return true;
}

std::optional<TDmaError> fnReadDmaError(const TJson& reply)
{
    const auto error = reply.find("dma_error");
    if (error == reply.end() || !error->is_object())
        return std::nullopt;
    return TDmaError{fnRowText(*error, "result"), fnRowText(*error, "resultCode"), fnRowText(*error, "resultMsg")};
}

QString fnRowText(const TJson& row, const char* key)
{
    return fnNullToEmpty(fnMemberText(row, key).value_or(QString()));
}

// An empty or non-numeric text gives nullopt. For example, "12" gives 12, while a missing member
// gives nullopt rather than 0.
std::optional<int32_t> fnRowNumber(const TJson& row, const char* key)
{
    bool ok = false;
    const int32_t value = fnRowText(row, key).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString fnQueryText(TJson para)
{
    TJson request = TJson::object();
    request["dma_para"] = std::move(para);
    return fnJsonToText(request);
}

QString fnSaveText(TJson rows)
{
    TJson request = TJson::object();
    request["dlt_input"] = std::move(rows);
    return fnJsonToText(request);
}

TShopSaveOutcome fnReadSaveReply(const QString& tag, const QString& reply)
{
    TJson json;
    if (!fnParseReply(tag, reply, json))
        return soUnreadable;
    const std::optional<TDmaError> head = fnReadDmaError(json);
    if (!head) {
        prWriteLog(llError, fnLogText(tag, cShopNoHeadText));
        return soUnreadable;
    }
    // Both texts must match. For example, "SUCCESS" with "001" is refused, and so is a failure
    // with "000".
    return head->FResult == QLatin1String("SUCCESS") && head->FResultCode == QLatin1String("000") ? soSaved : soRefused;
}
