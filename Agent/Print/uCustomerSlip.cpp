#include "Agent/Print/uReceiptSlips.h"

#include <algorithm>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderConst.h"
#include "Agent/Print/uPrintText.h"
#include "Agent/Print/uSlipBlocks.h"

using namespace Qt::StringLiterals;

namespace {

// A discount line's order number; a text that is no number reads 0.
int fnDcOrd(const TDcSum& ADcSum)
{
    return ADcSum.DcOrd.trimmed().toInt();
}

// Discounts are shown unless switched off or the list carries the line that
// says the order has none (order 0, amount 0).
bool fnDiscountsShown(const TSlipLayout& ALayout)
{
    if (!ALayout.Format().DCDetails().Visible)
        return false;
    const QList<TDcSum> lines = ALayout.Order().GetDcSumList();
    return std::none_of(lines.begin(), lines.end(),
                        [](const TDcSum& line) { return fnDcOrd(line) == 0 && line.DcAmt == 0; });
}

double fnOwnerDiscount(const TSlipLayout& ALayout, bool ADiscountsShown)
{
    if (ALayout.Cancelled() || !ADiscountsShown || ALayout.Order().FTestOrderYN)
        return 0;
    double sum = 0;
    for (const TDcSum& line : ALayout.Order().GetDcSumList()) {
        const int dcOrd = fnDcOrd(line);
        if (dcOrd >= 1 && dcOrd <= 4 && line.DcAmt > 0)
            sum += line.DcAmt;
    }
    return sum;
}

// Menu table, fee, totals and the closing notes shared by both slips.
void prAmounts(TSlipLayout& ALayout, const QString& ANote, const QString& ACancelNote)
{
    const TOrder& order = ALayout.Order();
    ALayout.prAdd(fnPlainLine(fnMenuHeader()));
    ALayout.prAdd(fnRuleLine());
    ALayout.prMenuList(true);
    if (ALayout.IsType(otDelv)) {
        ALayout.prAdd(fnAlignedBlankLine());
        ALayout.prAmountLine(ALayout.NamePrefix() + fnPrintText(u"배달비"_s),
                             ALayout.Sign() + fnMoneyText(order.FDelvFee));
    }
    ALayout.prAdd(fnRuleLine());
    const bool discounts = fnDiscountsShown(ALayout);
    const QByteArray label = discounts && !order.FTestOrderYN
                                 ? fnPrintText(u"주문합계"_s)
                                 : fnPrintText(u"합계("_s) + ALayout.PayWord() + ')';
    ALayout.prAmountLine(label, ALayout.Sign() + fnMoneyText(order.FOrdAmt + order.FDelvFee));
    const double ownerDiscount = fnOwnerDiscount(ALayout, discounts);
    ALayout.prAdd(fnAlignedBlankLine());
    if (ownerDiscount > 0)
        ALayout.prAdd(fnPlainLine(fnPrintText(u"※사장님이 총 "_s) + fnMoneyText(ownerDiscount)
                                  + fnPrintText(u"원 할인해 주셨어요!"_s)));
    ALayout.prAdd(fnPlainLine(fnPrintText(ALayout.Cancelled() ? ACancelNote : ANote)));
}

void prDeliveryBlock(TSlipLayout& ALayout)
{
    const TOrder& order = ALayout.Order();
    const TPrintOutFormat& format = ALayout.Format();
    if (order.RbtDelvYN()) {
        bool printed = false;
        if (!order.FTcktNo.isEmpty()) {
            ALayout.prTicketLine();
            printed = true;
        }
        if (!order.FDelvRobotNm.isEmpty()) {
            ALayout.prAdd(fnItemLine(format.TcktNo(), fnPrintText(u"로봇이름 "_s + order.FDelvRobotNm)));
            printed = true;
        }
        if (printed)
            ALayout.prAdd(fnRuleLine());
    }
    auto address = [&ALayout, &format](const QString& text) {
        ALayout.prAdd(fnItemLine(format.DelvAddr(), Wrap_Text(fnPrintText(text), fnItemWidth(format.DelvAddr()))));
    };
    ALayout.prAdd(fnPlainLine(fnPrintText(u"[배달주소]"_s)));
    address((order.OwnerDelvYN() ? u"(주소)"_s : u"(도로명)"_s) + order.FDelvAddrRoadNm);
    if (order.RbtDelvYN())
        address(u"(도착지)"_s + order.FDelvRobotPOI);
    else if (!order.OwnerDelvYN())
        address(u"(지번)"_s + order.FDelvAddrLotNoNm);
    ALayout.prAdd(fnBlankLine());
    ALayout.prAdd(fnRuleLine());
}

void prContactBlock(TSlipLayout& ALayout)
{
    const TLineFormat& item = ALayout.Format().OrdConadrNo();
    if (!item.Visible)
        return;
    ALayout.prAdd(fnPlainLine(fnPrintText(u"[고객 연락처]"_s)));
    ALayout.prAdd(fnItemLine(item, fnPrintText(fnContactNumber(ALayout.Order().FOrdConadrNo))));
    ALayout.prAdd(fnPlainLine(fnPrintText(u"※고객정보도용시 법적책임을 받을수있습니다"_s)));
    ALayout.prAdd(fnRuleLine());
}

void prFeeNotice(TSlipLayout& ALayout)
{
    const TOrder& order = ALayout.Order();
    const QByteArray label = fnPrintText(u"[참고] Pokani 중개 수수료"_s);
    const bool settled = order.FOrdAjstStatCd == oascSuccess && order.FMediFeeAmt >= 0;
    ALayout.prAdd(fnRuleLine());
    ALayout.prAdd(fnPlainLine(settled ? Make_Fixed_Line(label, fnMoneyText(order.FMediFeeAmt), cLineBytes, false)
                                      : label));
    ALayout.prAdd(fnBlankLine());
    for (const QString& line : {u"※Pokani는 소상공인과의 상생을 위하여"_s, u"중개수수료(0∼2%), 결제수수료(0.5∼3%)를"_s,
                                u"유지하고 있습니다."_s})
        ALayout.prAdd(fnPlainLine(fnPrintText(line)));
}

void prOriginBlock(TSlipLayout& ALayout)
{
    if (!ALayout.Format().PatstoCooCont().Visible)
        return;
    ALayout.prAdd(fnRuleLine());
    ALayout.prAdd(fnPlainLine(fnPrintText(u"[원산지 표시]"_s)));
    ALayout.prAdd(fnPlainLine(Wrap_Text(fnPrintText(ALayout.Order().FPatStoCooCont), cLineBytes)));
}

void prMemberLine(TSlipLayout& ALayout)
{
    const TOrder& order = ALayout.Order();
    const QString state = order.OrdProgStatCd();
    if (!ALayout.Format().MemberOrderCnt().Visible || !order.FAgrmYN || order.FMemberOrderCnt <= 0
        || state == cOrderStateCodes.at(osCancel) || state == cOrderStateCodes.at(osDelvFin))
        return;
    ALayout.prAdd(fnPlainLine(fnMemberLineText(order.FMemberOrderCnt)));
    ALayout.prAdd(fnRuleLine());
}

}  // namespace

bool TReceiptSlips::Make_Customer_Slip(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue)
{
    TSlipLayout layout(AOrder, fnSlipFormat(sfCust, AOrder.FOrdTpCd), sfCust);
    for (int32_t page = 0; page < TSlipLayout::fnPageCount(ACopies, AReissue); ++page) {
        layout.prPageHead(AReissue, u" 전표 (고객용)"_s);
        layout.prOrderIdentity();
        layout.prPackagingLines();
        layout.prShopMealLines(false);
        if (layout.IsType(otDelv))
            prDeliveryBlock(layout);
        prContactBlock(layout);
        layout.prRequests();
        prAmounts(layout, u"※상세내역은 배달앱주문상세에서 확인하세요"_s, u"※취소내역은 배달앱주문상세에서 확인하세요"_s);
        if (!layout.Cancelled())
            prFeeNotice(layout);
        prOriginBlock(layout);
        layout.prPageEnd();
        APages.append(layout.fnTakePage());
    }
    return true;
}

bool TReceiptSlips::Make_Shop_Slip(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue)
{
    TSlipLayout layout(AOrder, fnSlipFormat(sfShop, AOrder.FOrdTpCd), sfShop);
    for (int32_t page = 0; page < TSlipLayout::fnPageCount(ACopies, AReissue); ++page) {
        layout.prPageHead(AReissue, u" 전표 (가게용)"_s);
        layout.prOrderIdentity();
        prMemberLine(layout);
        layout.prPackagingLines();
        layout.prShopMealLines(true);
        layout.prRobotTicket();
        layout.prRequests();
        prAmounts(layout, u"※상세내역은 라운지주문상세에서 확인하세요"_s, u"※취소내역은 라운지주문상세에서 확인하세요"_s);
        layout.prPageEnd();
        APages.append(layout.fnTakePage());
    }
    return true;
}
