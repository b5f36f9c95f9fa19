/*
 * Tests the printer slot settings rules: showing a slot, switching it on and off, receipt sheet
 * switches and counts, the checks a save runs and what it stores, IP address forms, and test
 * printing to serial, parallel, network, generic and print-queue devices. Each fixture seeds slots
 * into the settings screen environment and builds rules whose printer-info report and
 * menu-link-check hooks are replaced by recorders, so a test can count reports and started checks.
 * The test-print fixture points the port device folder at a temporary folder whose lp0 and ttyS0
 * links lead to one pseudo-terminal, reads back what the rules write, and resets the folder to
 * /dev afterwards. Parameterized suites cover use-switch cases, save refusals and test-print
 * failures, each row named for the test list.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uSettingKeys.h"
#include "Agent/Print/uPrint.h"
#include "Agent/Settings/uPrinterSetRules.h"
#include "SettingsTestSupport.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TcpCapture.h"

namespace {

// Rows of cSlotReceipts.
constexpr int32_t cDeliveryKitchen = 2;
// Row indexes into cSlotReceipts, passed to SetReceiptSwitch. cShopMealCustomer is a customer
// slip; the other two are kitchen sheets, and only kitchen sheets affect MenuLinkYN.
constexpr int32_t cPackagingExchange = 7;
constexpr int32_t cShopMealCustomer = 8;
constexpr int32_t cShopMealKitchen = 10;

class PrinterSetRulesTest : public ::testing::Test
{
protected:
    // Rules over the store as the slots leave it, with the outside world
    // recorded.
    std::unique_ptr<TPrinterSetRules> fnRules(const QList<TPrinterSetting>& ASlots)
    {
        FScreen.prSetSlots(ASlots);
        auto rules = std::make_unique<TPrinterSetRules>();
        // Records each report's slot list and reports success, so this step never makes a save
        // fail.
        rules->FSendPrinterInfo = [this](const QList<TPrinterSetting>& slots) {
            FReports.append(slots);
            return true;
        };
        // A successful save starts one menu-link check and a refused save none, which the refusal
        // suite checks through this counter.
        rules->FStartMenuLinkCheck = [this] { ++FChecksStarted; };
        return rules;
    }

    // Owns the store and the files the rules read and write for the test's duration.
    TSettingsScreenEnv FScreen;
    QList<QList<TPrinterSetting>> FReports;
    int FChecksStarted = 0;
};

// One row of the use-switch suite: the stored in-use flag, the switch state passed to
// ShowPrinterSetting, and the port and kitchen switch expected afterwards.
struct TShowCase
{
    const char* FName;
    bool FStoredInUse;
    bool FUse;  // with a reload when on
    const char* FPortShown;
    bool FKitchenShown;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const TShowCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class ShowPrinterSettingTest : public PrinterSetRulesTest, public ::testing::WithParamInterface<TShowCase>
{
};

// Switching a slot on takes the stored values only of a slot stored in use;
// switching it off resets it.
TEST_P(ShowPrinterSettingTest, UseSwitch)
{
    const TShowCase& row = GetParam();
    TPrinterSetting stored = fnUsedSlot(QStringLiteral("COM"), QStringLiteral("COM3"));
    stored.UsePrinter = row.FStoredInUse;
    stored.DeliCheck_Kitchen = true;
    auto rules = fnRules({ stored });
    // The edits made on the screen before the switch.
    rules->SetComPort(QStringLiteral("COM9"));
    rules->SetReceiptSwitch(cDeliveryKitchen, true);
    rules->ShowPrinterSetting(row.FUse, row.FUse);
    EXPECT_EQ(rules->SelectedSlot().UsePrinter, row.FUse);
    EXPECT_EQ(rules->SelectedSlot().ComPort, QString::fromUtf8(row.FPortShown));
    EXPECT_EQ(rules->SelectedSlot().DeliCheck_Kitchen, row.FKitchenShown);
    // The generated name of the first slot survives all four cases.
    EXPECT_EQ(rules->SelectedSlot().PrinterName, QStringLiteral("프린터1"));
}

INSTANTIATE_TEST_SUITE_P(Rows, ShowPrinterSettingTest,
    ::testing::Values(TShowCase { "StoredUsedOnReloads", true, true, "COM3", true },
        TShowCase { "StoredUnusedOnKeepsTheEdits", false, true, "COM9", true },
        TShowCase { "StoredUsedOffResets", true, false, "", false },
        TShowCase { "StoredUnusedOffResets", false, false, "", false }),
    [](const ::testing::TestParamInfo<TShowCase>& info) { return std::string(info.param.FName); });

// A slot stored as unused is shown with the reset values whatever the file
// holds; the slot's name and links stay.
TEST_F(PrinterSetRulesTest, AnUnusedSlotIsShownReset)
{
    // Every value in the file differs from its default. The shown slot gets each default back
    // (customer sheet on, exchange off, count 1, COM type, port 9100, form "0") and opens on the
    // port page, while its link list stays.
    TPrinterSetting stored = fnUsedSlot(QStringLiteral("NET"), QStringLiteral("10.0.0.1"), 9200);
    stored.UsePrinter = false;
    stored.DeliCheck_custom = false;
    stored.PackCheck_Exchange = true;
    stored.PackCount_shop = 4;
    stored.MenuLinkList = { { QStringLiteral("P1"), QStringLiteral("M1") } };
    auto rules = fnRules({ stored });
    const TPrinterSetting& shown = rules->SelectedSlot();
    EXPECT_TRUE(shown.DeliCheck_custom);
    EXPECT_FALSE(shown.PackCheck_Exchange);
    EXPECT_EQ(shown.PackCount_shop, 1);
    EXPECT_EQ(shown.PrintType, QStringLiteral("COM"));
    EXPECT_EQ(shown.Net_Port, 9100);
    EXPECT_EQ(shown.PForm, QStringLiteral("0"));
    EXPECT_EQ(shown.MenuLinkList.size(), 1);
    EXPECT_EQ(rules->ConnectionPage(), cpPort);
}

TEST_F(PrinterSetRulesTest, KitchenSheetsDriveMenuLinkYN)
{
    TPrinterSetting stored = fnUsedSlot(QStringLiteral("COM"), QStringLiteral("COM1"));
    stored.DeliCheck_Kitchen = true;
    stored.RevCheck_Kitchen = true;
    stored.MenuLinkYN = true;
    auto rules = fnRules({ stored });
    // Another kitchen sheet still on keeps the links in use.
    rules->SetReceiptSwitch(cShopMealKitchen, false);
    // With the shop-meal kitchen sheet off, the delivery one still keeps the links on.
    EXPECT_TRUE(rules->SelectedSlot().MenuLinkYN);
    // The last one off clears it; a customer slip changes nothing.
    rules->SetReceiptSwitch(cDeliveryKitchen, false);
    EXPECT_FALSE(rules->SelectedSlot().MenuLinkYN);
    rules->SetReceiptSwitch(cShopMealCustomer, false);
    EXPECT_FALSE(rules->SelectedSlot().MenuLinkYN);
    // Some slot used links when the screen opened: a kitchen sheet switched
    // on uses them, on another slot too.
    rules->SetReceiptSwitch(cShopMealKitchen, true);
    EXPECT_TRUE(rules->SelectedSlot().MenuLinkYN);
    rules->SetSelectPrinter(1);
    rules->ShowPrinterSetting(true, true);
    rules->SetReceiptSwitch(cDeliveryKitchen, true);
    EXPECT_TRUE(rules->SelectedSlot().MenuLinkYN);
}

TEST_F(PrinterSetRulesTest, KitchenSheetOnTakesTheStoredSwitchWithoutLinksInUse)
{
    TPrinterSetting stored = fnUsedSlot(QStringLiteral("COM"), QStringLiteral("COM1"));
    // No slot used links when the screen opened, so MenuLinkYN() is false, and turning a kitchen
    // sheet on keeps the slot's stored false.
    auto rules = fnRules({ stored });
    EXPECT_FALSE(rules->MenuLinkYN());
    rules->SetReceiptSwitch(cDeliveryKitchen, true);
    EXPECT_FALSE(rules->SelectedSlot().MenuLinkYN);
}

TEST_F(PrinterSetRulesTest, CountsStayWithinOneAndNinetyNine)
{
    auto rules = fnRules({ fnUsedSlot(QStringLiteral("COM"), QStringLiteral("COM1")) });
    // A step down from 1 stays at 1. Then 97 steps up reach 98, the next gives 99 and another
    // stays at 99, and a step down gives 98. DeliCount_custom holds that 98, so row 0 is the
    // customer delivery count.
    EXPECT_EQ(rules->StepReceiptCount(0, -1), 1);
    for (int step = 0; step < 97; ++step)
        rules->StepReceiptCount(0, 1);
    EXPECT_EQ(rules->StepReceiptCount(0, 1), 99);
    EXPECT_EQ(rules->StepReceiptCount(0, 1), 99);
    EXPECT_EQ(rules->StepReceiptCount(0, -1), 98);
    EXPECT_EQ(rules->SelectedSlot().DeliCount_custom, 98);
}

TEST(PickerPositionTest, TopRowFollowsTheChosenRow)
{
    QStringList items;
    for (int index = 0; index < 10; ++index)
        items.append(QStringLiteral("COM%1").arg(index + 1));
    // In ten items, COM7 is index 6 with row 4 at the top, and COM3 is index 2 with row 0 at the
    // top. A name not in the list selects index 0 with top row 0.
    const TPickerPosition seventh = TPrinterSetRules::fnPickerPosition(items, QStringLiteral("COM7"));
    EXPECT_EQ(seventh.FSelected, 6);
    EXPECT_EQ(seventh.FTopRow, 4);
    const TPickerPosition third = TPrinterSetRules::fnPickerPosition(items, QStringLiteral("COM3"));
    EXPECT_EQ(third.FSelected, 2);
    EXPECT_EQ(third.FTopRow, 0);
    const TPickerPosition absent = TPrinterSetRules::fnPickerPosition(items, QStringLiteral("LPT1"));
    EXPECT_EQ(absent.FSelected, 0);
    EXPECT_EQ(absent.FTopRow, 0);
}

// The save's refusals: the first failing check's message, with the failing
// slot shown (for a duplicate the second of the two).
struct TRefusalCase
{
    const char* FName;
    QList<TPrinterSetting> FSlots;
    const char* FMessage;  // empty: accepted
    // The slot index the rules show after the save attempt.
    int32_t FShown;
};

void PrintTo(const TRefusalCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class SaveRefusalTest : public PrinterSetRulesTest, public ::testing::WithParamInterface<TRefusalCase>
{
};

TEST_P(SaveRefusalTest, MessageAndShownSlot)
{
    const TRefusalCase& row = GetParam();
    auto rules = fnRules(row.FSlots);
    QString message;
    // fnSave succeeds exactly when no message is expected, and the counter check shows a refused
    // save starts no menu-link check.
    EXPECT_EQ(rules->fnSave(message), QString::fromUtf8(row.FMessage).isEmpty());
    EXPECT_EQ(message, QString::fromUtf8(row.FMessage));
    EXPECT_EQ(rules->SelectPrinter(), row.FShown);
    EXPECT_EQ(FChecksStarted, message.isEmpty() ? 1 : 0);
}

// The slot with its baud rate replaced. An empty rate makes the serial-speed check fail.
TPrinterSetting fnWithBaud(TPrinterSetting ASlot, const QString& ABaud)
{
    ASlot.BaudRate = ABaud;
    return ASlot;
}

// A default slot marked unused. The save checks pass over it, so a refusal can point at a later
// slot.
TPrinterSetting fnUnused()
{
    TPrinterSetting slot;
    slot.UsePrinter = false;
    return slot;
}

const QString cCOM = QStringLiteral("COM");
const QString cUSB = QStringLiteral("USB");
const QString cNET = QStringLiteral("NET");

INSTANTIATE_TEST_SUITE_P(Rows, SaveRefusalTest,
    ::testing::Values(
        TRefusalCase { "SerialWithoutPort", { fnUsedSlot(cCOM, QStringLiteral("COM1")), fnUsedSlot(cCOM) },
            "\"프린터2\" 의 연결포트를 선택해 주세요.", 1 },
        TRefusalCase { "SerialWithoutSpeed", { fnUnused(), fnUnused(), fnWithBaud(fnUsedSlot(cCOM, QStringLiteral("COM1")), {}) },
            "\"프린터3\" 의 연결속도를 선택해 주세요.", 2 },
        TRefusalCase { "USBWithoutDevice", { fnUsedSlot(cUSB) }, "\"프린터1\" 의 프린터장치를 선택해 주세요.", 0 },
        TRefusalCase { "AddressPartAbove255", { fnUnused(), fnUsedSlot(cNET, QStringLiteral(" 10.0.0.300 ")) },
            "\"프린터2\" 의 IP 주소 (10.0.0.300)를 확인해 주세요.", 1 },
        TRefusalCase { "AddressOfDotsOnly", { fnUsedSlot(cNET, QStringLiteral("...")) }, "\"프린터1\" 의 IP 주소를 입력해 주세요.", 0 },
        TRefusalCase { "NetworkPortZero", { fnUsedSlot(cNET, QStringLiteral("10.0.0.1"), 0) },
            "\"프린터1\" 의 연결포트를 입력해 주세요.", 0 },
        TRefusalCase { "TwoParallelPortsAlike", { fnUsedSlot(cCOM, QStringLiteral("LPT1")), fnUnused(), fnUsedSlot(cCOM, QStringLiteral("LPT1")) },
            "\"프린터1\" 와 \"프린터3\" 의 시리얼 연결포트 (LPT1)가 동일합니다.", 2 },
        TRefusalCase { "TwoDevicesAlike", { fnUsedSlot(cUSB, QStringLiteral("Q")), fnUsedSlot(cUSB, QStringLiteral("Q")) },
            "\"프린터1\" 와 \"프린터2\" 의 프린터 장치 (Q)가 동일합니다.", 1 },
        TRefusalCase { "TwoNetworkPrintersAlike", { fnUsedSlot(cNET, QStringLiteral("10.0.0.1")), fnUsedSlot(cNET, QStringLiteral("10.0.0.1")) },
            "\"프린터1\" 와 \"프린터2\" 의 네트워크 설정(10.0.0.1:9100)이 동일합니다.", 1 },
        TRefusalCase { "OneAddressTwoPortsIsAccepted", { fnUsedSlot(cNET, QStringLiteral("10.0.0.1")), fnUsedSlot(cNET, QStringLiteral("10.0.0.1"), 9101) }, "", 0 },
        TRefusalCase { "PortAbove65535PassesTheCheck", { fnUsedSlot(cNET, QStringLiteral("10.0.0.1"), 70000) }, "", 0 },
        TRefusalCase { "PortNamesDifferInCase", { fnUsedSlot(cCOM, QStringLiteral("com1")), fnUsedSlot(cCOM, QStringLiteral("COM1")) }, "", 0 }),
    [](const ::testing::TestParamInfo<TRefusalCase>& info) { return std::string(info.param.FName); });

// What the save stores: the store, the file, the report and the switch.
TEST_F(PrinterSetRulesTest, SaveStoresTheEditedSlots)
{
    // Slot 0 stays used with edited switches and counts. Slot 1 is switched off with no reload, so
    // the save stores it reset except for its links.
    TPrinterSetting first = fnUsedSlot(cCOM, QStringLiteral("COM2"));
    first.DeliCheck_shop = false;
    first.DeliCount_shop = 5;
    first.PackCheck_Exchange = true;
    first.PackCount_Exchange = 3;
    first.BuzzerUseYN = true;
    first.USBPrint = QStringLiteral("stale");
    TPrinterSetting second = fnUsedSlot(cNET, QStringLiteral("10.0.0.9"), 9100);
    second.MenuLinkList = { { QStringLiteral("P1"), QStringLiteral("M1") } };
    auto rules = fnRules({ first, second });
    // The sign-in comes after the rules are built, yet the save still puts the link switch under
    // this login in the file.
    FScreen.prSignIn(QStringLiteral("12345678900000"));
    rules->SetSelectPrinter(1);
    rules->ShowPrinterSetting(false, false);
    // The order-reception-app print switch is saved to both the global and settings.json.
    rules->SetAutoAppPrint(false);
    QString message;
    ASSERT_TRUE(rules->fnSave(message)) << message.toStdString();

    const QList<TPrinterSetting> stored = gGlobalList->PrinterList();
    // The count of a sheet that is switched off is stored as 1 while the switch stays off, and the
    // stale USB device name is cleared on a COM slot. The exchange count and the buzzer are kept.
    EXPECT_EQ(stored.at(0).DeliCount_shop, 1);
    EXPECT_FALSE(stored.at(0).DeliCheck_shop);
    EXPECT_EQ(stored.at(0).PackCount_Exchange, 3);
    EXPECT_TRUE(stored.at(0).BuzzerUseYN);
    EXPECT_EQ(stored.at(0).USBPrint, QString());
    // The unused slot: every switch on, one copy each, links kept.
    const TPrinterSetting& unused = stored.at(1);
    EXPECT_FALSE(unused.UsePrinter);
    for (const TSlotReceipt& receipt : cSlotReceipts) {
        EXPECT_TRUE(unused.*receipt.FSwitch) << receipt.FSwitchKey;
        EXPECT_EQ(unused.*receipt.FCount, 1) << receipt.FCountKey;
    }
    EXPECT_EQ(unused.Net_IP, QString());
    EXPECT_EQ(unused.MenuLinkList.size(), 1);

    const TJson node = FScreen.fnSlotNode(0);
    EXPECT_EQ(node["ComPort"], "COM2");
    EXPECT_EQ(node["DeliveryReceiptCount-Shop"], 1);
    EXPECT_EQ(node["PackagingReceiptCount-Exchange"], 3);
    EXPECT_EQ(node["MenuLink"]["12345678900000"]["MenuLinkYN"], false);
    EXPECT_EQ(FScreen.fnSlotNode(1)["DeliveryReceiptYN-Exchange"], true);
    // One report per save, carrying every slot with its in-use flag.
    ASSERT_EQ(FReports.size(), 1);
    EXPECT_TRUE(FReports.at(0).at(0).UsePrinter);
    EXPECT_FALSE(FReports.at(0).at(1).UsePrinter);
    EXPECT_FALSE(gPrintReceiptOrderReceptionApp);
    EXPECT_EQ(FScreen.fnFile("settings.json")["Print"]["PrintReceipt-OrderReceptionApp"], false);
    EXPECT_EQ(FChecksStarted, 1);
    // The save changed this global, which outlives the test, so it is put back for the tests that
    // follow.
    gPrintReceiptOrderReceptionApp = true;
}

TEST_F(PrinterSetRulesTest, ASaveBeforeLoginSendsNoReport)
{
    // With nobody signed in, no report is sent and the link switch is written directly under
    // MenuLink with no login key.
    auto rules = fnRules({ fnUsedSlot(cCOM, QStringLiteral("COM1")) });
    QString message;
    ASSERT_TRUE(rules->fnSave(message));
    EXPECT_TRUE(FReports.isEmpty());
    EXPECT_EQ(FScreen.fnSlotNode(0)["MenuLink"]["MenuLinkYN"], false);
}

TEST(IPAddressTest, Forms)
{
    // A string with an empty part such as 192..168.0.1 is tolerated, and leading zeros are
    // allowed. A part above 255, three parts, five non-empty parts or a non-digit fails.
    // fnDecimalIPAddress strips leading zeros from each part and returns a host name as it is.
    EXPECT_TRUE(TPrinterSetRules::IsValidIPAddress(QStringLiteral("192.168.0.1")));
    EXPECT_TRUE(TPrinterSetRules::IsValidIPAddress(QStringLiteral("192..168.0.1")));
    EXPECT_TRUE(TPrinterSetRules::IsValidIPAddress(QStringLiteral("192.168.010.089")));
    EXPECT_FALSE(TPrinterSetRules::IsValidIPAddress(QStringLiteral("192.168.0.256")));
    EXPECT_FALSE(TPrinterSetRules::IsValidIPAddress(QStringLiteral("192.168.0")));
    EXPECT_FALSE(TPrinterSetRules::IsValidIPAddress(QStringLiteral("192.168.0.1.2")));
    EXPECT_FALSE(TPrinterSetRules::IsValidIPAddress(QStringLiteral("192.168.0.x")));
    EXPECT_EQ(fnDecimalIPAddress(QStringLiteral("192.168.010.089")), QStringLiteral("192.168.10.89"));
    EXPECT_EQ(fnDecimalIPAddress(QStringLiteral("printer.local")), QStringLiteral("printer.local"));
}

// The test page reaches each kind of port byte for byte.
class TestPrintTest : public PrinterSetRulesTest
{
protected:
    void SetUp() override
    {
        // Builds a device folder whose lp0 and ttyS0 links lead to one pseudo-terminal, so
        // anything written to either can be read back through FPty.
        ASSERT_TRUE(QDir().mkpath(fnDevices()));
        gPortDeviceDir.prSet(fnDevices());
        ASSERT_TRUE(FPty.fnIsOpen());
        ASSERT_TRUE(QFile::link(FPty.fnSlavePath(), fnDevices() + QStringLiteral("/lp0")));
        ASSERT_TRUE(QFile::link(FPty.fnSlavePath(), fnDevices() + QStringLiteral("/ttyS0")));
    }
    // Resets the device folder to /dev so later tests see the real one.
    void TearDown() override { gPortDeviceDir.prSet(QStringLiteral("/dev")); }
    QString fnDevices() const { return FDir.fnFile(QStringLiteral("dev")); }
    // The test page's parts joined into the exact bytes each device should receive.
    static QByteArray fnPage() { return TPrinterSetRules::fnTestPage().join(); }

    TTestDir FDir;
    TPtyPair FPty;
};

TEST_F(TestPrintTest, PageBytes)
{
    const QByteArray expected = QByteArray("\x1b@\x1b" "a0Pokani\xb8\xa6\n\n\x1b" "a0")
        + QByteArray("\xc0\xcc\xbf\xeb\xc7\xd8 \xc1\xd6\xbc\xc5\xbc\xad \xb0\xa8\xbb\xe7\xc7\xd5\xb4\xcf\xb4\xd9.\n")
        + QByteArray("\n\n \n \n \n \n \n\x1bi");
    // The page is compared as one block, so any change to its text or control bytes fails here.
    EXPECT_EQ(fnPage(), expected);
}

TEST_F(TestPrintTest, SerialAndParallelPorts)
{
    // LPT1 and COM1 are written through the lp0 and ttyS0 links, and the full page is read back
    // from the shared pseudo-terminal after each one.
    for (const QString& port : { QStringLiteral("LPT1"), QStringLiteral("COM1") }) {
        SCOPED_TRACE(port.toStdString());
        auto rules = fnRules({ fnUsedSlot(cCOM, port) });
        // An empty string from fnTestPrint means the page was sent.
        EXPECT_EQ(rules->fnTestPrint(), QString());
        EXPECT_EQ(FPty.fnRead(int(fnPage().size())), fnPage());
    }
}

TEST_F(TestPrintTest, NetworkPrinter)
{
    // A local listener records what each connection sends. The page must arrive within 30 seconds.
    TTcpCapture capture;
    auto rules = fnRules({ fnUsedSlot(cNET, QStringLiteral("127.0.0.1"), capture.fnPort()) });
    EXPECT_EQ(rules->fnTestPrint(), QString());
    ASSERT_TRUE(capture.fnWaitForConnections(1, std::chrono::seconds(30)));
    EXPECT_EQ(capture.fnConnections().at(0), fnPage());
}

// Parts with leading zeros are decimal: the page goes to 127.0.0.10, not to
// 127.0.0.8 as an octal reading would have it.
TEST_F(TestPrintTest, LeadingZerosAreDecimal)
{
    TTcpCapture decimal(TTcpCapture::tmCapture, 0x7F00000A);
    TTcpCapture octal(TTcpCapture::tmCapture, 0x7F000008);
    auto rules = fnRules({ fnUsedSlot(cNET, QStringLiteral("127.000.000.010"), decimal.fnPort()) });
    EXPECT_EQ(rules->fnTestPrint(), QString());
    ASSERT_TRUE(decimal.fnWaitForConnections(1, std::chrono::seconds(30)));
    EXPECT_EQ(decimal.fnConnections().at(0), fnPage());
    // The listener at the other address must receive no connection.
    EXPECT_TRUE(octal.fnConnections().isEmpty());
}

TEST_F(TestPrintTest, GenericPrinterDrawsItsOwnPage)
{
    TPrinterSetting slot = fnUsedSlot(cUSB, QStringLiteral("office"));
    // A generic printer goes through FGenericTestPrint with its device name instead of getting the
    // raw page. A false return gives the error message instead of an empty string.
    slot.GenericPrinter = true;
    auto rules = fnRules({ slot });
    QStringList drawn;
    rules->FGenericTestPrint = [&drawn](const QString& name) {
        drawn.append(name);
        return true;
    };
    EXPECT_EQ(rules->fnTestPrint(), QString());
    EXPECT_EQ(drawn, QStringList { QStringLiteral("office") });
    rules->FGenericTestPrint = [](const QString&) { return false; };
    EXPECT_EQ(rules->fnTestPrint(), QStringLiteral("테스트 출력 중 오류가 발생했습니다."));
}

struct TTestFailureCase
{
    // Slots are built by functions, so each row gets a new slot. FEdit, when set, changes the
    // rules before the test print.
    const char* FName;
    std::function<TPrinterSetting()> FSlot;
    std::function<void(TPrinterSetRules&)> FEdit;
    const char* FMessage;
};

void PrintTo(const TTestFailureCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class TestPrintFailureTest : public TestPrintTest, public ::testing::WithParamInterface<TTestFailureCase>
{
};

TEST_P(TestPrintFailureTest, Message)
{
    const TTestFailureCase& row = GetParam();
    auto rules = fnRules({ row.FSlot() });
    // FEdit is optional, and rows with no edit leave it empty.
    if (row.FEdit)
        row.FEdit(*rules);
    EXPECT_EQ(rules->fnTestPrint(), QString::fromUtf8(row.FMessage));
}

// An unused slot returns an empty message, just as success does. Unlike the save's messages, these
// name no slot.
INSTANTIATE_TEST_SUITE_P(Rows, TestPrintFailureTest,
    ::testing::Values(
        TTestFailureCase { "UnusedSlotDoesNothing", [] { return fnUnused(); }, {}, "" },
        TTestFailureCase { "NoPort", [] { return fnUsedSlot(cCOM); }, {}, "연결포트를 선택해 주세요." },
        TTestFailureCase { "NoSpeed", [] { return fnWithBaud(fnUsedSlot(cCOM, QStringLiteral("COM1")), {}); }, {},
            "연결속도를 선택해 주세요." },
        TTestFailureCase { "NoDevice", [] { return fnUsedSlot(cUSB); }, {}, "프린터장치를 선택해 주세요." },
        TTestFailureCase { "BadAddress", [] { return fnUsedSlot(cNET, QStringLiteral("1.2.3")); }, {},
            "IP 주소 (1.2.3)를 확인해 주세요." },
        TTestFailureCase { "NoAddress", [] { return fnUsedSlot(cNET, QStringLiteral(" ")); }, {}, "IP 주소를 입력해 주세요." },
        TTestFailureCase { "PortZero", [] { return fnUsedSlot(cNET, QStringLiteral("127.0.0.1"), 0); }, {},
            "연결포트를 확인해 주세요." },
        // A port above 65535 is refused as a port of 0 is, not wrapped round.
        TTestFailureCase { "PortAbove65535", [] { return fnUsedSlot(cNET, QStringLiteral("127.0.0.1"), 70000); }, {},
            "프린터의 연결포트가 확인되지 않습니다." },
        // The page shown decides the way, not the kind stored.
        TTestFailureCase { "PageDecides", [] { return fnUsedSlot(cCOM, QStringLiteral("COM1")); },
            [](TPrinterSetRules& rules) { rules.SetPrintType(QStringLiteral("USB")); }, "프린터장치를 선택해 주세요." }),
    [](const ::testing::TestParamInfo<TTestFailureCase>& info) { return std::string(info.param.FName); });

} // namespace

namespace {

// Parallel devices of the device folder and the names the settings map
// elsewhere, in picker order.
TEST_F(TestPrintTest, PortListOfThePicker)
{
    // Adds lp1, giving two parallel devices. The mapped names COM2 and COM10 are listed in numeric
    // order, before LPT1 and LPT2.
    ASSERT_TRUE(QFile::link(FPty.fnSlavePath(), fnDevices() + QStringLiteral("/lp1")));
    gPortDevices.prSet({ { QStringLiteral("COM10"), fnDevices() + QStringLiteral("/ttyS0") },
        { QStringLiteral("COM2"), fnDevices() + QStringLiteral("/ttyS0") } });
    EXPECT_EQ(ReadComPorts(), QStringList({ QStringLiteral("COM2"), QStringLiteral("COM10"), QStringLiteral("LPT1"),
                                  QStringLiteral("LPT2") }));
    // Clears the mapping so other tests see no extra ports.
    gPortDevices.prSet({});
}

} // namespace

namespace {

// The test page as a raw job of a queue of the private print server, which
// the device picker lists.
TEST_F(TestPrintTest, PrintQueue)
{
    // Needs a running print server named by CUPS_SERVER; otherwise the test is skipped.
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        GTEST_SKIP() << "CUPS_SERVER is not set: start scripts/cups.sh";
    // The queue name carries the process id, so runs at the same time do not share a queue.
    const QString queue = QStringLiteral("QXSETTINGS%1").arg(QCoreApplication::applicationPid());
    const QString capture = FDir.fnFile(QStringLiteral("capture.bin"));
    // Creates the capture file empty, so the wait below can only match this run's output.
    QFile(capture).open(QIODevice::WriteOnly);
    // lpadmin adds an enabled queue whose device points at the capture file. Exit status 0 means
    // it was created.
    ASSERT_EQ(QProcess::execute(QStringLiteral("lpadmin"),
                  { QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("qxcapture:") + capture }),
        0);
    // The new queue must appear in the USB device list the picker reads.
    EXPECT_TRUE(ReadUsbPrinters().contains(queue));
    auto rules = fnRules({ fnUsedSlot(cUSB, queue) });
    EXPECT_EQ(rules->fnTestPrint(), QString());
    // Polls for up to 30 seconds until the capture file holds exactly the page bytes.
    EXPECT_TRUE(fnWaitUntil(
        [&] {
            QFile file(capture);
            return file.open(QIODevice::ReadOnly) && file.readAll() == fnPage();
        },
        std::chrono::seconds(30)));
    // Removes the queue again. Its exit status is not checked.
    QProcess::execute(QStringLiteral("lpadmin"), { QStringLiteral("-x"), queue });
}

} // namespace
