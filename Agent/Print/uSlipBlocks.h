#pragma once

#include <cstdint>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "Agent/Common/uPrintOutputFormat.h"
#include "Agent/Common/uTypeDef.h"
#include "Agent/Print/uPrintOutputs.h"

class TOrder;

// Line kinds of the receipt slips: each returns one page entry. Texts are
// printer bytes already (fnPrintText).
QByteArray fnRuleLine();
QByteArray fnBlankLine();
QByteArray fnAlignedBlankLine();
QByteArray fnPlainLine(const QByteArray& AText);
QByteArray fnCentredLine(const QByteArray& AText);
QByteArray fnEmphasisedLine(const QByteArray& ALabel, const QByteArray& AValue);
QByteArray fnItemLine(const TLineFormat& AItem, const QByteArray& AText);

// 21 bytes at double width (0x11), else 42.
int32_t fnItemWidth(const TLineFormat& AItem);
// From 0x11 up the menu rows and amount lines take the 21-column layout.
bool fnLargeItem(const TLineFormat& AItem);

// "##,###,##0", grouped with "," whatever the locale says.
QByteArray fnMoneyText(double AValue);
// "yyyy-mm-dd 오전 h:nn" / "오후": a 12-hour hour without leading zero.
QString fnSlipStamp(const QDateTime& ATime);
// A contact number of digits in groups by its length (12, 11 or 10
// characters); any other length, or a text already grouped, as it is.
QString fnContactNumber(const QString& ANumber);
// The member line's text, centred by leading blanks when it fits a line.
QByteArray fnMemberLineText(int32_t ACount);

// "메뉴명" over the name, "수량" and "금액" over the columns at width 42.
QByteArray fnMenuHeader();
// The same without an amount column.
QByteArray fnKitchenHeader();

// Which slip a builder lays out; picks the form of the order's type.
enum TSlipForm : uint8_t { sfCust, sfShop, sfKitchen, sfExchange };

// A fresh copy of the slip's format for the order type: the stored one when
// the settings store exists, else the factory format; the blank format for
// a type the slip has no form for.
TPrintOutFormat fnSlipFormat(TSlipForm AForm, const QString& AOrdTpCd);

// One slip being laid out for one order: the texts fixed per call and the
// shared blocks, each appended to the page in hand.
class TSlipLayout
{
public:
    TSlipLayout(const TOrder& AOrder, TPrintOutFormat AFormat, TSlipForm AForm);

    const TOrder& Order() const { return FOrder; }
    const TPrintOutFormat& Format() const { return FFormat; }
    bool Cancelled() const { return FCancelled; }
    bool IsType(int AOrderType) const;
    QByteArray PayWord() const;
    QByteArray Sign() const { return FSign; }
    QByteArray NamePrefix() const { return FNamePrefix; }

    // How many pages a call lays out: one when reissuing.
    static int32_t fnPageCount(int32_t ACopies, bool AReissue);

    void prStartPage(bool AReissue);
    void prAdd(const QByteArray& AEntry) { FPage.append(AEntry); }
    TPortPage fnTakePage();

    void prTitle(const QString& ATitleWord, bool AReservationMark);
    void prShopLine();
    void prPageHead(bool AReissue, const QString& ATitleWord);
    void prOrderNumber();
    void prDateLines();
    void prOrderIdentity();
    void prTicketLine();
    void prVisitTimeLine();
    void prVisitCountLine();
    void prPackagingLines();
    void prShopMealLines(bool AVisitCount);
    void prRobotTicket();
    void prRequests();
    // The menus by group when the group item is visible, else flat;
    // quantity only when AWithAmount is false.
    void prMenuList(bool AWithAmount);
    // Only the menus in the link list, each after an aligned blank line but
    // the first, a group's heading before its first printed menu.
    void prLinkedMenuList(const QList<TPrinterMenuLink>& ALinks);
    void prGroupHeading(const QString& AGroupName);
    // The menu row and its option lines.
    void prMenu(const TSpclStoMenu& AMenu, bool AWithAmount);
    void prMenu(const TOrderDetail& AMenu, bool AWithAmount);
    void prAmountLine(const QByteArray& ALabel, const QByteArray& AValue);
    void prPageEnd();
    void prCut(int32_t ABlankLines);

private:
    void prMenuRow(const QString& AMenuName, int32_t AQty, int32_t AAmt, bool AWithAmount);
    void prOptionLine(const QString& AOptionName);

    const TOrder& FOrder;
    const TPrintOutFormat FFormat;
    const TSlipForm FForm;
    const bool FCancelled;
    const QByteArray FNamePrefix;
    const QByteArray FSign;
    const QString FTypeName;
    TPortPage FPage;
};
