/*
 * Tests how TListPrinterOutput routes sales summary lines and meal ticket slips to the printers
 * held in the global printer list. SetUp rebuilds gGlobalList and zeroes gPrintWaitingTime, and
 * TearDown resets the list, so printer settings never carry over between tests. Network printers
 * are TTcpCapture listeners on localhost, and what they receive is compared with the joined byte
 * lines. Driver printers are checked through a callback that records the printer name and the
 * texts drawn.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMealTicket.h"
#include "Agent/Print/uMealTicketSlip.h"
#include "Agent/Print/uSalesSummary.h"
#include "tests/support/TcpCapture.h"

namespace {

// Builds a network slot aimed at the capture's local port; passing use as false gives a configured
// slot that routing must skip.
TPrinterSetting fnNetSlot(const TTcpCapture& capture, bool use = true)
{
    TPrinterSetting slot;
    slot.UsePrinter = use;
    slot.PrintType = QStringLiteral("NET");
    slot.Net_IP = QStringLiteral("127.0.0.1");
    slot.Net_Port = capture.fnPort();
    return slot;
}

// Concatenates the lines into the single byte stream a network printer is expected to receive over
// one connection.
QByteArray fnJoined(const QList<QByteArray>& lines)
{
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line;
    return bytes;
}

class SalesSummaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gGlobalList = std::make_unique<TGlobalList>();
        gPrintWaitingTime = 0;
    }
    void TearDown() override { gGlobalList.reset(); }

    // Network printers receive the byte lines, while driver printers draw FTexts instead.
    const QList<QByteArray> FLines{QByteArrayLiteral("\x1B\x40"), QByteArrayLiteral("SUM 1,000\n")};
    const QStringList FTexts{QStringLiteral("합계"), QStringLiteral("1,000")};
};

} // namespace

TEST_F(SalesSummaryTest, SummaryGoesToEveryReceiptPrinterInUse)
{
    TTcpCapture first;
    TTcpCapture refusing(TTcpCapture::tmRefuse);
    TTcpCapture unused;
    TTcpCapture mealTicket;
    TPrinterSetting driver;
    driver.PrintType = QStringLiteral("USB");
    driver.GenericPrinter = true;
    driver.USBPrint = QStringLiteral("주방 드라이버");
    // The slot order matters: the refusing slot sits between a working slot and the driver slot,
    // so the test shows a failure does not stop later slots. The unused slot and the meal ticket
    // printer must receive nothing.
    gGlobalList->SetPrinterList({fnNetSlot(first), fnNetSlot(refusing), fnNetSlot(unused, false), driver});
    gGlobalList->SetMealTicketPrinter(fnNetSlot(mealTicket));
    QStringList drawn;
    // The callback returns true so the driver slot succeeds, and the name it records is the slot's
    // USBPrint.
    TListPrinterOutput output([&](const QString& APrinterName, const QStringList& ATexts) {
        drawn << APrinterName << ATexts;
        return true;
    });

    int32_t wait = 0;
    // The refused slot fails the job, yet the slots after it still print.
    EXPECT_FALSE(output.Receipt_Printer_List_Output(FLines, FTexts, wait));
    ASSERT_TRUE(first.fnWaitForConnections(1));
    EXPECT_EQ(first.fnConnections(), QList<QByteArray>{fnJoined(FLines)});
    EXPECT_EQ(drawn, (QStringList{QStringLiteral("주방 드라이버"), QStringLiteral("합계"), QStringLiteral("1,000")}));
    EXPECT_TRUE(unused.fnConnections().isEmpty());
    EXPECT_TRUE(mealTicket.fnConnections().isEmpty());
}

TEST_F(SalesSummaryTest, DriverPrinterWithoutDrawingFailsItsSlot)
{
    TPrinterSetting driver;
    driver.PrintType = QStringLiteral("USB");
    driver.GenericPrinter = true;
    gGlobalList->SetPrinterList({driver});
    // With no drawing callback, the driver slot cannot print, so the whole job reports failure.
    TListPrinterOutput output;
    int32_t wait = 0;
    EXPECT_FALSE(output.Receipt_Printer_List_Output(FLines, FTexts, wait));
}

TEST_F(SalesSummaryTest, FreeLinesGoToTheMealTicketPrinterOnly)
{
    TTcpCapture receipt;
    TTcpCapture mealTicket;
    gGlobalList->SetPrinterList({fnNetSlot(receipt)});
    gGlobalList->SetMealTicketPrinter(fnNetSlot(mealTicket));
    TListPrinterOutput output;
    int32_t wait = 0;
    EXPECT_TRUE(output.MealTicket_Sales_Printer_Output(FLines, wait));
    ASSERT_TRUE(mealTicket.fnWaitForConnections(1));
    EXPECT_EQ(mealTicket.fnConnections(), QList<QByteArray>{fnJoined(FLines)});
    EXPECT_TRUE(receipt.fnConnections().isEmpty());
}

TEST_F(SalesSummaryTest, MealTicketSlipIsSentAsOnePageWhenThePrinterIsInUse)
{
    TTcpCapture mealTicket;
    TPrinterSetting printer = fnNetSlot(mealTicket);
    printer.PForm = QStringLiteral("0");
    gGlobalList->SetMealTicketPrinter(printer);
    TMealTicket ticket;
    ticket.SetPatstoNm(QStringLiteral("포카니 본점"));
    ticket.SetMealTcktNo(QStringLiteral("202405010001234"));
    ticket.SetUseDt(QStringLiteral("2024-05-01"));
    TPortPage page;
    // The expected bytes come from the same page builder the output uses, so this test checks
    // delivery rather than layout.
    ASSERT_TRUE(Make_MealTicket_Page(ticket, page));

    TListPrinterOutput output;
    // A nonzero value shows that the wait out-parameter is filled from gPrintWaitingTime.
    gPrintWaitingTime = 1234;
    int32_t wait = 0;
    EXPECT_TRUE(output.MealTicket_Printer_Output(ticket, wait));
    EXPECT_EQ(wait, 1234);
    ASSERT_TRUE(mealTicket.fnWaitForConnections(1));
    EXPECT_EQ(mealTicket.fnConnections(), QList<QByteArray>{fnJoined(page)});

    // A printer not in use: nothing is sent and nothing fails.
    printer.UsePrinter = false;
    gGlobalList->SetMealTicketPrinter(printer);
    EXPECT_TRUE(output.MealTicket_Printer_Output(ticket, wait));
    EXPECT_TRUE(output.MealTicket_Sales_Printer_Output(FLines, wait));
    // The count stays at one because the unused printer got neither the slip nor the free lines.
    EXPECT_EQ(mealTicket.fnConnections().size(), 1);
}
