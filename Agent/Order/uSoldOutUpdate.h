#pragma once

#include <functional>

#include <QString>

// The sold-out update of one menu or option of a shop, as both the cancel
// dialog and the sold-out screen send it: {"dma_req":{"patsto_no", "menu_id"
// | "optn_id" then "hide_yn": 0, "sldot_yn": 1 or 0, "fin_chg_id"}}, the
// two flags as JSON numbers, the shop number and the id as the texts they are.

// Sends a sold-out update: url, request, reply; false when nothing usable came back.
using TSoldOutSender = std::function<bool(const QString& AUrl, const QString& ARequest, QString& AReply)>;

struct TSoldOutUpdate
{
    bool Option = false;
    QString PatStoNo;
    QString Id;
    bool SoldOut = true;
    QString BizRegNo;
};

QString fnSoldOutUpdateUrl(bool AOption);
QString fnSoldOutUpdateRequest(const TSoldOutUpdate& AUpdate);
// Sends the update; true only when the service answered "SUCCESS" with
// "000". A failed exchange is logged under the tag with the id and the
// failure text, an unreadable reply as such.
bool fnSendSoldOutUpdate(const TSoldOutUpdate& AUpdate, const QString& ATag, const QString& AFailureText, const TSoldOutSender& ASend);
