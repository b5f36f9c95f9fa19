/*
 * Tests the receipt output path: which slips Make_Receipt_Pages lays out for an order's type,
 * progress code, reprint kind and slot switches; how fnSendSlotPages sends a slot's pages with
 * waits, failures and a stop event; and how Receipt_Printer_Output fetches the order detail from
 * the simulator, retries it, prints to every used slot and reports orders whose slips did not
 * print. TRecordingSlips takes the place of the slip builders, recording each call as "name xN".
 * The store suites connect TOrderStore to Receipt_Printer_Output through FOnClaimReceipts and keep
 * the store's print requests in TQueuedReceipts, running them later in queue order so a job can
 * meet an order that has since moved to another state.
 */
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>
#include <thread>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonObject>
#include <QThread>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderOutputs.h"
#include "Agent/Order/uOrderStore.h"
#include "Agent/Print/uReceiptOutput.h"
#include "PrintTestSupport.h"
#include "Platform/Sync.h"
#include "tests/Server/SimulatorFixture.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TcpCapture.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

// A slot with every slip switched on, one copy each.
TPrinterSetting fnAllSlipsSlot()
{
    // Default-built slot; the member pointers let one loop switch on the four slips of each of the
    // Deli, Pack and Rev groups.
    TPrinterSetting slot;
    for (bool TPrinterSetting::*field :
         {&TPrinterSetting::DeliCheck_custom, &TPrinterSetting::DeliCheck_shop, &TPrinterSetting::DeliCheck_Kitchen,
          &TPrinterSetting::DeliCheck_Exchange, &TPrinterSetting::PackCheck_custom, &TPrinterSetting::PackCheck_shop,
          &TPrinterSetting::PackCheck_Kitchen, &TPrinterSetting::PackCheck_Exchange, &TPrinterSetting::RevCheck_custom,
          &TPrinterSetting::RevCheck_shop, &TPrinterSetting::RevCheck_Kitchen, &TPrinterSetting::RevCheck_Exchange})
        slot.*field = true;
    // The name appears in parentheses in the menu-link notices the rows expect.
    slot.PrinterName = QStringLiteral("주방");
    return slot;
}

void prAddMenu(TOrder& order, const char* menuId)
{
    // A detail line with nothing but a menu id, the value menu links match on.
    TOrderDetail line;
    line.MenuID = QString::fromLatin1(menuId);
    order.AddOrderDetail(line);
}

void prLink(TPrinterSetting& slot, const char* menuId)
{
    // The link pairs store P1, the store number the cases' orders use, with the menu id.
    slot.MenuLinkList.append({QStringLiteral("P1"), QString::fromLatin1(menuId)});
}

// Page choice ------------------------------------------------------------------

struct TPagesCase
{
    const char* FName;
    int32_t FKind;
    const char* FOrdTpCd;
    const char* FProgress;
    bool FReissue;
    // Empty for rows that keep the all-slips slot as it is.
    std::function<void(TPrinterSetting&)> FSlot;  // changes to the all-slips slot
    // Slip names whose builder returns false; the call is still recorded.
    std::set<std::string> FRefuse;
    QStringList FCalls;
    bool FResult;
    // Pages laid out, which counts copies: two customer copies make five pages from four calls.
    int FPages;
    const char* FNotice;  // a NOTICE text expected in the log, or null
};

void PrintTo(const TPagesCase& row, std::ostream* os)
{
    *os << row.FName;
}

class ReceiptPagesCases : public ::testing::TestWithParam<TPagesCase>
{
protected:
    TPrintEnvironment FEnv;
};

TEST_P(ReceiptPagesCases, ChoosesTheSlips)
{
    const TPagesCase& row = GetParam();
    TPrinterSetting slot = fnAllSlipsSlot();
    // Rows change only what they test; the rest stays switched on.
    if (row.FSlot)
        row.FSlot(slot);
    TOrder order;
    order.FPatstoNo = QStringLiteral("P1");
    order.FOrdNo = QStringLiteral("O1");
    order.FOrdId = QStringLiteral("ID1");
    order.FOrdTpCd = QString::fromLatin1(row.FOrdTpCd);
    order.SetOrdProgStatCd(QString::fromLatin1(row.FProgress));
    prAddMenu(order, "M1");
    prAddMenu(order, "M2");
    prAddMenu(order, "M3");
    // Shared so that both the outputs and the test can read the recorder.
    auto slips = std::make_shared<TRecordingSlips>();
    slips->FRefuse = row.FRefuse;
    TPrintOutputs outputs;
    outputs.FSlips = slips;
    TPageList pages;
    // The result is false when a builder refuses or when the slot's output times choose no slip,
    // and true with no pages for an order type that prints nothing.
    EXPECT_EQ(Make_Receipt_Pages(outputs, slot, row.FKind, order, row.FReissue, pages), row.FResult);
    EXPECT_EQ(slips->fnCalls(), row.FCalls);
    EXPECT_EQ(pages.size(), row.FPages);
    if (row.FNotice) {
        // The whole line after the time stamp: the notice carries no routine tag.
        const QString line = QStringLiteral("[NOTICE]     - \"") + QString::fromUtf8(row.FNotice) + QStringLiteral("\"\r\n");
        // Exactly one such line, whatever else the log holds.
        EXPECT_EQ(FEnv.fnLogCount(line), 1) << FEnv.fnLog().toStdString();
    }
}

// One call of each slip with one copy, in the form the recorder keeps.
const QString cC = QStringLiteral("custom x1");
const QString cS = QStringLiteral("shop x1");
const QString cK = QStringLiteral("kitchen x1");
const QString cE = QStringLiteral("exchange x1");

// Delivery ("01") prints customer, shop and kitchen at 20 and nothing at 40 unless reissued; it
// never asks for the voucher, so refusing "exchange" changes nothing. Packaging ("02") prints all
// four at acceptance by default, and at 40 only with ptFinish; at 90 the voucher is left out. Kind
// 1 reprints customer and exchange, kind 2 shop and kitchen. Type "03" prints nothing yet
// succeeds. A refused shop slip fails the slot but the other three still lay out.
INSTANTIATE_TEST_SUITE_P(
    Print, ReceiptPagesCases,
    ::testing::Values(
        TPagesCase{"DeliveryAccepted", 0, "01", "20", false, {}, {}, {cC, cS, cK}, true, 3, nullptr},
        TPagesCase{"DeliveryAt40", 0, "01", "40", false, {}, {}, {}, false, 0, nullptr},
        TPagesCase{"DeliveryAt40Reissued", 1, "01", "40", true, {}, {}, {cC}, true, 1, nullptr},
        TPagesCase{"DeliveryWithVoucherSwitchPrintsTheRest", 0, "01", "20", false, {}, {"exchange"}, {cC, cS, cK},
                   true, 3, nullptr},
        TPagesCase{"PackagingAcceptedWaitsForFinish", 0, "02", "20", false,
                   [](TPrinterSetting& s) { s.PackOutputTime = ptFinish; }, {}, {}, false, 0, nullptr},
        TPagesCase{"PackagingAcceptedPrintsAtAccept", 0, "02", "20", false, {}, {}, {cC, cS, cK, cE}, true, 4, nullptr},
        TPagesCase{"PackagingFinishedAtFinish", 0, "02", "40", false,
                   [](TPrinterSetting& s) { s.PackOutputTime = ptFinish; }, {}, {cC, cS, cK, cE}, true, 4, nullptr},
        TPagesCase{"PackagingFinishedNotAtAccept", 0, "02", "40", false, {}, {}, {}, false, 0, nullptr},
        TPagesCase{"PackagingCancelledNoVoucher", 0, "02", "90", false,
                   [](TPrinterSetting& s) { s.PackOutputTime = ptFinish; }, {}, {cC, cS, cK}, true, 3, nullptr},
        TPagesCase{"ShopMealFinishedAtFinish", 0, "04", "40", false,
                   [](TPrinterSetting& s) { s.ShopMealOutputTime = ptFinish; }, {}, {cC, cS, cK, cE}, true, 4,
                   nullptr},
        TPagesCase{"ReprintKindOne", 1, "02", "40", true, {}, {}, {cC, cE}, true, 2, nullptr},
        TPagesCase{"ReprintKindTwo", 2, "02", "40", true, {}, {}, {cS, cK}, true, 2, nullptr},
        TPagesCase{"SwitchOffSkipsSlip", 0, "02", "20", false,
                   [](TPrinterSetting& s) { s.PackCheck_shop = false; }, {}, {cC, cK, cE}, true, 3, nullptr},
        TPagesCase{"TwoCustomerCopies", 0, "02", "20", false,
                   [](TPrinterSetting& s) { s.PackCount_custom = 2; }, {}, {QStringLiteral("custom x2"), cS, cK, cE},
                   true, 5, nullptr},
        TPagesCase{"OtherTypeGetsNothing", 0, "03", "20", false, {}, {}, {}, true, 0, nullptr},
        TPagesCase{"RefusingBuilderFailsTheSlot", 0, "02", "20", false, {}, {"shop"}, {cC, cS, cK, cE}, false, 3,
                   nullptr},
        TPagesCase{"MenuLinkNoneLinked", 0, "02", "20", false,
                   [](TPrinterSetting& s) {
                       // With MenuLinkYN set the kitchen slip depends on the menus linked to this
                       // store; M9 matches none of M1 to M3, so the kitchen slip is dropped, a
                       // notice is logged and the slot still succeeds.
                       s.MenuLinkYN = true;
                       prLink(s, "M9");
                   },
                   {}, {cC, cS, cE}, true, 3, "(ID1) 주문에 (주방)에 연결된 메뉴가 없습니다."},
        TPagesCase{"MenuLinkEmptyList", 0, "02", "20", false, [](TPrinterSetting& s) { s.MenuLinkYN = true; }, {},
                   {cC, cS, cE}, true, 3, "(ID1) 주문에 (주방)에 연결된 메뉴가 없습니다."},
        TPagesCase{"MenuLinkTwoOfThree", 0, "02", "20", false,
                   [](TPrinterSetting& s) {
                       // M1 and M3 are linked, so one linked kitchen order names both and the
                       // notice counts 2.
                       s.MenuLinkYN = true;
                       prLink(s, "M1");
                       prLink(s, "M3");
                   },
                   {}, {cC, cS, QStringLiteral("linked x1 M1,M3"), cE}, true, 4,
                   "(ID1) 주문에 (주방)에 2개의 연결된 메뉴가 있습니다."}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST(ReceiptPagesTest, MissingBuilderFailsWithAnErrorLine)
{
    TPrintEnvironment env;
    TOrder order;
    order.FOrdTpCd = QStringLiteral("02");
    order.SetOrdProgStatCd(QStringLiteral("20"));
    TPageList pages;
    // A default TPrintOutputs has no slip builder: the call fails and logs one line under
    // Make_Receipt_Pages.
    EXPECT_FALSE(Make_Receipt_Pages(TPrintOutputs(), fnAllSlipsSlot(), 0, order, false, pages));
    EXPECT_EQ(env.fnLogCount(QStringLiteral("uPrint.Make_Receipt_Pages | ")), 1);
}

// Sending a slot's pages ------------------------------------------------------

TEST(SerialMinimumTest, ElevenBitTimesPerByteInWholeSeconds)
{
    // Eleven bit times per byte at 9600 baud: 1000 bytes take 11000 / 9600 ≈ 1.15 s, rounded up to
    // 2000 ms; 2000 bytes in two pages take ≈ 2.29 s, giving 3000 ms.
    EXPECT_EQ(fnSerialMinimumWait({QByteArray(1000, 'x')}, 9600), 2000);
    EXPECT_EQ(fnSerialMinimumWait({QByteArray(1500, 'x'), QByteArray(500, 'x')}, 9600), 3000);
    // Even one byte at 115200 counts a whole second.
    EXPECT_EQ(fnSerialMinimumWait({QByteArray(1, 'x')}, 115200), 1000);
    // No pages give no minimum; baud 0 counts as 9600.
    EXPECT_EQ(fnSerialMinimumWait({}, 9600), 0);
    EXPECT_EQ(fnSerialMinimumWait({QByteArray(1000, 'x')}, 0), 2000);
}

TEST(SlotPortKindTest, ByPrintTypeAndPort)
{
    TPrinterSetting slot;
    slot.PrintType = QStringLiteral("COM");
    slot.ComPort = QStringLiteral("LPT1");
    // Under print type COM a port named "LPT1" in capitals is parallel; "lpt1" stays serial, so
    // the match is case-sensitive.
    EXPECT_EQ(fnSlotPortKind(slot), spkLpt);
    slot.ComPort = QStringLiteral("lpt1");
    EXPECT_EQ(fnSlotPortKind(slot), spkCom);
    slot.PrintType = QStringLiteral("USB");
    EXPECT_EQ(fnSlotPortKind(slot), spkQueue);
    // GenericPrinter turns the USB queue kind into the generic kind, but NET stays NET with it
    // set.
    slot.GenericPrinter = true;
    EXPECT_EQ(fnSlotPortKind(slot), spkGeneric);
    slot.PrintType = QStringLiteral("NET");
    EXPECT_EQ(fnSlotPortKind(slot), spkNet);
    slot.PrintType = QStringLiteral("BT");
    // A print type that is none of these gives spkNone.
    EXPECT_EQ(fnSlotPortKind(slot), spkNone);
}

class SlotSendTest : public ::testing::Test
{
protected:
    TPrintEnvironment FEnv;
    TEvent FStop{TEvent::rmManual};
};

TEST_F(SlotSendTest, SerialPageRaisesTheJobWait)
{
    TPtyPair pty;
    // COM1 leads to ttyS0 in the device folder, here the pty.
    ASSERT_TRUE(QFile::link(pty.fnSlavePath(), FEnv.fnDevices() + QStringLiteral("/ttyS0")));
    TPrinterSetting slot;
    slot.PrintType = QStringLiteral("COM");
    slot.ComPort = QStringLiteral("COM1");
    slot.BaudRate = QStringLiteral("9600");
    // The job wait starts at 1000 ms; 1000 bytes at 9600 baud need 2000 ms, so the wait is raised
    // to that and the raise is logged under the tag T.
    int32_t wait = 1000;
    int32_t notSent = 0;
    const TPageList pages = {{QByteArray(1000, 'x')}};
    EXPECT_EQ(fnSendSlotPages(slot, spkCom, pages, true, wait, FStop, QStringLiteral("T"), notSent), ssrSent);
    EXPECT_EQ(wait, 2000);
    EXPECT_EQ(pty.fnRead(1000).size(), 1000);
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("T | Minimum Print Wating Time = 2000")), 1);
}

TEST_F(SlotSendTest, BaudThatIsNoPositiveNumberCountsAs9600)
{
    TPrinterSetting slot;
    slot.BaudRate = QStringLiteral("0");
    // Baud "0" reads as 9600, so the 1000 bytes still give a 2000 ms minimum.
    int32_t wait = 0;
    int32_t notSent = 0;
    // Not built: nothing is sent, the minimum still counts.
    EXPECT_EQ(fnSendSlotPages(slot, spkCom, {{QByteArray(1000, 'x')}}, false, wait, FStop, QStringLiteral("T"), notSent),
              ssrFailed);
    EXPECT_EQ(wait, 2000);
}

TEST_F(SlotSendTest, ParallelPageDoesNotRaiseTheWait)
{
    TPrinterSetting slot;
    slot.BaudRate = QStringLiteral("9600");
    int32_t wait = 1000;
    int32_t notSent = 0;
    // The minimum is computed and logged for a parallel slot too, but only a serial slot raises
    // the job wait.
    EXPECT_EQ(fnSendSlotPages(slot, spkLpt, {{QByteArray(1000, 'x')}}, false, wait, FStop, QStringLiteral("T"), notSent),
              ssrFailed);
    EXPECT_EQ(wait, 1000);
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("T | Minimum Print Wating Time = 2000")), 1);
}

TEST_F(SlotSendTest, FailedPageSkipsTheRestButKeepsTheirPauses)
{
    TTcpCapture refusing(TTcpCapture::tmRefuse);
    TPrinterSetting slot;
    slot.PrintType = QStringLiteral("NET");
    slot.Net_IP = QStringLiteral("127.0.0.1");
    slot.Net_Port = refusing.fnPort();
    // Every page is followed by a pause of this length; elapsed time of at least 300 ms shows the
    // pauses of the skipped pages still pass, while the one NET_Print error line shows only the
    // first page was tried.
    gPrintWaitingTime = 150;
    int32_t wait = 0;
    int32_t notSent = 0;
    QElapsedTimer timer;
    timer.start();
    const TPageList pages = {{QByteArray("1")}, {QByteArray("2")}, {QByteArray("3")}};
    EXPECT_EQ(fnSendSlotPages(slot, spkNet, pages, true, wait, FStop, QStringLiteral("T"), notSent), ssrFailed);
    EXPECT_GE(timer.elapsed(), 300);
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("uPrint.NET_Print | ")), 1);
}

TEST_F(SlotSendTest, StopBetweenPagesEndsAtOnce)
{
    TTcpCapture capture;
    TPrinterSetting slot;
    slot.PrintType = QStringLiteral("NET");
    slot.Net_IP = QStringLiteral("127.0.0.1");
    slot.Net_Port = capture.fnPort();
    // A 20 s pause between pages would outlast the 10 s limit below, so ending in time shows the
    // stop cuts the pause short.
    gPrintWaitingTime = 20000;
    int32_t wait = 0;
    int32_t notSent = 0;
    TSlotSendResult result = ssrSent;
    const TPageList pages = {{QByteArray("1")}, {QByteArray("2")}, {QByteArray("3")}};
    QElapsedTimer timer;
    timer.start();
    std::thread sender(
        [&] { result = fnSendSlotPages(slot, spkNet, pages, true, wait, FStop, QStringLiteral("T"), notSent); });
    // The first page has reached the capture before the stop is set.
    EXPECT_TRUE(capture.fnWaitForConnections(1));
    FStop.prSet();
    sender.join();
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(result, ssrStopped);
    // The two pages after the stop count as not sent, and the capture holds only the first.
    EXPECT_EQ(notSent, 2);
    EXPECT_EQ(capture.fnConnections(), QList<QByteArray>{QByteArray("1")});
}

// The whole output against the simulator --------------------------------------

const QString cSpclStoDetailPath = QStringLiteral("/o2o/shop/pu/requestOrderDetailForSpclSto");
// The simulator's packaging order.
const QString cOrder = QStringLiteral("O240105002");

class ReceiptOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // Starts the simulator from the fixture folder; every detail request below goes to it.
        ASSERT_TRUE(FLink.fnStart(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error))
            << error.toStdString();
        // The log lines land in the print environment's folder.
        prFreeLog();
        // The log is written below gAppDir, so pointing it at the environment's folder is what
        // lets fnLog and fnLogCount see the lines.
        gAppDir.prSet(FEnv.FDir.fnPath());
        FSlips = std::make_shared<TRecordingSlips>();
        FOutputs.FSlips = FSlips;
        // Two retries 10 ms apart: a detail that always fails costs three requests, as
        // FailedDetailPrintsNothing counts.
        FOutputs.FDetailRetry = {2, 10};
        // Records each order reported as not printed, as "number state".
        FOutputs.FOnReceiptsNotPrinted = [this](const QString&, const QString& ordNo, TReceiptState state) {
            FNotPrinted.append(QStringLiteral("%1 %2").arg(ordNo).arg(static_cast<int>(state)));
        };
        // A short page pause keeps the jobs quick.
        gPrintWaitingTime = 50;
    }

    // The service's detail of the packaging order shows the progress code.
    void prSetServiceCode(const QString& code) { prSetServiceValue(QStringLiteral("ord_prog_stat_cd"), code); }

    // The service's detail of the order shows the value under the key.
    void prSetServiceValue(const QString& key, const QString& value)
    {
        TSimOrderBook& book = FLink.FSimulator.fnOrderBook();
        // Takes the fixture's order, changes one value of its baseInfo, and adds the copy back to
        // the book so later detail requests see the change.
        std::optional<QJsonObject> order = book.fnOrder(cOrder);
        ASSERT_TRUE(order);
        QJsonObject baseInfo = order->value(QStringLiteral("baseInfo")).toObject();
        baseInfo.insert(key, value);
        order->insert(QStringLiteral("baseInfo"), baseInfo);
        QString error;
        ASSERT_TRUE(book.fnAddOrder(*order, error)) << error.toStdString();
    }

    // Runs a job of the order and gives the slips it laid out.
    int fnRunJob(int32_t kind, TReceiptState queuedFor, const QString& ordDt = QString())
    {
        // Counts the recorder's calls before and after, so only this job's slips are returned.
        const qsizetype before = FSlips->fnCalls().size();
        int32_t wait = 50;
        // Any kind other than 0 runs as a reissue.
        EXPECT_TRUE(Receipt_Printer_Output(FOutputs, kind, QStringLiteral("P0001"), cOrder, wait, FStop, kind != 0,
                                           queuedFor, ordDt));
        return static_cast<int>(FSlips->fnCalls().size() - before);
    }

    TPrinterSetting fnNetSlot(uint16_t port) const
    {
        TPrinterSetting slot;
        slot.PrintType = QStringLiteral("NET");
        slot.Net_IP = QStringLiteral("127.0.0.1");
        slot.Net_Port = port;
        return slot;
    }

    TPrintEnvironment FEnv;
    TSimulatorLink FLink;
    std::shared_ptr<TRecordingSlips> FSlips;
    TPrintOutputs FOutputs;
    TEvent FStop{TEvent::rmManual};
    // "number state" of each report.
    QStringList FNotPrinted;
};

TEST_F(ReceiptOutputTest, OrderOfTheSimulatorReachesTheNetworkPrinterInOrder)
{
    TTcpCapture capture;
    TTcpCapture second;
    TPrinterSetting unused = fnNetSlot(second.fnPort());
    // The switched-off slot's capture must stay empty.
    unused.UsePrinter = false;
    FEnv.prSetSlots({fnNetSlot(capture.fnPort()), unused});
    int32_t wait = 50;
    // A packaging order just in: customer and shop slip by default.
    EXPECT_TRUE(Receipt_Printer_Output(FOutputs, 0, QStringLiteral("P0001"), QStringLiteral("O240105002"), wait, FStop,
                                       false));
    ASSERT_TRUE(capture.fnWaitForConnections(2));
    // Each slip arrives on its own connection in slip order, prefixed by a two-byte control
    // sequence that the recorded slip text does not contain.
    EXPECT_EQ(capture.fnConnections(),
              (QList<QByteArray>{QByteArray("\x1b@custom O240105002\n", 20), QByteArray("\x1b@shop O240105002\n", 18)}));
    EXPECT_TRUE(second.fnConnections().isEmpty());
}

TEST_F(ReceiptOutputTest, FailedDetailPrintsNothing)
{
    TTcpCapture capture;
    FEnv.prSetSlots({fnNetSlot(capture.fnPort())});
    int32_t wait = 50;
    // The simulator does not know this order, so every detail attempt fails.
    EXPECT_FALSE(Receipt_Printer_Output(FOutputs, 0, QStringLiteral("P0001"), QStringLiteral("NOSUCHORDER"), wait,
                                        FStop, false, rsCancelled));
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral(
                  "uPrint.Receipt_Printer_Output | 주문상세정보 요청에 실패했습니다. (주문번호 : NOSUCHORDER)")),
              1);
    EXPECT_TRUE(FSlips->fnCalls().isEmpty());
    EXPECT_TRUE(capture.fnConnections().isEmpty());
    EXPECT_EQ(FLink.FSimulator.fnRequests(cSpclStoDetailPath).size(), 3) << "the first attempt and two retries";
    // The job was queued for the cancel state, so the failure is reported with that state.
    EXPECT_EQ(FNotPrinted, QStringList{QStringLiteral("NOSUCHORDER %1").arg(static_cast<int>(rsCancelled))});
}

// A detail that fails now and then must not cost the print; one that keeps
// failing leaves the order owing its slips, except for a reprint by staff.
TEST_F(ReceiptOutputTest, TheDetailIsAskedForAgainBeforeThePrintIsGivenUp)
{
    TTcpCapture capture;
    FEnv.prSetSlots({fnNetSlot(capture.fnPort())});
    int32_t wait = 50;
    // prScript makes only the next detail request fail; the retry gets the detail, both slips
    // print and nothing is logged or reported.
    FLink.FSimulator.prScript(cSpclStoDetailPath, TSimReply::fnHttpError());
    EXPECT_TRUE(Receipt_Printer_Output(FOutputs, 0, QStringLiteral("P0001"), QStringLiteral("O240105002"), wait, FStop,
                                       false));
    EXPECT_TRUE(capture.fnWaitForConnections(2));
    EXPECT_TRUE(FNotPrinted.isEmpty());
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("uPrint.Receipt_Printer_Output | 주문상세정보 요청에 실패했습니다.")), 0);

    // prSetStanding makes every detail request fail from here on.
    FLink.FSimulator.prSetStanding(cSpclStoDetailPath, TSimReply::fnHttpError());
    EXPECT_FALSE(Receipt_Printer_Output(FOutputs, 1, QStringLiteral("P0001"), QStringLiteral("O240105002"), wait, FStop,
                                        true));
    EXPECT_TRUE(FNotPrinted.isEmpty()) << "a reprint is staff's to repeat";
    EXPECT_FALSE(Receipt_Printer_Output(FOutputs, 0, QStringLiteral("P0001"), QStringLiteral("O240105002"), wait, FStop,
                                        false));
    EXPECT_TRUE(FNotPrinted.isEmpty()) << "a job of no state has none to hand back";
    EXPECT_FALSE(Receipt_Printer_Output(FOutputs, 0, QStringLiteral("P0001"), QStringLiteral("O240105002"), wait, FStop,
                                        false, rsAccepted));
    // Only the job queued for a state reports its order, with that state; the printer still holds
    // the first job's two connections.
    EXPECT_EQ(FNotPrinted, QStringList{QStringLiteral("O240105002 %1").arg(static_cast<int>(rsAccepted))});
    EXPECT_EQ(capture.fnConnections().size(), 2);
}

TEST_F(ReceiptOutputTest, StoppingCutsTheRetriesShortWithoutAReport)
{
    // Three retries a minute apart: the stop has to end the first wait instead of letting it run
    // 60 s.
    FOutputs.FDetailRetry = {3, 60000};
    FLink.FSimulator.prSetStanding(cSpclStoDetailPath, TSimReply::fnHttpError());
    int32_t wait = 50;
    bool result = true;
    QElapsedTimer timer;
    timer.start();
    std::thread job([&] {
        result = Receipt_Printer_Output(FOutputs, 0, QStringLiteral("P0001"), QStringLiteral("O240105002"), wait, FStop,
                                        false);
    });
    // Waits until the first request has been seen, so the stop lands while the job waits to retry.
    while (FLink.FSimulator.fnRequests(cSpclStoDetailPath).isEmpty() && timer.elapsed() < 20000)
        QThread::msleep(10);
    FStop.prSet();
    job.join();
    EXPECT_FALSE(result);
    EXPECT_LT(timer.elapsed(), 30000);
    // No retry went out after the stop, and no report was made.
    EXPECT_EQ(FLink.FSimulator.fnRequests(cSpclStoDetailPath).size(), 1);
    EXPECT_TRUE(FNotPrinted.isEmpty());
}

TEST_F(ReceiptOutputTest, FailingSlotDoesNotStopTheNext)
{
    TTcpCapture refusing(TTcpCapture::tmRefuse);
    TTcpCapture capture;
    // The first slot refuses connections; the second still receives both slips, while the overall
    // result is false.
    FEnv.prSetSlots({fnNetSlot(refusing.fnPort()), fnNetSlot(capture.fnPort())});
    int32_t wait = 50;
    EXPECT_FALSE(Receipt_Printer_Output(FOutputs, 0, QStringLiteral("P0001"), QStringLiteral("O240105002"), wait, FStop,
                                        false));
    EXPECT_EQ(capture.fnConnections().size(), 2);
}

TEST_F(ReceiptOutputTest, StopDuringTheJobLogsWhatWasNotSent)
{
    TTcpCapture capture;
    // Two slots on one capture with a 20 s pause: stopping after the first page leaves one page of
    // the first slot and the whole second slot unsent, which the log line counts.
    FEnv.prSetSlots({fnNetSlot(capture.fnPort()), fnNetSlot(capture.fnPort())});
    gPrintWaitingTime = 20000;
    int32_t wait = 50;
    bool result = true;
    std::thread job([&] {
        result = Receipt_Printer_Output(FOutputs, 0, QStringLiteral("P0001"), QStringLiteral("O240105002"), wait, FStop,
                                        false);
    });
    EXPECT_TRUE(capture.fnWaitForConnections(1));
    FStop.prSet();
    job.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(capture.fnConnections().size(), 1);
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("보내지 않은 페이지 : 1, 남은 프린터 : 1 (주문번호 : O240105002 )")), 1)
        << FEnv.fnLog().toStdString();
}

// Keeps the jobs the order store queues until the test runs them.
class TQueuedReceipts final : public TOrderReceiptOutput
{
public:
    void PrintOutReceipt(int32_t APrintAllCustShop, const QString& APatstoNo, const QString& AOrdNo, bool AReIssue,
                         TReceiptState AState, const QString& AOrdDt) override
    {
        // Every job the store queues here is a first print of the simulator's order in store
        // P0001; its state and date are kept for fnRunQueued.
        EXPECT_EQ(APrintAllCustShop, 0);
        EXPECT_FALSE(AReIssue);
        EXPECT_EQ(APatstoNo, QStringLiteral("P0001"));
        EXPECT_EQ(AOrdNo, cOrder);
        FStates.push_back(AState);
        FDates.push_back(AOrdDt);
    }

    std::vector<TReceiptState> FStates;
    std::vector<QString> FDates;
};

// The jobs ask the order store whether the slips of the state their detail
// shows are theirs to print.
class ReceiptStoreTest : public ReceiptOutputTest
{
protected:
    void SetUp() override
    {
        ReceiptOutputTest::SetUp();
        // The store gets the recorder as the place to queue receipt jobs.
        FStore = std::make_unique<TOrderStore>(nullptr, &FQueued);
        // Each job asks the store through this callback whether the slips of the state its detail
        // shows are this job's to print.
        FOutputs.FOnClaimReceipts = [this](const QString& ordDt, const QString& ordNo, const QString& code,
                                           TReceiptState queuedFor) {
            return FStore->fnClaimReceipts(ordDt, ordNo, code, queuedFor);
        };
    }

    // The simulator's packaging order as the store keeps it, at the code.
    static std::unique_ptr<TOrder> fnOrder(const std::string& code)
    {
        auto order = std::make_unique<TOrder>();
        order->FOrdNo = cOrder;
        order->FOrdId = QStringLiteral("ID-") + cOrder;
        order->FPatstoNo = QStringLiteral("P0001");
        // Packaging, the same type as the simulator's order.
        order->FOrdTpCd = QStringLiteral("02");
        order->FAcptChanDivCd = QStringLiteral("03");
        order->FOrdDt = QStringLiteral("20240105");
        order->SetSetlDt(QStringLiteral("20240105"));
        order->SetSetlTm(QStringLiteral("100000"));
        order->SetOrdProgStatCd(QString::fromStdString(code));
        return order;
    }

    // A push of the order at the code merged into the store.
    void prMergePush(const std::string& code)
    {
        std::unique_ptr<TOrder> order = fnOrder(code);
        ASSERT_TRUE(FStore->SetOrderModify(order));
    }

    // A full list of another day: the store drops the order.
    void prListWithout()
    {
        TOrderDictionary list;
        // An empty full list drops the order from the store.
        FStore->SetOrderList(list);
        ASSERT_EQ(FStore->GetOrder(cOrder), nullptr);
    }

    // Runs the jobs queued since the last run, in order: the slips of each.
    std::vector<int> fnRunQueued()
    {
        std::vector<int> printed;
        // FRun remembers how far the queue was run, so a later call runs only jobs queued since,
        // each with the state and date it was queued with.
        for (; FRun < FQueued.FStates.size(); ++FRun)
            printed.push_back(fnRunJob(0, FQueued.FStates.at(FRun), FQueued.FDates.at(FRun)));
        return printed;
    }

    TQueuedReceipts FQueued;
    size_t FRun = 0;
    std::unique_ptr<TOrderStore> FStore;
};

// The lines of a job whose detail shows its order in another state than
// the one it was queued for.
const QString cClaimLinePrefix = QStringLiteral("uPrint.Receipt_Printer_Output | ");
const QString cClaimLineOrder = QStringLiteral(" (주문번호 : O240105002, 주문진행상태 : %1)");
const QString cClaimPrints = QStringLiteral("주문상태가 변경되어 대기 중인 출력에서 변경된 상태의 영수증을 출력합니다.");
const QString cClaimPrintsNothing =
    QStringLiteral("주문상태가 변경되었으나 변경된 상태에서 출력할 영수증이 없어 출력하지 않습니다.");
const QString cClaimPrintedAlready =
    QStringLiteral("주문상태가 변경되었으나 변경된 상태의 영수증은 이미 출력 처리되어 출력하지 않습니다.");

// A job prints the order's detail as it is when the job gets it, and the order
// may have moved on while the job waited in the queue or asked again for the
// detail. Here every state of the row's jobs has its own job queued: a job
// whose detail shows another of those states leaves that state's slips to
// its own job, whichever of the two runs first. Any other job prints what it
// got.
struct TLateJob
{
    int32_t Kind;  // 0 every slip; 1 a staff reprint
    TReceiptState QueuedFor;
};

struct TLateDetailRow
{
    const char* FName;
    const char* FCode;            // the order's code when its detail comes
    int FFailures;                // detail requests that fail before the first job gets it
    std::vector<TLateJob> FJobs;  // in the order they run
    std::vector<int> FPrinted;    // slips each job printed
    int FLeftToLaterJob;          // jobs that left their slips to a later state's job
};

void PrintTo(const TLateDetailRow& row, std::ostream* os)
{
    *os << row.FName;
}

class LateDetail : public ReceiptStoreTest, public ::testing::WithParamInterface<TLateDetailRow>
{
};

TEST_P(LateDetail, EachStatesSlipsPrintOnceAndNoneIsLost)
{
    const TLateDetailRow& row = GetParam();
    // The store queued each job, so each job's state has its mark set.
    std::unique_ptr<TOrder> stored = fnOrder(row.FCode);
    for (const TLateJob& job : row.FJobs) {
        // A state that has no mark is skipped.
        if (bool* mark = TOrderStore::fnReceiptMark(*stored, job.QueuedFor))
            *mark = true;
    }
    ASSERT_TRUE(FStore->SetOrderNew(stored));
    // The simulator's detail shows the row's code from the first request on.
    ASSERT_NO_FATAL_FAILURE(prSetServiceCode(QString::fromLatin1(row.FCode)));
    // Each scripted failure uses up one detail request; with two failures and two retries the
    // first job gets its detail on its last try.
    for (int failure = 0; failure < row.FFailures; ++failure)
        FLink.FSimulator.prScript(cSpclStoDetailPath, TSimReply::fnHttpError());

    // A packaging order; the slot prints its slips at completion when the
    // row brings it there, so that the finished state has slips of its own.
    TTcpCapture capture;
    TPrinterSetting slot = fnNetSlot(capture.fnPort());
    // At 40 a packaging order prints at completion, so the finished state has slips of its own;
    // otherwise slips print at acceptance.
    slot.PackOutputTime = row.FCode == std::string("40") ? ptFinish : ptAccept;
    FEnv.prSetSlots({slot});
    std::vector<int> printed;
    for (const TLateJob& job : row.FJobs)
        printed.push_back(fnRunJob(job.Kind, job.QueuedFor));
    // On failure the recorded calls show which slips went out.
    EXPECT_EQ(printed, row.FPrinted) << FSlips->fnCalls().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(FNotPrinted.isEmpty());
    // Each job that left its slips to another state's job logs one "printed already" line with the
    // row's code.
    EXPECT_EQ(FEnv.fnLogCount(cClaimLinePrefix + cClaimPrintedAlready
                              + cClaimLineOrder.arg(QString::fromLatin1(row.FCode))),
              row.FLeftToLaterJob)
        << FEnv.fnLog().toStdString();
}

// Kind 0 jobs print every slip of the state they are queued for.
const TLateJob cAccepted{0, rsAccepted};
const TLateJob cFinished{0, rsFinished};
const TLateJob cCancelled{0, rsCancelled};

// The default slot prints customer and shop slips, hence 2. When the detail shows 90 and a cancel
// job is queued too, the acceptance job prints 0 and the cancel job 2, whichever runs first, and
// one line says the slips were left; the staff reprint (kind 1) prints only the customer slip; a
// job of no state prints what its detail shows.
INSTANTIATE_TEST_SUITE_P(
    Print, LateDetail,
    ::testing::Values(
        TLateDetailRow{"AcceptedAsQueued", "20", 2, {cAccepted}, {2}, 0},
        TLateDetailRow{"CancelledWhileTheAcceptanceRetries", "90", 2, {cAccepted, cCancelled}, {0, 2}, 1},
        TLateDetailRow{"CancelledBeforeTheAcceptancesFirstTry", "90", 0, {cAccepted, cCancelled}, {0, 2}, 1},
        TLateDetailRow{"CancelJobRunsBeforeTheAcceptance", "90", 0, {cCancelled, cAccepted}, {2, 0}, 1},
        TLateDetailRow{"FinishedWhileTheAcceptanceRetries", "40", 2, {cAccepted, cFinished}, {0, 2}, 1},
        TLateDetailRow{"FinishJobRunsBeforeTheAcceptance", "40", 0, {cFinished, cAccepted}, {2, 0}, 1},
        TLateDetailRow{"FinishedAsQueued", "40", 2, {cFinished}, {2}, 0},
        TLateDetailRow{"CancelledWhileTheCompletionRetries", "90", 2, {cFinished, cCancelled}, {0, 2}, 1},
        TLateDetailRow{"FinishedThenCancelledWhileTheAcceptanceRetries", "90", 2, {cAccepted, cFinished, cCancelled},
                       {0, 0, 2}, 2},
        TLateDetailRow{"CancelledAsQueued", "90", 2, {cCancelled}, {2}, 0},
        TLateDetailRow{"StaffReprintOfACancelledOrder", "90", 0, {{1, rsNone}}, {1}, 0},
        TLateDetailRow{"JobOfNoStatePrintsWhatItGot", "90", 0, {{0, rsNone}}, {2}, 0}),
    [](const auto& info) { return std::string(info.param.FName); });


// A later state reaches the store by one of several roads while the job of
// the acceptance waits for its turn; only a push merge and staff actions
// queue that state's own job. The slips of that state print once, by that
// job or else by the acceptance's, whose detail shows the later state, and a
// later merge of the state prints nothing more.
// A list of the current date leaves out an order of the day before: the
// store drops it before or after the state's push, and the push brings it
// back.
enum TLaterRoad : uint8_t {
    // A push of the later state merged into the store, which queues that state's own job.
    lrPush,
    // A staff cancel or finish, which also queues a job.
    lrStaff,
    // A full list carrying the later state; it queues nothing.
    lrList,
    // A card's detail carrying the later state; it queues nothing.
    lrCardDetail,
    // Only the service shows the later state; the store has not heard of it yet.
    lrNotYet,
    // The cancel arrives by push, then the order goes back to "22" before the cancel's job fetches
    // its detail.
    lrBackToCooking,
    lrDroppedByTheList,
    lrDroppedThenPushed,
    lrPushedThenDropped
};

struct TLaterRoadRow
{
    const char* Name;
    TLaterRoad FRoad;
    std::string FCode;          // the later state: "90", or "40" of a packaging order printed at completion
    std::vector<int> FPrinted;  // slips each queued job printed, in queue order
};

void PrintTo(const TLaterRoadRow& row, std::ostream* os)
{
    *os << row.Name;
}

class LaterStateRoad : public ReceiptStoreTest, public ::testing::WithParamInterface<TLaterRoadRow>
{
};

TEST_P(LaterStateRoad, TheLaterStatesSlipsPrintOnce)
{
    const TLaterRoadRow& row = GetParam();
    TTcpCapture capture;
    TPrinterSetting slot = fnNetSlot(capture.fnPort());
    slot.PackOutputTime = row.FCode == "40" ? ptFinish : ptAccept;
    FEnv.prSetSlots({slot});
    // A new order at 10, accepted at 20, queues exactly one acceptance job.
    std::unique_ptr<TOrder> waiting = fnOrder("10");
    ASSERT_TRUE(FStore->SetOrderNew(waiting));
    ASSERT_TRUE(FStore->SetOrderStateByAccept(*fnOrder("20")));
    ASSERT_EQ(FQueued.FStates, std::vector<TReceiptState>{rsAccepted});

    std::string code = row.FCode;
    std::vector<int> printed;
    switch (row.FRoad) {
    case lrPush:
        ASSERT_NO_FATAL_FAILURE(prMergePush(code));
        break;
    case lrStaff:
        // A staff cancel goes through SetOrderState, a staff finish through SetOrderStateByFinish.
        ASSERT_TRUE(code == "90" ? FStore->SetOrderState(*fnOrder(code)) : FStore->SetOrderStateByFinish(*fnOrder(code)));
        break;
    case lrList: {
        TOrderDictionary list;
        list.emplace(cOrder, fnOrder(code));
        FStore->SetOrderList(list);
        break;
    }
    case lrCardDetail: {
        std::unique_ptr<TOrder> detail = fnOrder(code);
        TOrderLocationChange change;
        ASSERT_TRUE(FStore->SetOrderDetail(detail, change));
        break;
    }
    case lrNotYet:
        break;
    case lrDroppedByTheList:
        ASSERT_NO_FATAL_FAILURE(prListWithout());
        break;
    case lrDroppedThenPushed:
        ASSERT_NO_FATAL_FAILURE(prListWithout());
        ASSERT_NO_FATAL_FAILURE(prMergePush(code));
        break;
    case lrPushedThenDropped:
        ASSERT_NO_FATAL_FAILURE(prMergePush(code));
        ASSERT_NO_FATAL_FAILURE(prListWithout());
        break;
    case lrBackToCooking:
        // The acceptance printed; the cancel's job gets its detail only after
        // the order went back to cooking.
        ASSERT_NO_FATAL_FAILURE(prSetServiceCode(QStringLiteral("20")));
        // The acceptance runs first, while the service still shows 20, and prints its two slips.
        printed = fnRunQueued();
        ASSERT_NO_FATAL_FAILURE(prMergePush(code));
        // The service will then show 22, so the cancel's job finds a state whose slips printed
        // already and prints nothing: {2, 0}.
        code = "22";
        ASSERT_NO_FATAL_FAILURE(prMergePush(code));
        break;
    }
    // The service shows the final code when the remaining jobs fetch their detail.
    ASSERT_NO_FATAL_FAILURE(prSetServiceCode(QString::fromStdString(code)));
    for (const int slips : fnRunQueued())
        printed.push_back(slips);
    EXPECT_EQ(printed, row.FPrinted) << FSlips->fnCalls().join(QLatin1Char(',')).toStdString();

    // The state's notice comes (again) by push: nothing more is queued.
    const size_t queued = FQueued.FStates.size();
    ASSERT_NO_FATAL_FAILURE(prMergePush(code));
    // No new job was queued by the repeated push.
    EXPECT_EQ(FQueued.FStates.size(), queued);
    EXPECT_TRUE(FNotPrinted.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Print, LaterStateRoad,
    ::testing::Values(TLaterRoadRow{"CancelledByPushBeforeTheFetch", lrPush, "90", {0, 2}},
                      TLaterRoadRow{"FinishedByPushBeforeTheFetch", lrPush, "40", {0, 2}},
                      TLaterRoadRow{"CancelledByStaff", lrStaff, "90", {0, 2}},
                      TLaterRoadRow{"FinishedByStaff", lrStaff, "40", {0, 2}},
                      TLaterRoadRow{"CancelledThroughTheFullList", lrList, "90", {2}},
                      TLaterRoadRow{"FinishedThroughTheFullList", lrList, "40", {2}},
                      TLaterRoadRow{"CancelledThroughACardsDetail", lrCardDetail, "90", {2}},
                      TLaterRoadRow{"FinishedThroughACardsDetail", lrCardDetail, "40", {2}},
                      TLaterRoadRow{"CancelPushStillQueued", lrNotYet, "90", {2}},
                      TLaterRoadRow{"FinishPushStillQueued", lrNotYet, "40", {2}},
                      TLaterRoadRow{"BackToCookingBeforeTheCancelsDetail", lrBackToCooking, "90", {2, 0}},
                      TLaterRoadRow{"ListDroppedItThenTheCancelPush", lrDroppedByTheList, "90", {2}},
                      TLaterRoadRow{"ListDroppedItThenTheFinishPush", lrDroppedByTheList, "40", {2}},
                      TLaterRoadRow{"CancelPushBringsItBackBeforeTheFetch", lrDroppedThenPushed, "90", {0, 2}},
                      TLaterRoadRow{"FinishPushBringsItBackBeforeTheFetch", lrDroppedThenPushed, "40", {0, 2}},
                      TLaterRoadRow{"CancelPushThenTheListDroppedIt", lrPushedThenDropped, "90", {0, 2}},
                      TLaterRoadRow{"FinishPushThenTheListDroppedIt", lrPushedThenDropped, "40", {0, 2}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The line of a job whose detail shows its order finished through the list:
// it says what the job does with that state's slips once the slot's output
// times had their say, and nothing says they print when none do.
struct TClaimLogRow
{
    const char* Name;
    const char* FType;             // the order type the detail shows
    TPrintOutTime FPackOutputTime;
    int FPrinted;
    // The claim line the job must log once; the other two must not appear.
    const QString* FLine;
};

void PrintTo(const TClaimLogRow& row, std::ostream* os)
{
    *os << row.Name;
}

class ClaimLogTest : public ReceiptStoreTest
{
protected:
    int fnLines(const QString& text, const char* code) const
    {
        return FEnv.fnLogCount(cClaimLinePrefix + text + cClaimLineOrder.arg(QString::fromLatin1(code)));
    }
};

class ClaimLog : public ClaimLogTest, public ::testing::WithParamInterface<TClaimLogRow>
{
};

TEST_P(ClaimLog, SaysWhatTheJobPrints)
{
    const TClaimLogRow& row = GetParam();
    TTcpCapture capture;
    TPrinterSetting slot = fnNetSlot(capture.fnPort());
    slot.PackOutputTime = row.FPackOutputTime;
    FEnv.prSetSlots({slot});
    std::unique_ptr<TOrder> waiting = fnOrder("10");
    // The order is accepted, which queues one job, and a full list then moves it to 40 without
    // queuing another.
    ASSERT_TRUE(FStore->SetOrderNew(waiting));
    ASSERT_TRUE(FStore->SetOrderStateByAccept(*fnOrder("20")));
    TOrderDictionary list;
    list.emplace(cOrder, fnOrder("40"));
    FStore->SetOrderList(list);
    // The service detail shows the row's order type and code 40 when the job fetches it.
    ASSERT_NO_FATAL_FAILURE(prSetServiceValue(QStringLiteral("ord_tp_cd"), QString::fromLatin1(row.FType)));
    ASSERT_NO_FATAL_FAILURE(prSetServiceCode(QStringLiteral("40")));

    ASSERT_EQ(FQueued.FStates, std::vector<TReceiptState>{rsAccepted});

    // A slot whose output times let nothing through counts as failed.
    int32_t wait = 50;
    // Delivery, and packaging printed at acceptance, have no slips at 40, so the job returns
    // false; packaging printed at completion gets its two slips.
    EXPECT_EQ(Receipt_Printer_Output(FOutputs, 0, QStringLiteral("P0001"), cOrder, wait, FStop, false, rsAccepted),
              row.FPrinted > 0);
    EXPECT_EQ(FSlips->fnCalls().size(), row.FPrinted);
    for (const QString* line : {&cClaimPrints, &cClaimPrintsNothing, &cClaimPrintedAlready})
        EXPECT_EQ(fnLines(*line, "40"), line == row.FLine ? 1 : 0) << FEnv.fnLog().toStdString();
    // Claim lines carry the print routine's tag, never the store method's name.
    EXPECT_FALSE(FEnv.fnLog().contains(QStringLiteral("fnClaimReceipts"))) << FEnv.fnLog().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Print, ClaimLog,
    ::testing::Values(TClaimLogRow{"DeliveryOrder", "01", ptAccept, 0, &cClaimPrintsNothing},
                      TClaimLogRow{"PackagingPrintedAtAcceptance", "02", ptAccept, 0, &cClaimPrintsNothing},
                      TClaimLogRow{"PackagingPrintedAtCompletion", "02", ptFinish, 2, &cClaimPrints}),
    [](const auto& info) { return std::string(info.param.Name); });

// The cancel's job gets its detail after the order went back to cooking,
// whose slips printed long before: it says so, and nothing follows.
TEST_F(ClaimLogTest, ARefusalSaysTheStatesSlipsWerePrintedAlready)
{
    TTcpCapture capture;
    FEnv.prSetSlots({fnNetSlot(capture.fnPort())});
    std::unique_ptr<TOrder> waiting = fnOrder("10");
    ASSERT_TRUE(FStore->SetOrderNew(waiting));
    ASSERT_TRUE(FStore->SetOrderStateByAccept(*fnOrder("20")));
    ASSERT_NO_FATAL_FAILURE(prSetServiceCode(QStringLiteral("20")));
    EXPECT_EQ(fnRunQueued(), std::vector<int>{2});
    // A cancel push queues the cancel's job, then a push back to 22, which the service also shows,
    // reaches the store before that job runs.
    ASSERT_NO_FATAL_FAILURE(prMergePush("90"));
    ASSERT_NO_FATAL_FAILURE(prMergePush("22"));
    ASSERT_NO_FATAL_FAILURE(prSetServiceCode(QStringLiteral("22")));

    // The cancel's job prints nothing and logs that the slips of 22 printed already.
    EXPECT_EQ(fnRunQueued(), std::vector<int>{0});
    EXPECT_EQ(fnLines(cClaimPrintedAlready, "22"), 1) << FEnv.fnLog().toStdString();
    // No line claims to print the changed state's slips.
    EXPECT_FALSE(FEnv.fnLog().contains(QStringLiteral("변경된 상태의 출력에서 영수증을 출력합니다")))
        << FEnv.fnLog().toStdString();
}

}  // namespace
