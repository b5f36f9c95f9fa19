#pragma once

#include <optional>

#include <QString>

// How the delivery cancel and delivery-call failure popups read their texts.

// A delivery agency's cancel notice: the state code, a line feed and the
// notice, fields apart at "|" or line feeds. Code "44" carries a reason and
// its details; any other code one notice of one or more lines.
struct TCancelDeliveryTexts
{
    QString Code;
    QString Reason;
    QString Detail;
    QString NotiMsg;
};
TCancelDeliveryTexts fnReadCancelDeliveryMsg(const QString& AText);

// A delivery-call error: "message/comment" or "title/message/comment"
// (further parts ignored); an empty title leaves the popup's own, a text
// without "/" is all message.
struct TDeliveryCallErrorTexts
{
    std::optional<QString> Title;
    QString Message;
    QString Comment;
};
TDeliveryCallErrorTexts fnReadDeliveryCallError(const QString& AText);
