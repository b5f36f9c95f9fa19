/*
 * Tests TPrintOutFormat: the default line format of each item for every form type, a blank format,
 * what InitFormat resets, and copy assignment. Expected item formats are built from named
 * TLineFormat constants and compared as text from fnDescribe, so a failure shows every field of
 * all nine items.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "Agent/Common/uPrintOutputFormat.h"

namespace {

// The value-initialised format, which every item of a blank TPrintOutFormat must equal.
constexpr TLineFormat cOff {};
constexpr TLineFormat cTicket { 0, 17, false, true, true };
constexpr TLineFormat cBold0 { 0, 0, false, true, true };
constexpr TLineFormat cBold1 { 0, 1, false, true, true };
constexpr TLineFormat cPlain0 { 0, 0, false, false, true };
constexpr TLineFormat cPlain1 { 0, 1, false, false, true };
constexpr TLineFormat cContent1 { 1, 1, false, false, true };
constexpr TLineFormat cHiddenBold1 { 0, 1, false, true, false };
constexpr TLineFormat cHidden1 { 0, 1, false, false, false };

// The items of a format in a fixed order, for comparing whole rows.
std::array<TLineFormat, 9> fnItems(const TPrintOutFormat& f)
{
    // Fixes the item order, which the expected rows in the tests follow.
    return { f.TcktNo(), f.MemberOrderCnt(), f.DelvAddr(), f.OrdConadrNo(), f.ReqPntCont(), f.MenuGrpNm(),
        f.MenuNm(), f.DCDetails(), f.PatstoCooCont() };
}

// Renders each item as "(ContentType,LetterSize,Magnification,Bold,Visible)" so mismatching rows
// can be compared field by field in the failure output.
std::string fnDescribe(const std::array<TLineFormat, 9>& items)
{
    std::string text;
    for (const TLineFormat& item : items)
        text += "(" + std::to_string(item.ContentType) + "," + std::to_string(item.LetterSize) + ","
            + std::to_string(item.Magnification) + "," + std::to_string(item.Bold) + ","
            + std::to_string(item.Visible) + ")";
    return text;
}

TEST(PrintOutputFormat, EveryFormStartsWithItsFactoryDefaults)
{
    using TItems = std::array<TLineFormat, 9>;
    // TcktNo, MemberOrderCnt, DelvAddr, OrdConadrNo, ReqPntCont, MenuGrpNm, MenuNm, DCDetails, PatstoCooCont
    const TItems delvCust { cTicket, cOff, cBold1, cBold1, cBold1, cHiddenBold1, cPlain1, cPlain0, cPlain0 };
    const TItems cust { cTicket, cOff, cHidden1, cBold1, cBold1, cHiddenBold1, cPlain1, cPlain0, cPlain0 };
    const TItems shop { cTicket, cBold0, cOff, cOff, cBold1, cHiddenBold1, cPlain1, cPlain0, cOff };
    const TItems kitchen { cTicket, cOff, cOff, cOff, cBold1, cHiddenBold1, cContent1, cOff, cOff };
    const TItems exchange { cTicket, cOff, cOff, cOff, cOff, cBold1, cContent1, cOff, cOff };
    // Indexed by the TPrintFormType value; the eleven entries run delvCust, shop, kitchen, then
    // cust, shop, kitchen, exchange twice, so forms of the same role share one expected row.
    const TItems expected[cPrintFormTypeCount]
        = { delvCust, shop, kitchen, cust, shop, kitchen, exchange, cust, shop, kitchen, exchange };
    for (int type = 0; type < cPrintFormTypeCount; ++type) {
        const TPrintOutFormat format(static_cast<TPrintFormType>(type));
        EXPECT_EQ(format.PrintFormType(), type);
        EXPECT_EQ(format.PrintOutUnit(), puOrder);
        EXPECT_EQ(fnDescribe(fnItems(format)), fnDescribe(expected[type]))
            << cPrintFormTypeNames.at(type).toStdString();
    }
    // The name list must have one entry per form type, and is indexed by the type's value.
    EXPECT_EQ(cPrintFormTypeNames.size(), cPrintFormTypeCount);
    EXPECT_EQ(cPrintFormTypeNames.at(pfPackShop), QStringLiteral("pfPackShop"));
}

TEST(PrintOutputFormat, BlankFormatPrintsNothing)
{
    const TPrintOutFormat blank;
    EXPECT_EQ(blank.PrintFormType(), pfDelvCust);
    EXPECT_EQ(blank.PrintOutUnit(), puOrder);
    for (const TLineFormat& item : fnItems(blank))
        EXPECT_EQ(item, cOff);
}

// After InitFormat, pfShopMealShop keeps the puMenu unit it was given while both exchange-voucher
// types return to puOrder; all three regain a visible ticket number.
TEST(PrintOutputFormat, InitFormatResetsTheUnitOfExchangeVouchersOnly)
{
    for (const auto& [type, expectedUnit] : { std::pair { pfShopMealShop, puMenu },
             std::pair { pfShopMealExchange, puOrder }, std::pair { pfPackExchange, puOrder } }) {
        TPrintOutFormat format(type);
        format.SetPrintOutUnit(puMenu);
        format.TcktNo().Visible = false;
        format.InitFormat();
        EXPECT_EQ(format.PrintOutUnit(), expectedUnit) << type;
        EXPECT_TRUE(format.TcktNo().Visible) << type;
    }
}

// Assignment must carry over the form type and unit as well as the changed item, so the target
// equals the source as a whole.
TEST(PrintOutputFormat, ACopyTakesTheSourcesTypeUnitAndItems)
{
    TPrintOutFormat source(pfPackExchange);
    source.SetPrintOutUnit(puMenuGroup);
    source.MenuNm().LetterSize = 0;
    TPrintOutFormat target(pfDelvCust);
    target = source;
    EXPECT_EQ(target.PrintFormType(), pfPackExchange);
    EXPECT_EQ(target.PrintOutUnit(), puMenuGroup);
    EXPECT_EQ(target, source);
}

} // namespace
