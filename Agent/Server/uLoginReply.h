#pragma once

#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>

#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uTypeDef.h"

// The body of a successful LO01 reply, read whole before anything of it is
// taken over, so that a malformed body changes nothing. Keys the service may
// leave out or send as null are optional here.
struct TLoginReplyBody
{
    QString FCertNo;
    QDateTime FPresentTime;
    QString FHttpsAddr;
    QString FOpCenterTel;
    QString FOpCenterTime;
    std::optional<QString> FFileEncKey;
    QString FWebSocketUrl;
    int32_t FWebSocketPort = 0;
    QString FBizPlcNm;
    std::optional<QString> FRpsntPatstoNo;
    std::optional<QString> FBossSiteUrl;
    std::optional<bool> FMealTicketSellYN;
    std::optional<bool> FEsgMealTicketYN;
    std::optional<bool> FShopMealSpclStoYN;
    std::optional<bool> FFirstLoginToday;
    QList<TOperateTime> FOperateTimes;
    QList<TDeliveryAgent> FDeliveryAgents;
    QList<TNoticeData> FNotices;
    std::optional<bool> FOtsAutoLoginYN;
    std::optional<bool> FRiderNotCallYN;
};

// Nullopt with the reason when a required key is missing or a number or
// time does not convert.
std::optional<TLoginReplyBody> fnReadLoginReplyBody(const TJson& body, QString& error);

// "patsto_reprn_url" when present and not null, trimmed.
std::optional<QString> fnReadBossSiteUrl(const TJson& body);

// Takes the body over into the process-wide values, the running clock, the
// settings store and settings.json; logs under the tag.
void prTakeOverLoginReplyBody(const TLoginReplyBody& body, const QString& tag);
