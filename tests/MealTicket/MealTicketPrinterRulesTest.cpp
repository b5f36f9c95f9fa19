/*
 * Tests the rules behind the meal-ticket printer settings page through TMealTicketPrinterRules.
 * Each test stores a network printer in the global list, shows it as the page would and edits it
 * through setters. It then checks the edited copy, the save button state, validation messages, the
 * JSON written to settings_printer.json or the bytes a test print sends. SetUp creates the global
 * list and the printer settings before anything is stored, and TearDown drops them, so each test
 * starts from a fresh file in its own folder. Parameterised suites reuse the fixture for the
 * validation table and the test-page layouts, with a capturing TCP listener as the network
 * printer.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QFile>

#include <nlohmann/json.hpp>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uMealTicket.h"
#include "Agent/MealTicket/uMealTicketPrinterRules.h"
#include "Agent/Print/uMealTicketSlip.h"
#include "Platform/Codepage949.h"
#include "tests/support/TcpCapture.h"
#include "tests/support/TestSupport.h"

namespace {

// A network printer in use whose large print, origin, menu name, type, address, port and form all
// differ from the reset values in prExpectResetValues, so a restore or a reset shows field by
// field. Its form is held by name, and that name is the one form "0" maps to.
TPrinterSetting fnStoredNetPrinter()
{
    TPrinterSetting printer;
    printer.PrinterName = QStringLiteral("식권 출력 프린터");
    printer.UsePrinter = true;
    printer.PrintLarge = false;
    printer.PlaceOrigin = true;
    printer.MealTickeMenuDispYN = true;
    printer.PrintType = QStringLiteral("NET");
    printer.Net_IP = QStringLiteral("10.0.0.7");
    printer.Net_Port = 9101;
    printer.PForm = QStringLiteral("기본양식");
    return printer;
}

// The store and settings_printer.json of the test's own.
class MealTicketPrinterRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global list must exist before prStore calls SetMealTicketPrinter. The printer
        // settings point into the test's own folder, so a save writes the file that fnSavedNode
        // reads back.
        gGlobalList = std::make_unique<TGlobalList>();
        gPrinterSettings = std::make_unique<TJSONSetting>(FDir.fnFile(QStringLiteral("settings_printer.json")));
    }
    void TearDown() override
    {
        gPrinterSettings.reset();
        gGlobalList.reset();
    }
    // Stored, then shown as the page shows it when its tab is selected.
    void prStore(const TPrinterSetting& APrinter)
    {
        // Stored first, so that fnStoredInUse, fnStoredName and the later comparisons see this
        // printer.
        gGlobalList->SetMealTicketPrinter(APrinter);
        FRules.RefreshForm();
        FRules.ShowPrinterSetting(APrinter.UsePrinter, false);
    }
    TJson fnSavedNode() const
    {
        // Reads the file from disk rather than memory, so the check covers what was really
        // written. If the open fails, only a non-fatal failure is recorded, and parsing the empty
        // text then throws out of the test.
        QFile file(FDir.fnFile(QStringLiteral("settings_printer.json")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return TJson::parse(file.readAll().toStdString())["pokaniPCA"]["Print"]["Printers"]["MealTicketPrinter"];
    }

    TTestDir FDir;
    TMealTicketPrinterRules FRules;
};

// The values the page takes when the use switch is turned off: large print on, COM at 9600 with no
// port, no address, port 9100 and form "0".
void prExpectResetValues(const TPrinterSetting& ACopy)
{
    EXPECT_TRUE(ACopy.PrintLarge);
    EXPECT_FALSE(ACopy.PlaceOrigin);
    EXPECT_FALSE(ACopy.MealTickeMenuDispYN);
    EXPECT_EQ(ACopy.PrintType, QStringLiteral("COM"));
    EXPECT_EQ(ACopy.ComPort, QString());
    EXPECT_EQ(ACopy.BaudRate, QStringLiteral("9600"));
    EXPECT_EQ(ACopy.Net_IP, QString());
    EXPECT_EQ(ACopy.Net_Port, 9100);
    EXPECT_EQ(ACopy.PForm, QStringLiteral("0"));
    EXPECT_EQ(TMealTicketPrinterRules::fnPrinterFormName(ACopy.PForm), QStringLiteral("기본양식"));
}

// Off resets the page; on again restores the stored values only when the
// stored printer is in use.
TEST_F(MealTicketPrinterRulesTest, OffResetsAndOnRestoresAStoredPrinterInUse)
{
    prStore(fnStoredNetPrinter());
    EXPECT_TRUE(FRules.fnStoredInUse());
    EXPECT_EQ(FRules.fnStoredName(), QStringLiteral("식권 출력 프린터"));
    // Switched off, the copy differs from the stored printer, so the save button turns on.
    FRules.ShowPrinterSetting(false, false);
    EXPECT_FALSE(FRules.PrinterSetting().UsePrinter);
    prExpectResetValues(FRules.PrinterSetting());
    EXPECT_EQ(FRules.ConnectionPage(), mppPort);
    EXPECT_TRUE(FRules.fnSaveEnabled());

    // Back on, the copy returns to the stored network values and the connection page follows the
    // type. With nothing left that differs, the save button is off again.
    FRules.ShowPrinterSetting(true, true);
    const TPrinterSetting& copy = FRules.PrinterSetting();
    EXPECT_EQ(copy.PrintType, QStringLiteral("NET"));
    EXPECT_EQ(copy.Net_IP, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(copy.Net_Port, 9101);
    EXPECT_TRUE(copy.MealTickeMenuDispYN);
    EXPECT_EQ(FRules.ConnectionPage(), mppNetwork);
    EXPECT_FALSE(FRules.fnSaveEnabled());
}

TEST_F(MealTicketPrinterRulesTest, OnKeepsTheResetValuesOfAPrinterStoredUnused)
{
    TPrinterSetting stored = fnStoredNetPrinter();
    // The same printer stored with its use off; turning it on after off keeps the reset values
    // instead of restoring them.
    stored.UsePrinter = false;
    prStore(stored);
    FRules.ShowPrinterSetting(false, false);
    FRules.ShowPrinterSetting(true, true);
    EXPECT_TRUE(FRules.PrinterSetting().UsePrinter);
    prExpectResetValues(FRules.PrinterSetting());
}

// Saving after switching off writes the reset values with the use off.
TEST_F(MealTicketPrinterRulesTest, SavedOffWritesTheResetValues)
{
    prStore(fnStoredNetPrinter());
    FRules.ShowPrinterSetting(false, false);
    // The written node keeps the printer name and writes the reset values with use off.
    // PlaceOrigin is written under "PrintBarcode" and the menu-name flag under "MenuNameYN". After
    // the save the copy equals the stored printer, so the button is off.
    ASSERT_TRUE(FRules.SaveMealTicketPrinterSetting());
    EXPECT_EQ(fnSavedNode().dump(),
        R"({"PrinterName":"식권 출력 프린터","PrintLarge":true,"PrintBarcode":false,"UsePrinter":false,"PrinterType":"COM","ComPort":"","BaudRate":"9600","DeviceName":"","IPAddress":"","Port":9100,"PrinterForm":"0","MenuNameYN":false})");
    EXPECT_FALSE(gGlobalList->MealTicketPrinter().UsePrinter);
    EXPECT_FALSE(FRules.fnSaveEnabled());
}

// A printer queue clears the other kinds' fields, and the form's name is
// written as its number.
TEST_F(MealTicketPrinterRulesTest, SavedPrinterQueueClearsTheOtherKinds)
{
    prStore(fnStoredNetPrinter());
    // The port and speed are set before switching to USB, yet the save writes an empty ComPort
    // with 9600, and an empty IPAddress with port 9100. Only the chosen kind's field survives, and
    // the stored form name is written as "0".
    FRules.SetComPort(QStringLiteral("COM3"));
    FRules.SetBaudRate(QStringLiteral("115200"));
    FRules.SetPrintType(QStringLiteral("USB"));
    FRules.SetUSBPrint(QStringLiteral("qx-meal"));
    EXPECT_TRUE(FRules.fnSaveEnabled());
    QString message;
    ASSERT_TRUE(FRules.CheckPrinterSettingInput(message)) << message.toStdString();
    ASSERT_TRUE(FRules.SaveMealTicketPrinterSetting());
    EXPECT_EQ(fnSavedNode().dump(),
        R"({"PrinterName":"식권 출력 프린터","PrintLarge":false,"PrintBarcode":true,"UsePrinter":true,"PrinterType":"USB","ComPort":"","BaudRate":"9600","DeviceName":"qx-meal","IPAddress":"","Port":9100,"PrinterForm":"0","MenuNameYN":true})");
    const TPrinterSetting stored = gGlobalList->MealTicketPrinter();
    EXPECT_EQ(stored.USBPrint, QStringLiteral("qx-meal"));
    EXPECT_EQ(stored.Net_IP, QString());
    EXPECT_EQ(stored.PForm, QStringLiteral("0"));
    EXPECT_FALSE(FRules.fnSaveEnabled());
}

// Each setter updates the copy, and the button compares it with the stored printer. Setting a
// value back to the stored one turns it off again, empty port text falls back to 9100, and the IP
// parts are joined with dots.
TEST_F(MealTicketPrinterRulesTest, SaveButtonFollowsEveryCompared)
{
    prStore(fnStoredNetPrinter());
    EXPECT_FALSE(FRules.fnSaveEnabled());
    FRules.SetBarcode(false);
    EXPECT_TRUE(FRules.fnSaveEnabled());
    FRules.SetBarcode(true);
    FRules.SetNetPortText(QStringLiteral("9101"));
    EXPECT_FALSE(FRules.fnSaveEnabled());
    FRules.SetNetPortText(QString());
    EXPECT_EQ(FRules.PrinterSetting().Net_Port, 9100);
    EXPECT_TRUE(FRules.fnSaveEnabled());
    FRules.SetNetPortText(QStringLiteral("9101"));
    FRules.SetNetIPParts({ QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("8") });
    EXPECT_EQ(FRules.PrinterSetting().Net_IP, QStringLiteral("10.0.0.8"));
    EXPECT_TRUE(FRules.fnSaveEnabled());
}

struct TCheckCase
{
    const char* FName;
    const char* FType;
    const char* FComPort;
    const char* FBaudRate;
    const char* FDevice;
    const char* FAddress;
    int32_t FPort;
    // The save's refusal and the test print's message; empty when it passes.
    const char* FSaveMessage;
    const char* FTestMessage;
};

// Lets gtest print only the case name for a row in its messages.
void PrintTo(const TCheckCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class MealTicketPrinterChecks : public MealTicketPrinterRulesTest, public ::testing::WithParamInterface<TCheckCase>
{
};

// Each row sets every field and picks form row 0. The save check passes exactly when the expected
// save message is empty. The refusal names the printer in quotes, while the test print's message
// leaves it out.
TEST_P(MealTicketPrinterChecks, SaveAndTestMessages)
{
    const TCheckCase& row = GetParam();
    prStore(fnStoredNetPrinter());
    FRules.SetPrintType(QString::fromLatin1(row.FType));
    FRules.SetComPort(QString::fromLatin1(row.FComPort));
    FRules.SetBaudRate(QString::fromLatin1(row.FBaudRate));
    FRules.SetUSBPrint(QString::fromLatin1(row.FDevice));
    const QString address = QString::fromLatin1(row.FAddress);
    // An empty address gives no parts at all, while "192.168.0" gives three, which the messages
    // show with a trailing dot.
    FRules.SetNetIPParts(address.isEmpty() ? QStringList() : address.split(QLatin1Char('.')));
    // A port of 0 becomes the text "0", not empty text, so it reaches the port check and is
    // refused.
    FRules.SetNetPortText(QString::number(row.FPort));
    FRules.SetPrinterFormRow(0);
    QString message;
    // The first character being zero means the expected save message is empty.
    EXPECT_EQ(FRules.CheckPrinterSettingInput(message), *row.FSaveMessage == 0);
    EXPECT_EQ(message, QString::fromUtf8(row.FSaveMessage));
    EXPECT_EQ(FRules.fnTestPrint(), QString::fromUtf8(row.FTestMessage));
}

// The lambda makes each row's FName the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(MealTicketPrinter, MealTicketPrinterChecks,
    ::testing::Values(
        TCheckCase { "PortMissing", "COM", "", "9600", "", "", 9100, "\"식권 출력 프린터\" 의 연결포트를 선택해 주세요.",
            "연결포트를 선택해 주세요." },
        TCheckCase { "SpeedMissing", "COM", "COM1", "", "", "", 9100, "\"식권 출력 프린터\" 의 연결속도를 선택해 주세요.",
            "연결속도를 선택해 주세요." },
        TCheckCase { "DeviceMissing", "USB", "", "9600", "", "", 9100, "\"식권 출력 프린터\" 의 프린터장치를 선택해 주세요.",
            "프린터장치를 선택해 주세요." },
        TCheckCase { "AddressOfThreeParts", "NET", "", "9600", "", "192.168.0", 9100,
            "\"식권 출력 프린터\" 의 IP 주소 (192.168.0.)를 확인해 주세요.", "IP 주소 (192.168.0.)를 확인해 주세요." },
        TCheckCase { "AddressPartAbove255", "NET", "", "9600", "", "192.168.0.256", 9100,
            "\"식권 출력 프린터\" 의 IP 주소 (192.168.0.256)를 확인해 주세요.", "IP 주소 (192.168.0.256)를 확인해 주세요." },
        TCheckCase { "AddressEmpty", "NET", "", "9600", "", "", 9100, "\"식권 출력 프린터\" 의 IP 주소를 입력해 주세요.",
            "IP 주소 (...)를 확인해 주세요." },
        TCheckCase { "PortZero", "NET", "", "9600", "", "127.0.0.1", 0, "\"식권 출력 프린터\" 의 연결포트를 입력해 주세요.",
            "연결포트를 확인해 주세요." }),
    [](const ::testing::TestParamInfo<TCheckCase>& AInfo) { return std::string(AInfo.param.FName); });

// Expected page text is compared as CP949 bytes, so UTF-8 literals are converted first.
QByteArray fnCp(const char* AText)
{
    return fnToCp949(QString::fromUtf8(AText));
}

// The test page as the layout of the real slip lays it out with the sample
// values, byte for byte.
QByteArray fnExpectedTestPage(bool ALarge, bool AMenuName, bool ABarcode)
{
    // These four are empty for small letters, so only the large layout wraps the shop line and the
    // date in these sequences.
    const QByteArray b1 = ALarge ? QByteArray("\x1b!\x08", 3) : QByteArray();
    const QByteArray b0 = ALarge ? QByteArray("\x1b!\x00", 3) : QByteArray();
    const QByteArray h1 = ALarge ? QByteArray("\x1d!\x01", 3) : QByteArray();
    const QByteArray h0 = ALarge ? QByteArray("\x1d!\x00", 3) : QByteArray();
    const QByteArray centre("\x1b" "a1");
    const QByteArray rule("\x1b*\x00\xff\x00", 5);
    // The menu and price lines share one opening sequence that varies with the large flag, and
    // each is followed by plain.
    const QByteArray emphasis = QByteArray("\x1b!\x08", 3) + (ALarge ? QByteArray("\x1d!\x12", 3) : QByteArray("\x1d!\x01", 3));
    const QByteArray plain = QByteArray("\x1b!\x00", 3) + QByteArray("\x1d!\x00", 3);
    QByteArray page("\x1b@");
    page += centre + rule + QByteArray(255, '\x60') + '\n';
    // The sample shop name followed by "... 9999", exactly as the slip layout writes it.
    page += QByteArray("\x1b" "a0") + b1 + h1 + fnCp("명동에서 이름이 제일 긴 토담김밥집") + "... 9999" + '\n' + b0 + h0 + '\n';
    // The menu-name flag picks the sample menu name; otherwise the default title line is printed.
    page += centre + emphasis + (AMenuName ? fnCp("테스트 식권 메뉴명") : fnCp("【Pokani 식권】")) + '\n' + plain;
    page += centre + emphasis + fnCp("￦99,999") + '\n' + plain + '\n';
    page += centre + h1 + "9999.12.31" + '\n' + h0;
    page += centre + rule + QByteArray(255, '\x06') + '\n';
    // The barcode block is appended only with the flag and carries the sample ticket number.
    if (ABarcode)
        page += QByteArray("\x1dw\x02" "\x1dh0" "\x1dH\x02" "\x1dk\x49\x11" "{AQ25A01ABCDE0001");
    // Five lines of a single space, then the closing sequence, end every page.
    for (int blank = 0; blank < 5; ++blank)
        page += " \n";
    page += "\x1bi";
    return page;
}

struct TPageCase
{
    const char* FName;
    bool FLarge;
    bool FMenuName;
    bool FBarcode;
};

void PrintTo(const TPageCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class MealTicketTestPages : public MealTicketPrinterRulesTest, public ::testing::WithParamInterface<TPageCase>
{
};

// The values on screen, saved or not, reach the capturing network printer.
TEST_P(MealTicketTestPages, BytesAtTheNetworkPrinter)
{
    const TPageCase& row = GetParam();
    TTcpCapture capture;
    prStore(fnStoredNetPrinter());
    // Address and port are changed only on screen, never saved, so the bytes prove the test print
    // uses the unsaved values.
    FRules.SetNetIPParts({ QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1") });
    FRules.SetNetPortText(QString::number(capture.fnPort()));
    FRules.SetPrintLarge(row.FLarge);
    FRules.SetMenuName(row.FMenuName);
    FRules.SetBarcode(row.FBarcode);
    FRules.SetPrinterFormRow(0);
    // An empty message means the test print was accepted.
    EXPECT_EQ(FRules.fnTestPrint(), QString());
    ASSERT_TRUE(capture.fnWaitForConnections(1));
    const QByteArray expected = fnExpectedTestPage(row.FLarge, row.FMenuName, row.FBarcode);
    // Compared as hex text, so a mismatch prints readable bytes.
    EXPECT_EQ(capture.fnConnections().first().toHex().toStdString(), expected.toHex().toStdString());
}

INSTANTIATE_TEST_SUITE_P(MealTicketPrinter, MealTicketTestPages,
    ::testing::Values(TPageCase { "LargeLettersWithBarcode", true, false, true },
        TPageCase { "SmallLettersWithMenuName", false, true, false }),
    [](const ::testing::TestParamInfo<TPageCase>& AInfo) { return std::string(AInfo.param.FName); });

// Only form "0" prints; a printer not in use prints nothing either.
TEST_F(MealTicketPrinterRulesTest, TestPrintsNothingForAnotherFormOrWithoutUse)
{
    TTcpCapture capture;
    TPrinterSetting stored = fnStoredNetPrinter();
    stored.Net_IP = QStringLiteral("127.0.0.1");
    stored.Net_Port = capture.fnPort();
    // Form "1" is stored, and the test print returns no message but must send nothing.
    stored.PForm = QStringLiteral("1");
    prStore(stored);
    FRules.ShowPrinterSetting(true, false);
    EXPECT_EQ(FRules.fnTestPrint(), QString());
    // Even with form row 0 chosen, a switched-off printer sends nothing, which the empty capture
    // confirms.
    FRules.SetPrinterFormRow(0);
    FRules.ShowPrinterSetting(false, false);
    EXPECT_EQ(FRules.fnTestPrint(), QString());
    EXPECT_TRUE(capture.fnConnections().isEmpty());
}

// After a save the next meal-ticket slip follows the saved options.
TEST_F(MealTicketPrinterRulesTest, NextSlipFollowsTheSavedPrinter)
{
    TPrinterSetting stored = fnStoredNetPrinter();
    stored.MealTickeMenuDispYN = false;
    prStore(stored);
    // The menu name is turned on only on screen, so the slip containing the menu name shows the
    // save reached the global list that Make_MealTicket_Page reads.
    FRules.SetMenuName(true);
    ASSERT_TRUE(FRules.SaveMealTicketPrinterSetting());
    TMealTicket ticket;
    ticket.SetMenuNm(QStringLiteral("정식 A"));
    ticket.SetMealTcktNo(QStringLiteral("Q25A01ABCDE0002"));
    TPortPage page;
    ASSERT_TRUE(Make_MealTicket_Page(ticket, page));
    EXPECT_TRUE(page.join().contains(fnCp("정식 A")));
}

} // namespace
