#include "uPrintOutputFormat.h"

#include <array>
#include <iterator>

namespace {

// Forms that share their defaults.
enum TDefaultColumn : int { dcDelvCust, dcCust, dcShop, dcKitchen, dcExchange, dcCount };

TDefaultColumn fnDefaultColumn(TPrintFormType formType)
{
    switch (formType) {
    case pfDelvCust:
        return dcDelvCust;
    case pfPackCust:
    case pfShopMealCust:
        return dcCust;
    case pfDelvShop:
    case pfPackShop:
    case pfShopMealShop:
        return dcShop;
    case pfDelvKitchen:
    case pfPackKitchen:
    case pfShopMealKitchen:
        return dcKitchen;
    case pfPackExchange:
    case pfShopMealExchange:
        return dcExchange;
    }
    return dcDelvCust;
}

constexpr TLineFormat cOff {};
// The ticket number prints in the large size (0x11).
constexpr TLineFormat cTicket { 0, 17, false, true, true };
constexpr TLineFormat cBold0 { 0, 0, false, true, true };
constexpr TLineFormat cBold1 { 0, 1, false, true, true };
constexpr TLineFormat cPlain0 { 0, 0, false, false, true };
constexpr TLineFormat cPlain1 { 0, 1, false, false, true };
constexpr TLineFormat cMenuPerLine { 1, 1, false, false, true };
constexpr TLineFormat cGroupHidden { 0, 1, false, true, false };
constexpr TLineFormat cAddrHidden { 0, 1, false, false, false };

using TDefaultRow = std::array<TLineFormat, dcCount>;

// One row per item, in the order of the items of TPrintOutFormat; columns as
// TDefaultColumn.
constexpr std::array<TDefaultRow, 9> cDefaultFormats { {
    /* TcktNo         */ { cTicket, cTicket, cTicket, cTicket, cTicket },
    /* MemberOrderCnt */ { cOff, cOff, cBold0, cOff, cOff },
    /* DelvAddr       */ { cBold1, cAddrHidden, cOff, cOff, cOff },
    /* OrdConadrNo    */ { cBold1, cBold1, cOff, cOff, cOff },
    /* ReqPntCont     */ { cBold1, cBold1, cBold1, cBold1, cOff },
    /* MenuGrpNm      */ { cGroupHidden, cGroupHidden, cGroupHidden, cGroupHidden, cBold1 },
    /* MenuNm         */ { cPlain1, cPlain1, cPlain1, cMenuPerLine, cMenuPerLine },
    /* DCDetails      */ { cPlain0, cPlain0, cPlain0, cOff, cOff },
    /* PatstoCooCont  */ { cPlain0, cPlain0, cOff, cOff, cOff },
} };

} // namespace

TPrintOutFormat::TPrintOutFormat(TPrintFormType APrintFormType)
    : FPrintFormType(APrintFormType)
{
    InitFormat();
}

void TPrintOutFormat::InitFormat()
{
    const TDefaultColumn column = fnDefaultColumn(FPrintFormType);
    TLineFormat* const items[] = { &FTcktNo, &FMemberOrderCnt, &FDelvAddr, &FOrdConadrNo, &FReqPntCont,
        &FMenuGrpNm, &FMenuNm, &FDCDetails, &FPatstoCooCont };
    static_assert(std::size(items) == cDefaultFormats.size());
    for (std::size_t i = 0; i < cDefaultFormats.size(); ++i)
        *items[i] = cDefaultFormats[i][column];
    if (column == dcExchange)
        FPrintOutUnit = puOrder;
}
