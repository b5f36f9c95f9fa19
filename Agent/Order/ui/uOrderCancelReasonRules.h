#pragma once

#include <functional>
#include <vector>

#include <QList>
#include <QString>

#include "Agent/Order/uSoldOutUpdate.h"

class TOrder;

// The rules of the order cancel dialog, worked out without pixels: which
// reasons an order offers, their texts and pictures, the header's time, the
// menu-list request and reply, and the sold-out updates.

constexpr int cDefaultCancelReason = 4;
constexpr int cSoldOutCancelReason = 3;

// The reason buttons of an order, left to right, with their width and the
// size part of their pictures. Designed: the six-button row that orders
// without a row of their own keep, whose clicks choose reason 04 and light
// no button.
struct TCancelReasonRow
{
    QList<int> Reasons;
    int Width = 128;
    QString SizePart;
    bool Designed = false;
};

// Every reason button the dialog has, in the designed order, then the
// reasons that only some rows show.
const QList<int>& fnAllCancelReasons();
TCancelReasonRow fnCancelReasonRow(const TOrder& AOrder);
// The six-button row as the dialog was designed, before an order lays it out.
TCancelReasonRow fnDesignedCancelReasonRow();
// The customer text of a reason; empty for an unknown one.
QString fnCancelReasonText(int AReason);
// "%.2d" of the reason.
QString fnCancelReasonCode(int AReason);
// "IMG_ORDER_CANCEL_REASON" + two digits + size part + "_ON"/"_OFF".
QString fnCancelReasonPicture(int AReason, const QString& ASizePart, bool AOn);
// The type badge of the dialog's header; empty for other types.
QString fnCancelTypeBadge(const TOrder& AOrder);

struct TCancelOrderTime
{
    QString Title;
    QString Time;
    bool Finished = false;  // title and time in the accent colour
};
TCancelOrderTime fnCancelOrderTime(const TOrder& AOrder);

// The menu-list request ("PU02") of the order.
QString fnOrderMenuRequest(const QString& APatstoNo, const QString& AOrdNo);

// One row of the sold-out grid.
struct TSoldOutLine
{
    bool Option = false;
    QString Name;
    QString Id;
    bool Ticked = false;

    // "메뉴" or "옵션".
    QString fnKind() const;
};

// Reads the menu-list reply into rows; only a "0000"/"OK" reply fills
// them. False (rows untouched) when the reply is no list to show. A row
// missing a key ends the list: the rows read so far are kept and the
// result is true.
bool fnReadOrderMenuReply(const QString& AReply, const QString& AOrdNo, std::vector<TSoldOutLine>& ALines);

// The sold-out update of a menu or option row of the shop; true only when
// the service answered "SUCCESS" with "000".
bool SetSoldOutMenu(const TSoldOutLine& ALine, const QString& APatstoNo, const QString& ABizRegNo,
                    const TSoldOutSender& ASend);

// The pop-up message of a row whose update failed; the name is escaped, the
// rest is the fixed markup.
QString fnSoldOutFailureHtml(const TSoldOutLine& ALine);
