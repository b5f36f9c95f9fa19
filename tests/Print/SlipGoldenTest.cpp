/*
 * Compares the bytes of every slip kind with golden files under tests/Print/golden. Each case
 * loads a reference order from the simulator fixtures, optionally edits the form that its slip
 * reads, builds the pages with TReceiptSlips and checks them page by page against the golden .hex.
 * The golden's .txt, assembled back into bytes, must also equal its .hex, so the readable and byte
 * forms stay in step. The special-store flag is global, so it is set only around the build; the
 * fixture's fake clock gives every case the same stamp.
 */
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Print/uReceiptSlips.h"
#include "tests/Print/PrintTestSupport.h"
#include "tests/Print/SlipTestSupport.h"
#include "tests/support/ClockFake.h"
#include "tests/support/TestSupport.h"
#include "tools/escpos/uEscPosText.h"

namespace {

// The enumerators' order is the row order of the forms table in fnFormOf, so reordering them would
// pick the wrong forms.
enum TSlipKind { skCustomer, skShop, skKitchen, skLinked, skVoucher };

// The form a slip of the order type reads its format from.
TPrintFormType fnFormOf(TSlipKind slip, const QString& ordTpCd)
{
    // Type 01 picks column 0, type 02 column 1, and any other code column 2.
    const int type = ordTpCd == QLatin1String("01") ? 0 : ordTpCd == QLatin1String("02") ? 1 : 2;
    static const TPrintFormType forms[5][3] = {
        {pfDelvCust, pfPackCust, pfShopMealCust},
        {pfDelvShop, pfPackShop, pfShopMealShop},
        {pfDelvKitchen, pfPackKitchen, pfShopMealKitchen},
        {pfDelvKitchen, pfPackKitchen, pfShopMealKitchen},
        {pfPackExchange, pfPackExchange, pfShopMealExchange},
    };
    // There is no bounds check: slip must be one of the five enumerators.
    return forms[slip][type];
}

struct TGoldenCase
{
    const char* FName;  // tests/Print/golden/<name>.hex and .txt
    const char* FOrdNo;
    TSlipKind FSlip;
    // When empty, the stored form is used untouched.
    std::function<void(TPrintOutFormat&)> FVariant = {};
    int32_t FCopies = 1;
    bool FReissue = false;
    bool FSpecialStore = false;  // the business is a special shop-meal store
};

void PrintTo(const TGoldenCase& value, std::ostream* out)
{
    *out << value.FName;
}

QString fnGoldenPath(const char* name, const char* extension)
{
    // QX_SOURCE_DIR is joined to the literal at compile time, so goldens are read from the source
    // tree wherever the test runs.
    return QStringLiteral(QX_SOURCE_DIR "/tests/Print/golden/") + QLatin1String(name) + QLatin1String(extension);
}

// B and C of the linked kitchen sheets' reference order.
const QList<TPrinterMenuLink> cLinks{{QStringLiteral("P0001"), QStringLiteral("M2")},
                                     {QStringLiteral("P0001"), QStringLiteral("M3")}};

// The Make_ results are ignored; the golden records the pages themselves, including none at all
// for zero copies.
TPageList fnBuild(const TGoldenCase& golden, const TOrder& order)
{
    TReceiptSlips slips;
    TPageList pages;
    switch (golden.FSlip) {
    case skCustomer:
        slips.Make_Customer_Slip(order, pages, golden.FCopies, golden.FReissue);
        break;
    case skShop:
        slips.Make_Shop_Slip(order, pages, golden.FCopies, golden.FReissue);
        break;
    case skKitchen:
        slips.Make_Kitchen_Order(order, pages, golden.FCopies, golden.FReissue);
        break;
    case skLinked:
        // Unlike the other builders, this one takes the reissue flag before the copy count.
        slips.Make_Linked_Kitchen_Order(order, cLinks, pages, golden.FReissue, golden.FCopies);
        break;
    case skVoucher:
        slips.Make_Exchange_Voucher(order, pages, golden.FCopies, golden.FReissue);
        break;
    }
    return pages;
}

class SlipGoldenCases : public ::testing::TestWithParam<TGoldenCase>
{
protected:
    TPrintEnvironment FEnvironment;
    // Every golden holds a stamp for 2024-03-05 18:45:30, so the clock must stay at that value.
    TFakeClock FClock{QDateTime(QDate(2024, 3, 5), QTime(18, 45, 30))};
};

TEST_P(SlipGoldenCases, BytesEqualTheGolden)
{
    const TGoldenCase& golden = GetParam();
    const std::unique_ptr<TOrder> order = fnReferenceOrder(QLatin1String(golden.FOrdNo));
    // Stops a case whose order number is not in the fixtures or whose reply fails to parse.
    ASSERT_NE(order, nullptr);
    if (golden.FVariant) {
        // The form is chosen by slip kind and the order's own type code, so the edit lands on the
        // form that the build reads.
        TPrintOutFormat format = gGlobalList->PrintOutForm(fnFormOf(golden.FSlip, order->FOrdTpCd));
        golden.FVariant(format);
        gGlobalList->SetPrintOutForm(format);
    }
    gShopMealSpclStoYN = golden.FSpecialStore;
    const TPageList pages = fnBuild(golden, *order);
    // Cleared straight after the build so the flag does not carry into the next case.
    gShopMealSpclStoYN = false;

    // A folder named in QX_GOLDEN_OUT receives the rendering to read against
    // the layout rules before it becomes a golden.
    if (const QByteArray out = qgetenv("QX_GOLDEN_OUT"); !out.isEmpty()) {
        // Each case writes its rendering as <name>.txt in that folder; the goldens in the source
        // tree are not written.
        QFile file(QDir(QString::fromLocal8Bit(out)).filePath(QLatin1String(golden.FName) + QStringLiteral(".txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fnRenderEscPos(fnPageBytes(pages)).toUtf8());
    }

    QByteArray expected;
    // A golden whose .hex cannot be parsed stops the case before any comparison.
    ASSERT_TRUE(fnHexToBytes(fnReadFile(fnGoldenPath(golden.FName, ".hex")), expected));
    const QString expectedText = QString::fromUtf8(fnReadFile(fnGoldenPath(golden.FName, ".txt")));
    QByteArray assembled;
    QString error;
    ASSERT_TRUE(fnAssembleEscPos(expectedText, assembled, error)) << error.toStdString();
    EXPECT_EQ(assembled, expected) << "the .txt and .hex of the golden disagree";

    // Page by page: a copy or voucher that runs into the next one fails even
    // when the bytes of the whole run are alike.
    const QList<QByteArray> want = fnSplitPages(expected);
    // want is cut at the cut bytes, while got follows the builder's own page list, so a page
    // missing its cut merges with the next page and the counts differ.
    const QList<QByteArray> got = fnPageList(pages);
    EXPECT_EQ(got.size(), want.size()) << "pages laid out";
    // Runs to the longer list; QList::value gives an empty array past the end, so a missing or
    // extra page is diffed against nothing.
    for (qsizetype page = 0; page < std::max(want.size(), got.size()); ++page) {
        // Compares with == so that a failure prints a numbered line diff of both renderings
        // instead of raw bytes.
        EXPECT_TRUE(want.value(page) == got.value(page))
            << "page " << page + 1 << ":\n"
            << fnRenderingDiff(fnRenderEscPos(want.value(page)), fnRenderEscPos(got.value(page))).toStdString();
    }
}

void prHideDiscounts(TPrintOutFormat& format)
{
    format.DCDetails().Visible = false;
}

void prLargeMenus(TPrintOutFormat& format)
{
    format.MenuNm().LetterSize = 0x11;
}

void prGrouped(TPrintOutFormat& format)
{
    format.MenuGrpNm().Visible = true;
}

void prByGroup(TPrintOutFormat& format)
{
    format.SetPrintOutUnit(puMenuGroup);
}

void prByMenu(TPrintOutFormat& format)
{
    format.SetPrintOutUnit(puMenu);
}

// Vouchers with amounts; the factory voucher lists quantities only.
void prWithAmounts(TPrintOutFormat& format)
{
    format.MenuNm().ContentType = 0;
}

// Fields go by position: name, order number, slip kind, form edit, copies, reissue, special store.
// Each name is both the test name and the golden's file name.
INSTANTIATE_TEST_SUITE_P(
    Slips, SlipGoldenCases,
    ::testing::Values(
        TGoldenCase{"customer_delivery", "R000000001", skCustomer},
        TGoldenCase{"shop_delivery", "R000000001", skShop},
        TGoldenCase{"kitchen_delivery", "R000000001", skKitchen},
        TGoldenCase{"customer_own_fleet", "R000000002", skCustomer},
        TGoldenCase{"customer_robot", "R000000003", skCustomer},
        TGoldenCase{"shop_robot", "R000000003", skShop},
        TGoldenCase{"customer_packaging_reservation", "R000000004", skCustomer},
        TGoldenCase{"shop_packaging_reservation", "R000000004", skShop},
        TGoldenCase{"customer_shop_meal", "R000000005", skCustomer},
        TGoldenCase{"kitchen_shop_meal", "R000000005", skKitchen},
        TGoldenCase{"shop_shop_meal", "R000000005", skShop},
        TGoldenCase{"shop_special_store_reservation", "R000000009", skShop, {}, 1, false, true},
        TGoldenCase{"kitchen_special_store_reservation", "R000000009", skKitchen, {}, 1, false, true},
        TGoldenCase{"voucher_special_store_reservation", "R000000009", skVoucher, {}, 1, false, true},
        TGoldenCase{"linked_shop_meal", "R000000005", skLinked},
        TGoldenCase{"customer_cancelled", "R000000006", skCustomer},
        TGoldenCase{"shop_cancelled", "R000000006", skShop},
        TGoldenCase{"customer_long_names", "R000000007", skCustomer},
        TGoldenCase{"customer_menu_large", "R000000001", skCustomer, prLargeMenus},
        TGoldenCase{"shop_menu_large", "R000000001", skShop, prLargeMenus},
        TGoldenCase{"kitchen_menu_large", "R000000001", skKitchen, prLargeMenus},
        TGoldenCase{"kitchen_long_names_large", "R000000007", skKitchen, prLargeMenus},
        TGoldenCase{"customer_grouped", "R000000001", skCustomer, prGrouped},
        TGoldenCase{"kitchen_grouped", "R000000001", skKitchen, prGrouped},
        TGoldenCase{"customer_hidden", "R000000001", skCustomer,
                    [](TPrintOutFormat& format) {
                        prHideDiscounts(format);
                        format.OrdConadrNo().Visible = false;
                        format.PatstoCooCont().Visible = false;
                    }},
        TGoldenCase{"shop_hidden", "R000000001", skShop,
                    [](TPrintOutFormat& format) {
                        prHideDiscounts(format);
                        format.MemberOrderCnt().Visible = false;
                    }},
        // The kitchen sheet has no switch but the grouped list: these items print all the same.
        TGoldenCase{"kitchen_hidden", "R000000004", skKitchen,
                    [](TPrintOutFormat& format) {
                        format.TcktNo().Visible = false;
                        format.ReqPntCont().Visible = false;
                        format.MenuNm().Visible = false;
                    }},
        TGoldenCase{"customer_test_order", "R000000011", skCustomer},
        TGoldenCase{"shop_test_order", "R000000011", skShop},
        TGoldenCase{"shop_delivery_ticket", "R000000012", skShop},
        TGoldenCase{"shop_reissue", "R000000001", skShop, {}, 3, true},
        TGoldenCase{"shop_copies_0", "R000000001", skShop, {}, 0, false},
        TGoldenCase{"kitchen_copies_3", "R000000005", skKitchen, {}, 3, false},
        TGoldenCase{"linked_grouped", "R000000001", skLinked, prGrouped},
        TGoldenCase{"linked_flat", "R000000001", skLinked,
                    [](TPrintOutFormat& format) { format.MenuGrpNm().Visible = false; }},
        TGoldenCase{"voucher_order", "R000000005", skVoucher},
        TGoldenCase{"voucher_order_amounts", "R000000005", skVoucher, prWithAmounts},
        TGoldenCase{"voucher_order_large", "R000000005", skVoucher,
                    [](TPrintOutFormat& format) {
                        prWithAmounts(format);
                        prLargeMenus(format);
                    }},
        TGoldenCase{"voucher_group", "R000000005", skVoucher, prByGroup},
        TGoldenCase{"voucher_group_amounts", "R000000005", skVoucher,
                    [](TPrintOutFormat& format) {
                        prByGroup(format);
                        prWithAmounts(format);
                    }},
        TGoldenCase{"voucher_group_copies_2", "R000000005", skVoucher, prByGroup, 2},
        TGoldenCase{"voucher_menu", "R000000005", skVoucher, prByMenu},
        TGoldenCase{"voucher_menu_amounts", "R000000005", skVoucher,
                    [](TPrintOutFormat& format) {
                        prByMenu(format);
                        prWithAmounts(format);
                    }},
        TGoldenCase{"voucher_cancelled", "R000000010", skVoucher, prWithAmounts},
        TGoldenCase{"voucher_packaging", "R000000004", skVoucher}),
    [](const ::testing::TestParamInfo<TGoldenCase>& info) { return std::string(info.param.FName); });

}  // namespace
