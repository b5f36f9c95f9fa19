#pragma once

#include <cstdint>
#include <optional>

#include <QList>
#include <QString>

#include "Agent/Common/uJSONSetting.h"

// Requests and replies of the shop-settings dialect: a query sends
// {"dma_para":{…}}, a save {"dlt_input":[…]}, and a reply reports in
// "dma_error" ("SUCCESS" with "000" when done).

// The log texts of a reply without a readable "dma_error" or body.
const QString cShopNoHeadText = QStringLiteral("응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다.");
const QString cShopNoBodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");

struct TPatStoRow
{
    QString FPatStoNm;
    QString FPatStoNo;
};

// {"dma_para":{"biz_reg_no": the business id's first 10 characters,
// "sotid": its characters 11 to 14}}.
QString fnShopListRequest(const QString& bizRegNo);
// The rows of "dlt_patstoMbrId" in their order; false (logged under the
// tag) when the reply is no JSON or the array cannot be read.
bool fnReadShopList(const QString& tag, const QString& reply, QList<TPatStoRow>& rows);

struct TDmaError
{
    QString FResult;
    QString FResultCode;
    QString FResultMsg;
};
// "dma_error" with its three texts; nullopt when it is missing or not an
// object.
std::optional<TDmaError> fnReadDmaError(const TJson& reply);

// A member trimmed, "null" read as empty, missing read as empty.
QString fnRowText(const TJson& row, const char* key);
// A member that must hold a whole number; nullopt otherwise.
std::optional<int32_t> fnRowNumber(const TJson& row, const char* key);

// {"dma_para": para} or {"dlt_input": rows} as the service receives it.
QString fnQueryText(TJson para);
QString fnSaveText(TJson rows);

enum TShopSaveOutcome { soSaved, soRefused, soUnreadable };
// The save's reply: saved with "SUCCESS" and "000", refused with any other
// answer, unreadable (logged under the tag) when it is no JSON or has no
// "dma_error".
TShopSaveOutcome fnReadSaveReply(const QString& tag, const QString& reply);
