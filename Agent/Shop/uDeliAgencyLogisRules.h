#pragma once

#include <cstdint>

#include <QList>
#include <QString>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Shop/uDeliAgencyRules.h"

// The authentication-code shop search of an agency linked through its own
// program: the code's length and paste rules, the checks before a search,
// the search itself and how a found shop reads.

const QString cLogisBizRegNoCheckText = QStringLiteral("입력한 내용을 다시 확인해 주세요.");
const QString cLogisAuthCodeCheckText = QStringLiteral("인증코드를 다시 확인해 주세요.");
const QString cLogisNoShopText = QStringLiteral("연동 가능한 가게정보가 없습니다.\r\n해당 배달 대행사로 문의해 주세요.");

// 32 characters for the agency "94001", 7 for every other.
int32_t fnAuthCodeMaxLength(const QString& deliveryCode);
// A pasted text as the code box takes it: ASCII letters and digits only,
// upper-cased, cut to the length.
QString fnPastedAuthCode(const QString& text, int32_t maxLength);
// The business id's characters 1-3, 4-5 and 6-10 joined with "-".
QString fnBizRegNoShown(const QString& bizRegNo);

enum TAuthSearchCheck { ascOk, ascBizRegNo, ascAuthCode };
// Before a search: the shown business number without "-" has 10
// characters, the trimmed code the box's whole length.
TAuthSearchCheck fnCheckAuthSearch(const QString& bizRegNoShown, const QString& authCode, int32_t maxLength);

// The shops the agency knows under this business and code, in the reply's
// order; true only for "0000" and "OK" with at least one shop, and only
// then are the shops replaced.
bool RequestDeliAgentShopList(const TDeliAgencySend& send, const TSetDeliAgent* agent, const QString& authCode,
                              QList<TMappingShop>& shops);

// A shop's cell: its name, then the basic and the detailed address each on
// a line of its own when there is one.
QString fnMappingShopText(const TMappingShop& shop);
