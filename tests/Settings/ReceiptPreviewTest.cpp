/*
 * Checks fnBuildPreview, which turns an order kind, a receipt kind and that kind's forms into a
 * stack of named picture strips with a top and a height. Each row of cPreviewCases starts from the
 * reset forms of its kind and applies one change. It then compares the strip count, top and
 * height, plus either the whole name list or names that must be present or absent. Two more tests
 * check the strip table itself: every name any combination stacks must have a positive height
 * there, and the bold and normal strips of one size must share their height.
 */
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "Agent/Settings/uReceiptPreview.h"

namespace {

// The four formats of an order kind at their reset values, changed by a row.
using TFormsChange = std::function<void(TPreviewForms&)>;

// One table row. FName names the test instance and is what PrintTo prints.
struct TPreviewCase
{
    const char* FName;
    TReceiptOrderKind FOrderKind;
    TReceiptKind FReceiptKind;
    TFormsChange FChange;
    // Compared with the stack's name count, its FTop and its FHeight.
    qsizetype FCount;
    int32_t FTop;
    int32_t FHeight;
    // The whole stack when given; otherwise only the names below are checked.
    QStringList FExactly;
    // These lists can be used with FExactly or on their own; an empty list checks nothing.
    QStringList FPresent;
    QStringList FAbsent;
};

// Lets gtest show a failing row by its name instead of a byte dump of the struct.
void PrintTo(const TPreviewCase& row, std::ostream* out)
{
    *out << row.FName;
}

// Builds the reset forms of a kind by default-constructing each type. The lambda picks the
// delivery, packaging or shop-meal column. Packaging passes pfPackExchange in both of its first
// two columns because only the shop-meal voucher differs.
TPreviewForms fnResetForms(TReceiptOrderKind kind)
{
    const auto type = [kind](int delivery, int packaging, int shopMeal) {
        return TPrintFormType(kind == okDelivery ? delivery : kind == okPackaging ? packaging : shopMeal);
    };
    TPreviewForms forms;
    forms.FCust = TPrintOutFormat(type(pfDelvCust, pfPackCust, pfShopMealCust));
    forms.FShop = TPrintOutFormat(type(pfDelvShop, pfPackShop, pfShopMealShop));
    forms.FKitchen = TPrintOutFormat(type(pfDelvKitchen, pfPackKitchen, pfShopMealKitchen));
    // FExchange stays empty on delivery, and the no-voucher case and the strips test both rely on
    // that.
    if (kind != okDelivery)
        forms.FExchange = TPrintOutFormat(type(pfPackExchange, pfPackExchange, pfShopMealExchange));
    return forms;
}

// The reset delivery customer slip, top to bottom: 36 names, matching the first case's count.
const QStringList cResetDeliveryCustomer { QStringLiteral("IMG_LINEBREAK2"), QStringLiteral("IMG_TITLE_DELV_CUST"),
    QStringLiteral("IMG_PATSTONM"), QStringLiteral("IMG_ORDID"), QStringLiteral("IMG_SETLDTTM"),
    QStringLiteral("IMG_DOT_LINE"), QStringLiteral("IMG_TCKTNO_DELV_LARGE_BOLD"), QStringLiteral("IMG_DOT_LINE"),
    QStringLiteral("IMG_DELV_ADDR_TITLE"), QStringLiteral("IMG_DELV_ADDR_ROADNM_MID_BOLD"),
    QStringLiteral("IMG_DELV_ADDR_LOTNONM_MID_BOLD"), QStringLiteral("IMG_DOT_LINE"),
    QStringLiteral("IMG_ORDCONADRNO_TITLE"), QStringLiteral("IMG_ORDCONADRNO_MID_BOLD"),
    QStringLiteral("IMG_CUST_NOTICE"), QStringLiteral("IMG_DOT_LINE"), QStringLiteral("IMG_REQPNT_TITLE"),
    QStringLiteral("IMG_ETCREQPNTCONT_MID_BOLD"), QStringLiteral("IMG_DELV_ORDREQPNTCONT_MID_BOLD"),
    QStringLiteral("IMG_ORDREQPNT_MID_BOLD"), QStringLiteral("IMG_DOT_LINE"), QStringLiteral("IMG_MENU_HEAD"),
    QStringLiteral("IMG_DOT_LINE"), QStringLiteral("IMG_MENU_MID_NORMAL"), QStringLiteral("IMG_LINEBREAK1"),
    QStringLiteral("IMG_DELVAMT_MID_NORMAL"), QStringLiteral("IMG_DOT_LINE"),
    QStringLiteral("IMG_MENU_ORD_AMT_MID_NORMAL"), QStringLiteral("IMG_LINEBREAK1"),
    QStringLiteral("IMG_BOSS_DISCOUNT_DILIVERY"), QStringLiteral("IMG_CUST_NOTICE_AMT"), QStringLiteral("IMG_DOT_LINE"),
    QStringLiteral("IMG_MEDIFEE"), QStringLiteral("IMG_DOT_LINE"), QStringLiteral("IMG_PATSTO_COO_CONT"),
    QStringLiteral("IMG_LINEBREAK2") };

// Fourteen names with no ticket-number strip, since the change hides it. The menu header and menu
// strips carry NO_AMT, alongside the ContentType of 1 the change sets.
const QStringList cSmallQuantityVoucher { QStringLiteral("IMG_LINEBREAK2"), QStringLiteral("IMG_TITLE_PACK_EXCHANGE"),
    QStringLiteral("IMG_PATSTONM"), QStringLiteral("IMG_DOT_LINE"), QStringLiteral("IMG_MENUGRPNM2_SMALL_BOLD"),
    QStringLiteral("IMG_DOT_LINE"), QStringLiteral("IMG_MENU_HEAD_NO_AMT"), QStringLiteral("IMG_DOT_LINE"),
    QStringLiteral("IMG_EXCHANGE_MENU_MENU_NO_AMT_SMALL_NORMAL"), QStringLiteral("IMG_DOT_LINE"),
    QStringLiteral("IMG_ORDID"), QStringLiteral("IMG_SETLDTTM"), QStringLiteral("IMG_SCANDTTM"),
    QStringLiteral("IMG_LINEBREAK2") };

// Dereferences FExchange, so it only works for kinds that have a voucher. The zeroed letter sizes
// come out as the SMALL group and menu strips listed above.
void prSmallQuantityVoucher(TPreviewForms& forms)
{
    TPrintOutFormat& voucher = *forms.FExchange;
    voucher.TcktNo().Visible = false;
    voucher.SetPrintOutUnit(puMenu);
    voucher.MenuNm().ContentType = 1;
    voucher.TcktNo().LetterSize = 0;
    voucher.MenuGrpNm().LetterSize = 0;
    voucher.MenuNm().LetterSize = 0;
}

// Each row gives name, kinds, change, count, top and height, then either exact names or present
// and absent names. The last row asks delivery for a voucher and expects no strips, with top 7 and
// height 413.
const TPreviewCase cPreviewCases[] {
    { "ResetDeliveryCustomerSlip", okDelivery, rkCustomer, [](TPreviewForms&) {}, 36, 1101, 1103,
        cResetDeliveryCustomer, {}, {} },
    { "PackagingVoucherPerMenuQuantitiesSmall", okPackaging, rkExchange, prSmallQuantityVoucher, 14, 287, 413,
        cSmallQuantityVoucher, {}, {} },
    { "DeliveryCustomerWithoutDiscountDetails", okDelivery, rkCustomer,
        [](TPreviewForms& forms) { forms.FCust.DCDetails().Visible = false; }, 35, 1085, 1087, {},
        { QStringLiteral("IMG_MENU_NO_DC_ORD_AMT_MID_NORMAL") },
        { QStringLiteral("IMG_MENU_ORD_AMT_MID_NORMAL"), QStringLiteral("IMG_BOSS_DISCOUNT_DILIVERY") } },
    { "PackagingShopSlipGroupedByMenuGroup", okPackaging, rkShop,
        [](TPreviewForms& forms) { forms.FShop.MenuGrpNm().Visible = true; }, 28, 743, 745, {},
        { QStringLiteral("IMG_TITLE_PACK_SHOP"), QStringLiteral("IMG_MENUGRPNM1_MID_BOLD"),
            QStringLiteral("IMG_MENU_MENUGRP1_MID_NORMAL"), QStringLiteral("IMG_MENUGRPNM2_MID_BOLD"),
            QStringLiteral("IMG_MENU_MENUGRP2_MID_NORMAL"), QStringLiteral("IMG_MENU_NO_DELV_ORD_AMT_MID_NORMAL"),
            QStringLiteral("IMG_BOSS_DISCOUNT_PACKAGE") },
        { QStringLiteral("IMG_MENU_MID_NORMAL"), QStringLiteral("IMG_DELVAMT_MID_NORMAL") } },
    { "DeliveryCustomerMenuInASizeWithoutStrips", okDelivery, rkCustomer,
        [](TPreviewForms& forms) { forms.FCust.MenuNm().LetterSize = 16; }, 32, 889, 891, {},
        { QStringLiteral("IMG_MENU_HEAD"), QStringLiteral("IMG_BOSS_DISCOUNT_DILIVERY") },
        { QStringLiteral("IMG_MENU_MID_NORMAL"), QStringLiteral("IMG_DELVAMT_MID_NORMAL"),
            QStringLiteral("IMG_MENU_ORD_AMT_MID_NORMAL") } },
    { "DeliveryHasNoVoucher", okDelivery, rkExchange, [](TPreviewForms&) {}, 0, 7, 413, {}, {}, {} },
};

// Empty fixture that only fixes the parameter type.
class ReceiptPreviewTest : public ::testing::TestWithParam<TPreviewCase>
{
};

TEST_P(ReceiptPreviewTest, StacksTheStripsOfTheSlip)
{
    const TPreviewCase& row = GetParam();
    // Every row starts from reset forms, so only its own change differs.
    TPreviewForms forms = fnResetForms(row.FOrderKind);
    row.FChange(forms);
    const TPreviewStack stack = fnBuildPreview(row.FOrderKind, row.FReceiptKind, forms);
    // On a count mismatch the whole stack is printed, joined by spaces, to show what was built.
    EXPECT_EQ(stack.FNames.size(), row.FCount) << stack.FNames.join(u' ').toStdString();
    EXPECT_EQ(stack.FTop, row.FTop);
    EXPECT_EQ(stack.FHeight, row.FHeight);
    // An empty FExactly skips the full-list comparison.
    if (!row.FExactly.isEmpty()) {
        EXPECT_EQ(stack.FNames, row.FExactly);
    }
    for (const QString& name : row.FPresent)
        EXPECT_TRUE(stack.FNames.contains(name)) << name.toStdString();
    for (const QString& name : row.FAbsent)
        EXPECT_FALSE(stack.FNames.contains(name)) << name.toStdString();
}

// The name generator uses FName, so each row's name must be unique and a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Slips, ReceiptPreviewTest, ::testing::ValuesIn(cPreviewCases),
    [](const ::testing::TestParamInfo<TPreviewCase>& info) { return std::string(info.param.FName); });

// Every combination of kinds, sizes and switches stacks only strips of the
// table, so every name the preview asks for has a picture of known height.
TEST(ReceiptPreviewStripsTest, EveryStackedNameIsAStripOfTheTable)
{
    // Three letter sizes are run against every order kind and every receipt kind. Of these, the
    // cases above show 0 stacking as SMALL.
    const uint8_t sizes[] { 0, 1, 17 };
    for (int kind = okDelivery; kind <= okShopMeal; ++kind) {
        for (int receipt = rkCustomer; receipt <= rkExchange; ++receipt) {
            for (const uint8_t size : sizes) {
                // Bits 1, 2 and 4 of variant toggle the menu group, menu bold and discount details
                // on the three slips, so eight variants cover every mix. variant % 3 also cycles
                // the voucher unit, and bit 4 picks its ContentType.
                for (int variant = 0; variant < 8; ++variant) {
                    TPreviewForms forms = fnResetForms(TReceiptOrderKind(kind));
                    for (TPrintOutFormat* form : { &forms.FCust, &forms.FShop, &forms.FKitchen }) {
                        form->MenuGrpNm().Visible = variant & 1;
                        form->MenuNm().LetterSize = size;
                        form->MenuNm().Bold = variant & 2;
                        form->DCDetails().Visible = variant & 4;
                    }
                    if (forms.FExchange) {
                        forms.FExchange->SetPrintOutUnit(TPrintOutUnit(variant % 3));
                        forms.FExchange->MenuNm().ContentType = variant & 4 ? 1 : 0;
                        forms.FExchange->MenuNm().LetterSize = size;
                    }
                    const TPreviewStack stack
                        = fnBuildPreview(TReceiptOrderKind(kind), TReceiptKind(receipt), forms);
                    for (const QString& name : stack.FNames)
                        EXPECT_GT(fnPreviewStripHeight(name), 0) << name.toStdString();
                }
            }
        }
    }
}

TEST(ReceiptPreviewStripsTest, BothWeightsOfASizeShareTheirHeight)
{
    // For each bold strip, the last four characters are replaced with NORMAL to find its partner.
    // A missing partner has height 0 and fails.
    for (const TPreviewStrip& strip : fnPreviewStrips()) {
        if (!strip.FName.endsWith(QStringLiteral("_BOLD")))
            continue;
        QString normal = strip.FName;
        normal.replace(normal.size() - 4, 4, QStringLiteral("NORMAL"));
        EXPECT_EQ(fnPreviewStripHeight(normal), strip.FHeight) << strip.FName.toStdString();
    }
    // A known height for the large-bold menu strip, and 0 for a name built from the unoffered size
    // 16, which has no strip.
    EXPECT_EQ(fnPreviewStripHeight(QStringLiteral("IMG_MENU_LARGE_BOLD")), 196);
    EXPECT_EQ(fnPreviewStripHeight(QStringLiteral("IMG_MENU_16_BOLD")), 0);
}

} // namespace
