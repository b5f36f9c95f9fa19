#include "Agent/Print/uReceiptSlips.h"

#include "Agent/Order/uOrder.h"
#include "Agent/Print/uPrintText.h"
#include "Agent/Print/uSlipBlocks.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int32_t cVoucherBlankLines = 5;
constexpr int32_t cSheetBlankLines = 6;

// Steps every kitchen sheet opens with, up to the rule under the header.
void prKitchenHead(TSlipLayout& ALayout, bool AReissue)
{
    ALayout.prPageHead(AReissue, u" 주방 주문서"_s);
    ALayout.prOrderIdentity();
    ALayout.prPackagingLines();
    ALayout.prShopMealLines(true);
    ALayout.prRobotTicket();
    ALayout.prRequests();
    ALayout.prAdd(fnPlainLine(fnKitchenHeader()));
    ALayout.prAdd(fnRuleLine());
}

// What one voucher page lists: the whole order, one group or one menu.
struct TVoucherPart
{
    const TSpclStoOrderDetail* FGroup = nullptr;  // none for the whole order
    const TSpclStoMenu* FMenu = nullptr;          // none for a whole group
};

class TVoucher
{
public:
    TVoucher(TSlipLayout& ALayout, bool AReissue)
        : FLayout(ALayout)
        , FReissue(AReissue)
        , FWithAmount(ALayout.Format().MenuNm().ContentType == 0)
    {
    }

    void prPage(const QList<TSpclStoOrderDetail>& AGroups, const TVoucherPart& APart);

private:
    void prMenus(const QList<TSpclStoOrderDetail>& AGroups, const TVoucherPart& APart);
    static double fnTotal(const TOrder& AOrder, const TVoucherPart& APart);

    TSlipLayout& FLayout;
    const bool FReissue;
    const bool FWithAmount;
};

void TVoucher::prPage(const QList<TSpclStoOrderDetail>& AGroups, const TVoucherPart& APart)
{
    const TPrintOutFormat& format = FLayout.Format();
    FLayout.prStartPage(FReissue);
    FLayout.prTitle(u" 메뉴 교환권"_s, false);
    FLayout.prShopLine();
    if (format.TcktNo().Visible && (FLayout.IsType(otPack) || FLayout.IsType(otShop))) {
        FLayout.prAdd(fnRuleLine());
        FLayout.prTicketLine();
    }
    if (APart.FGroup != nullptr) {
        FLayout.prAdd(fnRuleLine());
        FLayout.prGroupHeading(APart.FGroup->MenuGrpNm);
    }
    FLayout.prAdd(fnRuleLine());
    FLayout.prAdd(fnPlainLine(FWithAmount ? fnMenuHeader() : fnKitchenHeader()));
    FLayout.prAdd(fnRuleLine());
    prMenus(AGroups, APart);
    if (FWithAmount) {
        FLayout.prAdd(fnRuleLine());
        FLayout.prAmountLine(fnPrintText(u"합계("_s) + FLayout.PayWord() + ')',
                             FLayout.Sign() + fnMoneyText(fnTotal(FLayout.Order(), APart)));
    }
    FLayout.prAdd(fnRuleLine());
    FLayout.prOrderNumber();
    FLayout.prDateLines();
    FLayout.prCut(cVoucherBlankLines);
}

void TVoucher::prMenus(const QList<TSpclStoOrderDetail>& AGroups, const TVoucherPart& APart)
{
    if (APart.FMenu != nullptr) {
        FLayout.prMenu(*APart.FMenu, FWithAmount);
        return;
    }
    auto groupMenus = [this](const TSpclStoOrderDetail& group) {
        for (qsizetype menu = 0; menu < group.Menus.size(); ++menu) {
            if (menu > 0)
                FLayout.prAdd(fnAlignedBlankLine());
            FLayout.prMenu(group.Menus.at(menu), FWithAmount);
        }
    };
    if (APart.FGroup != nullptr) {
        groupMenus(*APart.FGroup);
        return;
    }
    for (qsizetype group = 0; group < AGroups.size(); ++group) {
        if (group > 0)
            FLayout.prAdd(fnAlignedBlankLine());
        FLayout.prGroupHeading(AGroups.at(group).MenuGrpNm);
        groupMenus(AGroups.at(group));
    }
}

double TVoucher::fnTotal(const TOrder& AOrder, const TVoucherPart& APart)
{
    if (APart.FMenu != nullptr)
        return APart.FMenu->OrdAmt;
    if (APart.FGroup == nullptr)
        return AOrder.FOrdAmt;
    double sum = 0;
    for (const TSpclStoMenu& menu : APart.FGroup->Menus)
        sum += menu.OrdAmt;
    return sum;
}

}  // namespace

bool TReceiptSlips::Make_Kitchen_Order(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue)
{
    TSlipLayout layout(AOrder, fnSlipFormat(sfKitchen, AOrder.FOrdTpCd), sfKitchen);
    for (int32_t page = 0; page < TSlipLayout::fnPageCount(ACopies, AReissue); ++page) {
        prKitchenHead(layout, AReissue);
        layout.prMenuList(false);
        layout.prAdd(fnRuleLine());
        layout.prPageEnd();
        APages.append(layout.fnTakePage());
    }
    return true;
}

bool TReceiptSlips::Make_Linked_Kitchen_Order(const TOrder& AOrder, const QList<TPrinterMenuLink>& AMenuLinkList,
                                              TPageList& APages, bool AReissue, int32_t ACopies)
{
    TSlipLayout layout(AOrder, fnSlipFormat(sfKitchen, AOrder.FOrdTpCd), sfKitchen);
    for (int32_t page = 0; page < TSlipLayout::fnPageCount(ACopies, AReissue); ++page) {
        prKitchenHead(layout, AReissue);
        layout.prLinkedMenuList(AMenuLinkList);
        layout.prAdd(fnRuleLine());
        layout.prCut(cSheetBlankLines);
        APages.append(layout.fnTakePage());
    }
    return true;
}

bool TReceiptSlips::Make_Exchange_Voucher(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue)
{
    TSlipLayout layout(AOrder, fnSlipFormat(sfExchange, AOrder.FOrdTpCd), sfExchange);
    if (layout.IsType(otDelv))
        return false;
    const QList<TSpclStoOrderDetail> groups = AOrder.GetSpclStoOrderDetailList();
    TVoucher voucher(layout, AReissue);
    const TPrintOutUnit unit = layout.Format().PrintOutUnit();
    for (int32_t copy = 0; copy < TSlipLayout::fnPageCount(ACopies, AReissue); ++copy) {
        switch (unit) {
        case puOrder:
            voucher.prPage(groups, {});
            APages.append(layout.fnTakePage());
            break;
        case puMenuGroup:
            for (const TSpclStoOrderDetail& group : groups) {
                voucher.prPage(groups, {&group, nullptr});
                APages.append(layout.fnTakePage());
            }
            break;
        case puMenu:
            for (const TSpclStoOrderDetail& group : groups) {
                for (const TSpclStoMenu& menu : group.Menus) {
                    voucher.prPage(groups, {&group, &menu});
                    APages.append(layout.fnTakePage());
                }
            }
            break;
        }
    }
    return true;
}
