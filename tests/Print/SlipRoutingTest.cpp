/*
 * Runs the full print job, Receipt_Printer_Output, against the order simulator and captures what
 * each network printer slot receives on local TCP ports. SetUp starts the simulator on the fixture
 * folder, frees the log, points the application folder at the test folder and installs a
 * TReceiptSlips. Tests then declare slots through the print environment and compare each capture
 * with the golden bytes that SlipGoldenTest checks. Each page arrives as its own connection, so a
 * capture's connection count is its page count.
 */
#include <gtest/gtest.h>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Print/uReceiptOutput.h"
#include "Agent/Print/uReceiptSlips.h"
#include "Platform/Codepage949.h"
#include "Platform/Sync.h"
#include "tests/Print/PrintTestSupport.h"
#include "tests/Print/SlipTestSupport.h"
#include "tests/Server/SimulatorFixture.h"
#include "tests/support/ClockFake.h"
#include "tests/support/TcpCapture.h"

using namespace Qt::StringLiterals;

namespace {

class SlipRoutingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // ASSERT in SetUp skips the test body when the simulator cannot start, with the
        // simulator's error in the message.
        ASSERT_TRUE(FLink.fnStart(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error))
            << error.toStdString();
        prFreeLog();
        gAppDir.prSet(FEnv.FDir.fnPath());
        FOutputs.FSlips = std::make_shared<TReceiptSlips>();
        gPrintWaitingTime = 50;
    }

    static TPrinterSetting fnNetSlot(uint16_t port)
    {
        TPrinterSetting slot;
        slot.PrintType = u"NET"_s;
        slot.Net_IP = u"127.0.0.1"_s;
        slot.Net_Port = port;
        return slot;
    }

    // Only the named kind of slip for every order type.
    static TPrinterSetting fnOnly(TPrinterSetting slot, bool customShop, bool kitchen, bool exchange)
    {
        // The chained assignments set the delivery, packaging and reservation switches of a kind
        // together; the customer and shop slips share one flag.
        slot.DeliCheck_custom = slot.PackCheck_custom = slot.RevCheck_custom = customShop;
        slot.DeliCheck_shop = slot.PackCheck_shop = slot.RevCheck_shop = customShop;
        slot.DeliCheck_Kitchen = slot.PackCheck_Kitchen = slot.RevCheck_Kitchen = kitchen;
        slot.DeliCheck_Exchange = slot.PackCheck_Exchange = slot.RevCheck_Exchange = exchange;
        return slot;
    }

    bool fnPrint(const QString& ordNo)
    {
        int32_t wait = 50;
        // The result tells whether the order printed; PackagingPrintsAtCompletionWhenSetSo expects
        // false for an order that is not yet due.
        return Receipt_Printer_Output(FOutputs, 0, u"P0001"_s, ordNo, wait, FStop, false);
    }

    TPrintEnvironment FEnv;
    TFakeClock FClock{QDateTime(QDate(2024, 3, 5), QTime(18, 45, 30))};
    TSimulatorLink FLink;
    TPrintOutputs FOutputs;
    TEvent FStop{TEvent::rmManual};
};

TEST_F(SlipRoutingTest, EachSlotGetsItsGoldenPagesInOrder)
{
    TTcpCapture slips;
    TTcpCapture kitchen;
    TTcpCapture vouchers;
    TPrinterSetting slipSlot = fnOnly(fnNetSlot(slips.fnPort()), true, false, false);
    // Two copies each of the customer and shop slips give the four connections checked below, with
    // both customer copies first.
    slipSlot.RevCount_custom = 2;
    slipSlot.RevCount_shop = 2;
    TPrinterSetting kitchenSlot = fnOnly(fnNetSlot(kitchen.fnPort()), false, true, false);
    kitchenSlot.MenuLinkYN = true;
    // The same two links as cLinks in SlipGoldenTest, so the kitchen slot's output equals the
    // linked_shop_meal golden.
    kitchenSlot.MenuLinkList = {{u"P0001"_s, u"M2"_s}, {u"P0001"_s, u"M3"_s}};
    TPrinterSetting voucherSlot = fnOnly(fnNetSlot(vouchers.fnPort()), false, false, true);
    FEnv.prSetSlots({slipSlot, kitchenSlot, voucherSlot});
    TPrintOutFormat voucher = gGlobalList->ShopMealExchangeForm();
    // Grouping by menu group matches the voucher_group golden, whose two pages arrive as two
    // connections.
    voucher.SetPrintOutUnit(puMenuGroup);
    gGlobalList->SetPrintOutForm(voucher);

    EXPECT_TRUE(fnPrint(u"R000000005"_s));
    ASSERT_TRUE(slips.fnWaitForConnections(4));
    ASSERT_TRUE(kitchen.fnWaitForConnections(1));
    ASSERT_TRUE(vouchers.fnWaitForConnections(2));
    const QByteArray customer = fnGoldenBytes(u"customer_shop_meal"_s);
    const QByteArray shop = fnGoldenBytes(u"shop_shop_meal"_s);
    EXPECT_EQ(slips.fnConnections(), (QList<QByteArray>{customer, customer, shop, shop}));
    EXPECT_EQ(kitchen.fnConnections(), QList<QByteArray>{fnGoldenBytes(u"linked_shop_meal"_s)});
    EXPECT_EQ(vouchers.fnConnections(), fnSplitPages(fnGoldenBytes(u"voucher_group"_s)));
}

TEST_F(SlipRoutingTest, PackagingPrintsAtCompletionWhenSetSo)
{
    TTcpCapture capture;
    TPrinterSetting slot = fnOnly(fnNetSlot(capture.fnPort()), true, false, false);
    // Packaging slips wait for completion: accepted order R000000004 prints nothing and returns
    // false, and completed order R000000008 prints the customer and shop pages.
    slot.PackOutputTime = ptFinish;
    FEnv.prSetSlots({slot});

    EXPECT_FALSE(fnPrint(u"R000000004"_s));  // accepted, not yet complete
    EXPECT_TRUE(fnPrint(u"R000000008"_s));   // the same order completed
    ASSERT_TRUE(capture.fnWaitForConnections(2));
    const QList<QByteArray> pages = capture.fnConnections();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages.at(0).contains(fnToCp949(u"[Pokani] 포장 예약 전표 (고객용)"_s)));
    EXPECT_TRUE(pages.at(1).contains(fnToCp949(u"[Pokani] 포장 예약 전표 (가게용)"_s)));
}

}  // namespace
