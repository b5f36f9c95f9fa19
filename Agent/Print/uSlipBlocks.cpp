/*
 * Builds the byte pieces of ESC/POS receipt slips and the TSlipLayout that strings them into
 * pages. The free functions each return one page entry, and most entries start with their own
 * alignment command. TSlipLayout holds one order by reference, plus its print format and slip
 * form, and appends blocks to FPage between prStartPage and fnTakePage. A cancelled order is
 * detected once, in the constructor: every menu name then gets a prefix and every quantity and
 * amount a minus sign. Texts pass through fnPrintText before they are measured, so all widths
 * count printer bytes, not characters.
 */
#include "Agent/Print/uSlipBlocks.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <utility>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderConst.h"
#include "Agent/Print/uPrintText.h"

using namespace Qt::StringLiterals;

namespace {

const QByteArray cInit = QByteArrayLiteral("\x1b\x40");
const QByteArray cAlignLeft = QByteArrayLiteral("\x1b\x61\x30");
const QByteArray cAlignCentre = QByteArrayLiteral("\x1b\x61\x31");
const QByteArray cBoldOn = QByteArrayLiteral("\x1b\x21\x08");
const QByteArray cBoldOff = QByteArrayLiteral("\x1b\x21\x00");
const QByteArray cDoubleHeight = QByteArrayLiteral("\x1d\x21\x01");
const QByteArray cSizeNormal = QByteArrayLiteral("\x1d\x21\x00");
const QByteArray cCut = QByteArrayLiteral("\x1b\x69");
constexpr char cLF = '\n';
constexpr uint8_t cDoubleSize = 0x11;

QByteArray fnText(const QString& text)
{
    return fnPrintText(text);
}

// The text right-aligned in the width; a longer text stays whole.
QByteArray fnRightAligned(const QByteArray& text, qsizetype width)
{
    // Example: "12,000" (6 bytes) at width 10 gets four leading blanks. At width 4 it comes back
    // unchanged and runs past the width.
    return text.size() >= width ? text : QByteArray(width - text.size(), ' ') + text;
}

// The value after the last name line when it fits, else on a line of its own.
QByteArray fnLargeRow(const QByteArray& lines, const QByteArray& lastLine, const QByteArray& value)
{
    // The strict less-than leaves at least one blank before the value. Example: a last line of 15
    // bytes and a value of 4 bytes give 19 < 21, so the value is padded to 6 and appended. A last
    // line of 18 bytes gives 22, so the value moves to a new line, right-aligned to 21.
    if (lastLine.size() + value.size() < cLineBytesDouble)
        return lines + fnRightAligned(value, cLineBytesDouble - lastLine.size());
    return lines + cLF + fnRightAligned(value, cLineBytesDouble);
}

// One row per slip form: for each order type, in the order of cFormOrderTypes, the form type to
// load and whether that form exists.
struct TFormSource
{
    TSlipForm FForm;
    std::array<TPrintFormType, 3> FTypes;  // delivery, packaging, shop meal
    std::array<bool, 3> FHasForm;
};

// fnSlipFormat indexes this table with .at(AForm), so the rows must stay in the enum order sfCust,
// sfShop, sfKitchen, sfExchange. The exchange slip has no delivery form: its flag is false, so the
// pfDelvCust entry in that row is never read.
const std::array<TFormSource, 4> cFormSources{{
    {sfCust, {pfDelvCust, pfPackCust, pfShopMealCust}, {true, true, true}},
    {sfShop, {pfDelvShop, pfPackShop, pfShopMealShop}, {true, true, true}},
    {sfKitchen, {pfDelvKitchen, pfPackKitchen, pfShopMealKitchen}, {true, true, true}},
    {sfExchange, {pfDelvCust, pfPackExchange, pfShopMealExchange}, {false, true, true}},
}};

// Gives the column order of FTypes and FHasForm; each value indexes cOrderTypeCodes.
const std::array<int, 3> cFormOrderTypes{otDelv, otPack, otShop};

}  // namespace

QByteArray fnRuleLine()
{
    return cAlignLeft + QByteArray(cLineBytes, '-') + cLF;
}

QByteArray fnBlankLine()
{
    return QByteArrayLiteral(" \n");
}

QByteArray fnAlignedBlankLine()
{
    return cAlignLeft + fnBlankLine();
}

QByteArray fnPlainLine(const QByteArray& AText)
{
    return cAlignLeft + AText + cLF;
}

QByteArray fnCentredLine(const QByteArray& AText)
{
    return cAlignCentre + AText + cLF;
}

QByteArray fnEmphasisedLine(const QByteArray& ALabel, const QByteArray& AValue)
{
    // Bold and size are reset after the line feed, so the entries that follow print in normal
    // type.
    return cAlignLeft + cBoldOn + cDoubleHeight + ALabel + AValue + cLF + cBoldOff + cSizeNormal;
}

QByteArray fnItemLine(const TLineFormat& AItem, const QByteArray& AText)
{
    QByteArray entry = cAlignLeft;
    if (AItem.Bold)
        entry += cBoldOn;
    // LetterSize goes as the argument byte after the same command prefix that cDoubleHeight and
    // cSizeNormal use. Zero skips both setting the size and resetting it.
    if (AItem.LetterSize != 0)
        entry += QByteArrayLiteral("\x1d\x21") + static_cast<char>(AItem.LetterSize);
    entry += AText + cLF;
    if (AItem.Bold)
        entry += cBoldOff;
    if (AItem.LetterSize != 0)
        entry += cSizeNormal;
    return entry;
}

int32_t fnItemWidth(const TLineFormat& AItem)
{
    // Only exactly cDoubleSize narrows the width. A larger size makes fnLargeItem true, so
    // prMenuRow uses the 21-byte layout, yet option and group lines still wrap at cLineBytes.
    return AItem.LetterSize == cDoubleSize ? cLineBytesDouble : cLineBytes;
}

bool fnLargeItem(const TLineFormat& AItem)
{
    return AItem.LetterSize >= cDoubleSize;
}

QByteArray fnMoneyText(double AValue)
{
    // The value is rounded half away from zero, and its sign is removed before grouping. Example:
    // 1234567.5 becomes 1234568; commas go in at 4 and then at 1, giving "1,234,568". -1500 gives
    // "-1,500".
    const qint64 value = std::llround(AValue);
    QByteArray digits = QByteArray::number(value < 0 ? -value : value);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, ',');
    return value < 0 ? '-' + digits : digits;
}

QString fnSlipStamp(const QDateTime& ATime)
{
    const int hour = ATime.time().hour();
    // Hours 0 and 12 both show as 12. Example: 00:05 is 오전 12:05, 12:30 is 오후 12:30, and 13:10 is
    // 오후 1:10.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return ATime.toString(QStringLiteral("yyyy-MM-dd ")) + (hour < 12 ? u"오전"_s : u"오후"_s) + u' '
           + QString::number(hour12) + u':' + ATime.toString(QStringLiteral("mm"));
}

QString fnContactNumber(const QString& ANumber)
{
    // The order detail stores the number hyphenated already; grouping that
    // text again by its length would double the hyphens of a 10-digit number.
    if (!std::all_of(ANumber.begin(), ANumber.end(), [](QChar character) { return character.isDigit(); }))
        return ANumber;
    // join(3, 4) on "01012345678" gives "010-1234-5678". The last group is everything from first +
    // second on.
    auto join = [&ANumber](qsizetype first, qsizetype second) {
        return ANumber.left(first) + u'-' + ANumber.mid(first, second) + u'-' + ANumber.mid(first + second);
    };
    switch (ANumber.size()) {
    // Twelve digits split as 4-4-4, eleven as 3-4-4, ten as 3-3-4.
    case 12:
        return join(4, 4);
    case 11:
        return join(3, 4);
    case 10:
        return join(3, 3);
    default:
        return ANumber;
    }
}

QByteArray fnMemberLineText(int32_t ACount)
{
    // Only a count of 1 takes the first-order wording; any other count, zero or negative included,
    // is put into the numbered text.
    const QString text = ACount == 1 ? u"우리 가게 [첫 주문] 고객님이에요!"_s
                                     : u"우리 가게 [%1번째 주문] 고객님이에요!"_s.arg(ACount);
    const QByteArray bytes = fnText(text);
    if (bytes.size() > cLineBytes)
        return bytes;
    // Example: a 30-byte text gets (42 - 30) / 2 = 6 leading blanks. An odd remainder rounds down,
    // leaving the extra byte on the right.
    return QByteArray((cLineBytes - bytes.size()) / 2, ' ') + bytes;
}

QByteArray fnMenuHeader()
{
    // The blank counts are in characters, but each Hangul syllable is two bytes in code page 949.
    // That gives 6 + 22 + 4 + 6 + 4 = 42 bytes here, and 6 + 32 + 4 = 42 in the kitchen header.
    return fnText(u"메뉴명"_s + QString(22, u' ') + u"수량"_s + QString(6, u' ') + u"금액"_s);
}

QByteArray fnKitchenHeader()
{
    return fnText(u"메뉴명"_s + QString(32, u' ') + u"수량"_s);
}

TPrintOutFormat fnSlipFormat(TSlipForm AForm, const QString& AOrdTpCd)
{
    const TFormSource& source = cFormSources.at(AForm);
    for (size_t index = 0; index < cFormOrderTypes.size(); ++index) {
        // The order type code must match the column and that form must exist. An unknown type
        // code, or the exchange slip of a delivery order, falls through to the blank format.
        if (AOrdTpCd != cOrderTypeCodes.at(cFormOrderTypes.at(index)) || !source.FHasForm.at(index))
            continue;
        const TPrintFormType type = source.FTypes.at(index);
        return gGlobalList ? gGlobalList->PrintOutForm(type) : TPrintOutFormat(type);
    }
    return TPrintOutFormat();
}

// FOrder is a reference, so the layout must not outlive the order. FNamePrefix and FSign read
// FCancelled, which is declared before them, so it is set by the time they are initialised.
// Shop-meal orders get a fixed type name instead of FOrdTpNm.
TSlipLayout::TSlipLayout(const TOrder& AOrder, TPrintOutFormat AFormat, TSlipForm AForm)
    : FOrder(AOrder)
    , FFormat(std::move(AFormat))
    , FForm(AForm)
    , FCancelled(AOrder.OrdProgStatCd() == cOrderStateCodes.at(osCancel))
    , FNamePrefix(FCancelled ? fnText(u"(취소)"_s) : QByteArray())
    , FSign(FCancelled ? QByteArrayLiteral("-") : QByteArray())
    , FTypeName(AOrder.FOrdTpCd == cOrderTypeCodes.at(otShop) ? u"매장식사"_s : AOrder.FOrdTpNm)
{
}

bool TSlipLayout::IsType(int AOrderType) const
{
    // AOrderType is an index into cOrderTypeCodes, such as otDelv, otPack or otShop.
    return FOrder.FOrdTpCd == cOrderTypeCodes.at(static_cast<size_t>(AOrderType));
}

QByteArray TSlipLayout::PayWord() const
{
    return fnText(FCancelled ? u"결제취소"_s : u"결제완료"_s);
}

int32_t TSlipLayout::fnPageCount(int32_t ACopies, bool AReissue)
{
    // Negative copies give 0 pages. A reissue gives 1 page whatever ACopies is, even 0.
    return AReissue ? 1 : std::max(ACopies, 0);
}

void TSlipLayout::prStartPage(bool AReissue)
{
    // Any page built but not taken with fnTakePage is discarded here.
    FPage.clear();
    FPage.append(cInit);
    if (AReissue)
        FPage.append(fnCentredLine(fnText(u"-재발행-"_s)));
}

TPortPage TSlipLayout::fnTakePage()
{
    // Leaves FPage empty, so the next page starts from nothing.
    return std::exchange(FPage, TPortPage());
}

void TSlipLayout::prTitle(const QString& ATitleWord, bool AReservationMark)
{
    // The reservation mark appears only when the caller asks for it and the order is reserved.
    const QString mark = AReservationMark && FOrder.FRsrvYN ? u" 예약"_s : QString();
    FPage.append(cAlignCentre + cBoldOn + cDoubleHeight + fnText(u"[Pokani] "_s + FTypeName + mark + ATitleWord)
                 + cLF + cBoldOff + cSizeNormal);
}

void TSlipLayout::prShopLine()
{
    const QByteArray line = fnText(FOrder.FPatstoNm + u'(' + FOrder.FPatstoNo + u')');
    // A shop line that fits is centred. A longer one is wrapped at cLineBytes and printed
    // left-aligned.
    FPage.append(line.size() <= cLineBytes ? fnCentredLine(line) : fnPlainLine(Wrap_Text(line, cLineBytes)));
}

void TSlipLayout::prPageHead(bool AReissue, const QString& ATitleWord)
{
    prStartPage(AReissue);
    prTitle(ATitleWord, true);
    prShopLine();
}

void TSlipLayout::prOrderNumber()
{
    FPage.append(fnEmphasisedLine(fnText(u"주문번호 "_s), fnText(FOrder.FOrdId)));
}

void TSlipLayout::prDateLines()
{
    // Characters 0-3, 4-5, 6-7, 8-9 and 10-11 of the stamp become "aaaa.bb.cc dd:ee". For a
    // shorter stamp, mid returns empty strings, so the missing parts print blank.
    auto dateLine = [this](const QString& label, const QString& stamp) {
        FPage.append(fnPlainLine(fnText(label + u"일시 "_s + stamp.left(4) + u'.' + stamp.mid(4, 2) + u'.'
                                        + stamp.mid(6, 2) + u' ' + stamp.mid(8, 2) + u':' + stamp.mid(10, 2))));
    };
    if (FCancelled)
        dateLine(u"취소"_s, FOrder.FCnclDttm);
    else
        dateLine(u"주문"_s, FOrder.SetlDt() + FOrder.SetlTm());
    // The scan line needs all four conditions: gShopMealSpclStoYN set, a packaging or shop-meal
    // order, not cancelled, and a completion time that is not blank.
    if (gShopMealSpclStoYN && (IsType(otPack) || IsType(otShop)) && !FCancelled
        && !FOrder.FCmptDttm.trimmed().isEmpty())
        dateLine(u"스캔"_s, FOrder.FCmptDttm);
}

void TSlipLayout::prOrderIdentity()
{
    prOrderNumber();
    prDateLines();
    FPage.append(fnRuleLine());
}

void TSlipLayout::prTicketLine()
{
    FPage.append(fnItemLine(FFormat.TcktNo(), fnText(u"번호표 "_s + FOrder.FTcktNo)));
}

void TSlipLayout::prVisitTimeLine()
{
    // The first four characters of FRsrvTm print as hh:mm.
    FPage.append(fnEmphasisedLine(fnText(u"방문시간 "_s),
                                  fnText(FOrder.FRsrvTm.left(2) + u':' + FOrder.FRsrvTm.mid(2, 2))));
}

void TSlipLayout::prVisitCountLine()
{
    FPage.append(fnEmphasisedLine(fnText(u"방문인원 "_s), fnText(QString::number(FOrder.FRsrvVisiPeplCnt) + u"명"_s)));
}

void TSlipLayout::prPackagingLines()
{
    if (!IsType(otPack))
        return;
    if (FOrder.FRsrvYN)
        prVisitTimeLine();
    prTicketLine();
    FPage.append(fnRuleLine());
}

void TSlipLayout::prShopMealLines(bool AVisitCount)
{
    if (!IsType(otShop))
        return;
    // A reserved order shows the visit time, plus the head count when AVisitCount is set. An
    // unreserved one shows the table number only if there is one. Every shop-meal order gets the
    // ticket line and rule.
    if (FOrder.FRsrvYN) {
        prVisitTimeLine();
        if (AVisitCount)
            prVisitCountLine();
    } else if (!FOrder.FTblNo.isEmpty()) {
        FPage.append(fnEmphasisedLine(fnText(u"테이블 번호 "_s), fnText(FOrder.FTblNo)));
    }
    prTicketLine();
    FPage.append(fnRuleLine());
}

void TSlipLayout::prRobotTicket()
{
    // The ticket block prints only for robot deliveries that carry a ticket number.
    if (!IsType(otDelv) || !FOrder.RbtDelvYN() || FOrder.FTcktNo.isEmpty())
        return;
    prTicketLine();
    FPage.append(fnRuleLine());
}

void TSlipLayout::prRequests()
{
    const TLineFormat& item = FFormat.ReqPntCont();
    const int32_t width = fnItemWidth(item);
    QString request = FOrder.FEtcReqPntCont;
    // A non-shop order without a request prints a placeholder text. A shop-meal order without one
    // skips the whole block, header and closing rule included, through the header flag.
    if (request.isEmpty() && !IsType(otShop))
        request = u"요청사항없음"_s;
    const bool header = !(IsType(otShop) && request.isEmpty());
    if (header)
        FPage.append(fnPlainLine(fnText(u"[요청사항]"_s)));
    if (!request.isEmpty())
        FPage.append(fnItemLine(item, Wrap_Text(fnText(u"사장님 : "_s + request), width)));
    // Delivery orders also get the rider's request, with the same placeholder when it is empty.
    if (IsType(otDelv)) {
        const QString rider = FOrder.FDelvOrdReqPntCont.isEmpty() ? u"요청사항없음"_s : FOrder.FDelvOrdReqPntCont;
        FPage.append(fnItemLine(item, Wrap_Text(fnText(u"기사님 : "_s + rider), width)));
    }
    if (IsType(otDelv) || IsType(otPack)) {
        const QString multiUse = FForm == sfCust ? u"다회용(식사 후 수거)"_s : u"다회용기(식사 후 수거)"_s;
        // Only cUseBowlCodes.at(1) prints the multi-use wording, which is worded differently on
        // the customer slip; any other code prints disposable. Only the request code "02" prints O
        // for spoon and fork.
        const bool bowl = FOrder.FUseBowlDivCd == cUseBowlCodes.at(1);
        FPage.append(fnItemLine(item, fnText(u"포장방식 : "_s + (bowl ? multiUse : u"일회용"_s))));
        const bool spoon = FOrder.FOrdReqPntCd == QStringLiteral("02");
        FPage.append(fnItemLine(item, fnText(u"수저포크 : "_s + (spoon ? u"O"_s : u"X"_s))));
    }
    if (header)
        FPage.append(fnRuleLine());
}

void TSlipLayout::prMenuList(bool AWithAmount)
{
    // On the grouped path, an aligned blank line goes between groups and between menus within a
    // group, never before the first one. A group's heading comes straight before its first menu.
    if (FFormat.MenuGrpNm().Visible) {
        const QList<TSpclStoOrderDetail> groups = FOrder.GetSpclStoOrderDetailList();
        for (qsizetype group = 0; group < groups.size(); ++group) {
            if (group > 0)
                FPage.append(fnAlignedBlankLine());
            prGroupHeading(groups.at(group).MenuGrpNm);
            const QList<TSpclStoMenu>& menus = groups.at(group).Menus;
            for (qsizetype menu = 0; menu < menus.size(); ++menu) {
                if (menu > 0)
                    FPage.append(fnAlignedBlankLine());
                prMenu(menus.at(menu), AWithAmount);
            }
        }
        return;
    }
    const QList<TOrderDetail> menus = FOrder.GetOrderDetailList();
    for (qsizetype menu = 0; menu < menus.size(); ++menu) {
        if (menu > 0)
            FPage.append(fnAlignedBlankLine());
        prMenu(menus.at(menu), AWithAmount);
    }
}

void TSlipLayout::prLinkedMenuList(const QList<TPrinterMenuLink>& ALinks)
{
    // A link must match both the store number and the menu ID, so links for other stores are
    // ignored.
    auto linked = [this, &ALinks](const QString& menuId) {
        return std::any_of(ALinks.begin(), ALinks.end(), [this, &menuId](const TPrinterMenuLink& link) {
            return link.PatStoNo == FOrder.FPatstoNo && link.MenuID == menuId;
        });
    };
    bool first = true;
    // One separator before every printed menu but the first, counted across all groups.
    auto separate = [this, &first] {
        if (!first)
            FPage.append(fnAlignedBlankLine());
        first = false;
    };
    if (FFormat.MenuGrpNm().Visible) {
        QString headedGroup;
        for (const TSpclStoOrderDetail& group : FOrder.GetSpclStoOrderDetailList()) {
            for (const TSpclStoMenu& menu : group.Menus) {
                if (!linked(menu.MenuID))
                    continue;
                separate();
                // A heading prints only when the group ID differs from the last one headed. A
                // group with no linked menus gets no heading.
                if (group.MenuGrpID != headedGroup) {
                    prGroupHeading(group.MenuGrpNm);
                    headedGroup = group.MenuGrpID;
                }
                prMenu(menu, false);
            }
        }
        return;
    }
    for (const TOrderDetail& menu : FOrder.GetOrderDetailList()) {
        if (!linked(menu.MenuID))
            continue;
        separate();
        prMenu(menu, false);
    }
}

void TSlipLayout::prGroupHeading(const QString& AGroupName)
{
    const TLineFormat& item = FFormat.MenuGrpNm();
    FPage.append(fnItemLine(item, Wrap_Text(fnText(u'[' + AGroupName + u']'), fnItemWidth(item))));
}

void TSlipLayout::prMenu(const TSpclStoMenu& AMenu, bool AWithAmount)
{
    prMenuRow(AMenu.MenuNm, AMenu.OrdQty, AMenu.OrdAmt, AWithAmount);
    for (const TSpclOption& option : AMenu.Options)
        prOptionLine(option.OptnNm);
}

void TSlipLayout::prMenu(const TOrderDetail& AMenu, bool AWithAmount)
{
    prMenuRow(AMenu.MenuNm, AMenu.OrdQty, AMenu.OrdAmt, AWithAmount);
    for (const TMenuOption& option : AMenu.MenuOptions)
        prOptionLine(option.OptnNm);
}

void TSlipLayout::prMenuRow(const QString& AMenuName, int32_t AQty, int32_t AAmt, bool AWithAmount)
{
    const TLineFormat& item = FFormat.MenuNm();
    const QByteArray name = FNamePrefix + fnText(AMenuName);
    // Quantities are formatted with fnMoneyText too, so 1200 prints as "1,200", or as "-1,200"
    // when cancelled.
    const QByteArray qty = FSign + fnMoneyText(AQty);
    const QByteArray amount = AWithAmount ? FSign + fnMoneyText(AAmt) : QByteArray();
    QByteArray text;
    // At normal size, Make_Menu_Line lays out the name, quantity and amount in 42 bytes. Large:
    // the name wraps at 21 bytes. The quantity plus the amount, right-aligned in 10 bytes, then
    // joins it through fnLargeRow. Example: quantity "2" with "12,000" gives 11 bytes; after an
    // 8-byte last line, 19 < 21, so they are padded to 13 bytes and appended.
    if (!fnLargeItem(item)) {
        text = Make_Menu_Line(name, qty, amount, cLineBytes);
    } else {
        QByteArray lastLine;
        const QByteArray lines = Wrap_Text_Last_Line(name, cLineBytesDouble, lastLine);
        const QByteArray value = AWithAmount ? qty + fnRightAligned(amount, 10) : qty;
        text = fnLargeRow(lines, lastLine, value);
    }
    // An empty layout result appends nothing, not even an empty formatted line.
    if (!text.isEmpty())
        FPage.append(fnItemLine(item, text));
}

void TSlipLayout::prOptionLine(const QString& AOptionName)
{
    if (AOptionName.isEmpty())
        return;
    const TLineFormat& item = FFormat.MenuNm();
    FPage.append(fnItemLine(item, Wrap_Text(fnText(u" └ "_s + AOptionName), fnItemWidth(item))));
}

void TSlipLayout::prAmountLine(const QByteArray& ALabel, const QByteArray& AValue)
{
    const TLineFormat& item = FFormat.MenuNm();
    // In the large layout, the label serves as both the lines and the last line, so the value
    // follows it when it fits and otherwise drops to the next line.
    if (!fnLargeItem(item))
        FPage.append(fnItemLine(item, Make_Fixed_Line(ALabel, AValue, cLineBytes, false)));
    else
        FPage.append(fnItemLine(item, fnLargeRow(ALabel, ALabel, AValue)));
}

void TSlipLayout::prPageEnd()
{
    FPage.append(fnBlankLine());
    // The stamp is centred, then alignment goes back to left for the blank lines before the cut.
    FPage.append(cAlignCentre + fnText(fnSlipStamp(fnGetCurrentDateTime())) + cLF + cAlignLeft);
    prCut(6);
}

void TSlipLayout::prCut(int32_t ABlankLines)
{
    // Zero or negative ABlankLines cuts straight away.
    for (int32_t line = 0; line < ABlankLines; ++line)
        FPage.append(fnBlankLine());
    FPage.append(cCut);
}
