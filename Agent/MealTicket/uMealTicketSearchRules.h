#pragma once

#include <QList>
#include <QString>

// The same-day usage search and cancel: request bodies, the reading of the
// list and cancel replies, the grid's texts and the popups' HTML. Every
// service value placed in the popups is escaped: they are rich text.

// One use of today as the list reply gives it.
struct TMealTicketUse
{
    QString QrDttm;
    QString MealTcktNo;
    QString MealTcktNm;
    QString PatstoNo;
    QString QrChksum;
    double MenuAmt = 0.0;
};

// The list request: "use_yn" 1 as a number, the ticket text as typed.
QString fnMealTicketUsageListRequest(const QString& ABizRegNo, const QString& AMealTicketNo);
// The cancel request of one use; "cncl_yn" "1" as a text.
QString fnMealTicketCancelRequest(const QString& APatstoNo, const QString& AMealTicketNo, const QString& AQRChksum);

struct TMealTicketUsageReply
{
    // A reply that does not read, or a list that stops at a malformed
    // element, leaves the result panel as it was; otherwise the panel shows
    // exactly when rows came (a refusal brings none).
    bool FKeepPanel = true;
    // The rows read before a malformed element stop the reading stay.
    QList<TMealTicketUse> FRows;
};
TMealTicketUsageReply fnReadMealTicketUsageList(const QString& AReply);

// Column 1: the ticket's serial, its last 4 characters.
QString fnTicketSerial(const QString& AMealTicketNo);
// Column 2: the order id, characters 1-6, "-", characters 7-11.
QString fnTicketOrderId(const QString& AMealTicketNo);

enum TCancelReplyState { crsUnreadable, crsCancelled, crsRefused };
struct TMealTicketCancelReply
{
    TCancelReplyState FState = crsUnreadable;
    QString FResultMsg;
};
TMealTicketCancelReply fnReadMealTicketCancel(const QString& AReply);

// The confirm popup's text for a row's shown texts.
QString fnCancelConfirmHtml(const QString& AUseTime, const QString& AOrderId, const QString& ASerial,
    const QString& AAmount);
// The result popup's text: the success line, or the failure line with the
// reason, "resultMsg" from its 7th character.
QString fnCancelResultHtml(bool ACancelled, const QString& AResultMsg);
