#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

class TOrder;

// The texts, pictures and rows of an order's detail pane, worked out without
// pixels. The in-progress tab and the finished tab fill the same pane; where
// the finished tab differs it says so through the options.

struct TOrderDetailOptions
{
    // The finished tab's view: finish or cancel date instead of order time,
    // the order and finish (or cancel) times, the payment result and the
    // own fleet's agency and pickup rows; with CancelReason the cancel
    // reason of a cancelled order.
    bool FinishDates = false;
    bool CancelReason = false;
    // Rows the scroll buttons move the menu grid by.
    int32_t ScrollStep = 8;
    // Widths of the menu grid's name, quantity and amount columns, and the
    // widest regular-customer text: the tabs' pane is narrower than the
    // search tab's detail window.
    std::array<int32_t, 3> MenuColumnWidths{152, 58, 85};
    int32_t FreqTextWidth = 265;
    // The road address's lines, the own fleet's and the others', past which
    // it is shortened with "..."; 0: the field is 86 pixels high and the
    // address is not shortened.
    int32_t OwnFleetAddressLines = 2;
    int32_t AddressLines = 0;
};

// One row of the information panel: the panel's name and its value.
struct TDetailRow
{
    QString Panel;
    QString Value;
    bool operator==(const TDetailRow&) const = default;
};

struct TMenuGridLine
{
    QString Name;
    QString Qty;
    QString Amt;
    QString MenuId;
    QStringList Options;  // "└ " and the option name
};

struct TOrderDetailView
{
    QString ShopName;
    QString TypeBadge;  // picture; empty for none
    bool FreqMark = false;
    QString OrdId;
    QString DateTitle;
    QString DateTime;
    QString CancelReason;
    // The finished tab's times ("주문시간 HH:MM", "완료시간 HH:MM") and
    // payment result; empty in the in-progress view.
    QString OrdTime;
    QString CmplTime;
    QString PayResult;

    QString ReqShop;
    QString ReqDeli;
    bool ReqDeliVisible = true;

    bool UseBowlRow = false;
    QString BowlPicture;  // empty: the bowl picture is hidden
    QString SpoonPicture;

    QString MemberBadge;  // empty: no badge
    bool MinorCheck = false;
    QString FreqReason;
    QString FreqString;

    // The information rows shown, top to bottom.
    std::vector<TDetailRow> Rows;
    QString AddrCaption;
    bool AddrCopyVisible = true;
    bool OwnerDelvComment = false;
    QString PickUpTimeOut;  // "[시간초과]" once the expected pickup has passed

    QString OrderAmt;
    QString DeliAmt;
    QString TotalAmt;
    bool DeliAmtVisible = false;
    QString DelvPickupExptTm;

    std::vector<TMenuGridLine> Menu;

    // The value of a shown row; empty when the row is hidden.
    QString fnRow(const QString& APanel) const;
    bool fnHasRow(const QString& APanel) const;
};

// The information rows in the order they are stacked before an order fills them.
const QStringList& fnDetailRowOrder();

TOrderDetailView fnOrderDetailView(const TOrder& AOrder, const QDateTime& ANow, const TOrderDetailOptions& AOptions);

// A whole number with thousands separators.
QString fnAmountText(double AValue);
// A shop name of more than 25 characters: its first 24 and "...".
QString fnShopNameText(const QString& AName);
