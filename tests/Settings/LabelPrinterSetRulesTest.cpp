/*
 * Tests the rules behind the label printer settings screen without its widgets, using a fake
 * printer library that records each call as a line of text and can be told to fail a call or
 * report given statuses. The fixture stores a printer in the global list and builds rules over it.
 * Parameter tables cover what is shown on opening and on switching use, the order and messages of
 * the save checks, how each connection kind is opened for the test label, and how failures are
 * reported. Other tests fix the test label's layout, compare the byte stream sent to a local
 * printer stub with a golden file, and check the saved settings file.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QFile>

#include "Agent/Common/uGlobal.h"
#include "Agent/Settings/uLabelPrinterSetRules.h"
#include "Platform/Codepage949.h"
#include "SettingsTestSupport.h"
#include "tests/support/LabelPrinterFake.h"
#include "tests/support/LabelPrinterStub.h"

namespace {

// A stored label printer in use over the network with values of its own.
TLabelPrinterSetting fnStoredNetPrinter(bool AUse)
{
    // Every value differs from the reset ones the open table expects (NET against USB, an address
    // against none, margin 4.0 against 3.0), so a test can tell stored values from reset ones.
    TLabelPrinterSetting printer;
    printer.UsePrinter = AUse;
    printer.PrintType = QStringLiteral("NET");
    printer.Net_IP = QStringLiteral("192.168.0.50");
    printer.Net_Port = 9200;
    printer.LabelPrinterConfig.Speed = 5;
    printer.LabelPaper.VerticalMargin = 4.0;
    printer.LabelPaper.PaperWidth = 50.0;
    return printer;
}

class LabelPrinterSetRulesTest : public ::testing::Test
{
protected:
    std::unique_ptr<TLabelPrinterSetRules> fnRules(const TLabelPrinterSetting& AStored)
    {
        // The setting is stored before the rules are made so that they start from it; the getter
        // hands each rules object the fixture's fake library.
        gGlobalList->SetLabelPrinter(AStored);
        auto rules = std::make_unique<TLabelPrinterSetRules>([this] { return FLibrary; });
        // Shows the screen as on opening, with the stored use flag and false as the second
        // argument.
        rules->ShowLabelPrinterSetting(rules->Setting().UsePrinter, false);
        return rules;
    }
    // Rules of a printer in use that passes every check, on the kind given.
    std::unique_ptr<TLabelPrinterSetRules> fnReadyRules(const QString& APrintType)
    {
        // Port and USB device are filled as well, so changing only PrintType still passes the
        // checks for the other kinds; the device text ends in a serial after its colon.
        TLabelPrinterSetting stored = fnStoredNetPrinter(true);
        stored.PrintType = APrintType;
        stored.ComPort = QStringLiteral("COM3");
        stored.USBPrint = QStringLiteral("SLP-TX400: A1B2");
        return fnRules(stored);
    }

    // The settings-screen environment whose files, such as settings_printer.json, the save tests
    // read through fnFile.
    TSettingsScreenEnv FScreen;
    // Shared with each rules object, so the calls those rules make stay visible to the test.
    std::shared_ptr<TFakeLabelPrinter> FLibrary = std::make_shared<TFakeLabelPrinter>();
};

// Opening and the use switch -----------------------------------------------------------

struct TOpenCase
{
    const char* FName;
    // One opening case: the stored use flag, an optional later switch of the use toggle, and the
    // print type, address and vertical margin expected to be shown.
    bool FStoredInUse;
    std::optional<bool> FSwitchTo;
    const char* FPrintType;
    const char* FAddress;
    double FVerticalMargin;
};

void PrintTo(const TOpenCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class LabelPrinterOpenCases : public LabelPrinterSetRulesTest, public ::testing::WithParamInterface<TOpenCase>
{
};

TEST_P(LabelPrinterOpenCases, ShowsTheStoredOrTheResetValues)
{
    const TOpenCase& row = GetParam();
    auto rules = fnRules(fnStoredNetPrinter(row.FStoredInUse));
    if (row.FSwitchTo)
        rules->ShowLabelPrinterSetting(*row.FSwitchTo, *row.FSwitchTo);
    const TLabelPrinterSetting& shown = rules->Setting();
    EXPECT_EQ(shown.UsePrinter, row.FSwitchTo.value_or(row.FStoredInUse));
    EXPECT_EQ(shown.PrintType, QLatin1String(row.FPrintType));
    EXPECT_EQ(shown.Net_IP, QLatin1String(row.FAddress));
    EXPECT_DOUBLE_EQ(shown.LabelPaper.VerticalMargin, row.FVerticalMargin);
    // A NET type shows the network page; the other types here show the USB page.
    EXPECT_EQ(rules->ConnectionPage(), shown.PrintType == QLatin1String("NET") ? cpNetwork : cpUSB);
    // The store is not touched before a save.
    EXPECT_EQ(gGlobalList->LabelPrinter().UsePrinter, row.FStoredInUse);
}

// A printer not in use opens with reset values; switching it on brings back the stored ones, and
// switching a used one off resets them.
INSTANTIATE_TEST_SUITE_P(Label, LabelPrinterOpenCases,
    ::testing::Values(TOpenCase { "UnusedOpensWithResetValues", false, {}, "USB", "", 3.0 },
        TOpenCase { "UnusedSwitchedOnBringsBackTheStored", false, true, "NET", "192.168.0.50", 4.0 },
        TOpenCase { "UsedOpensWithTheStored", true, {}, "NET", "192.168.0.50", 4.0 },
        TOpenCase { "UsedSwitchedOffIsReset", true, false, "USB", "", 3.0 }),
    [](const ::testing::TestParamInfo<TOpenCase>& AInfo) { return std::string(AInfo.param.FName); });

// Checks of the save, in their order ---------------------------------------------------------

struct TValidateCase
{
    const char* FName;
    // FEdit changes a ready NET printer; FMessage is the first message expected, or empty when the
    // save is accepted.
    std::function<void(TLabelPrinterSetRules&)> FEdit;
    const char* FMessage;  // empty: accepted
};

void PrintTo(const TValidateCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class LabelPrinterValidateCases : public LabelPrinterSetRulesTest, public ::testing::WithParamInterface<TValidateCase>
{
};

TEST_P(LabelPrinterValidateCases, RefusesWithTheFirstFailingCheck)
{
    auto rules = fnReadyRules(QStringLiteral("NET"));
    GetParam().FEdit(*rules);
    QString message;
    // True is expected exactly when no message is.
    EXPECT_EQ(rules->ValidateLabelPrinterSetting(message), QString::fromUtf8(GetParam().FMessage).isEmpty());
    EXPECT_EQ(message, QString::fromUtf8(GetParam().FMessage));
}

// Each row breaks one check; where a row breaks two, its message shows which check runs first.
INSTANTIATE_TEST_SUITE_P(Label, LabelPrinterValidateCases,
    ::testing::Values(TValidateCase { "Ready", [](TLabelPrinterSetRules&) {}, "" },
        TValidateCase { "SwitchedOffChecksNothing",
            [](TLabelPrinterSetRules& r) {
                // Switched off, even a zero paper width passes, so no check runs.
                r.ShowLabelPrinterSetting(false, false);
                r.SetNumber(lnPaperWidth, 0);
            },
            "" },
        TValidateCase { "SerialWithoutPort",
            [](TLabelPrinterSetRules& r) {
                r.SetPrintType(QStringLiteral("COM"));
                // Port and baud rate are both emptied and the port message comes back, so the port
                // is checked before the rate.
                r.SetComPort(QString());
                r.SetBaudRate(QString());
            },
            "\"라벨 프린터\"의 연결포트를 선택해 주세요." },
        TValidateCase { "SerialWithoutBaudRate",
            [](TLabelPrinterSetRules& r) {
                r.SetPrintType(QStringLiteral("COM"));
                r.SetBaudRate(QString());
            },
            "\"라벨 프린터\"의 연결속도를 선택해 주세요." },
        TValidateCase { "UsbWithoutDevice",
            [](TLabelPrinterSetRules& r) {
                r.SetPrintType(QStringLiteral("USB"));
                r.SetUSBPrint(QString());
            },
            "\"라벨 프린터\"의 프린터장치를 선택해 주세요." },
        TValidateCase { "AddressPartAbove255",
            [](TLabelPrinterSetRules& r) {
                // A part above 255 is refused, and the message quotes the joined address,
                // 192.168.0.300.
                r.SetNetIPParts({ QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("300") });
            },
            "\"라벨 프린터\" 의 IP 주소 (192.168.0.300)를 확인해 주세요." },
        TValidateCase { "AddressOfThreeParts",
            [](TLabelPrinterSetRules& r) {
                // An empty fourth part is refused as well and quoted with its trailing dot,
                // 192.168.0.
                r.SetNetIPParts({ QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QString() });
            },
            "\"라벨 프린터\" 의 IP 주소 (192.168.0.)를 확인해 주세요." },
        TValidateCase { "AddressEmpty", [](TLabelPrinterSetRules& r) { r.SetNetIPParts({}); },
            "\"라벨 프린터\" 의 IP 주소를 입력해 주세요." },
        TValidateCase { "PortZero", [](TLabelPrinterSetRules& r) { r.SetNetPortText(QStringLiteral("0")); },
            "\"라벨 프린터\" 의 연결포트를 입력해 주세요." },
        TValidateCase { "CutterWithoutInterval", [](TLabelPrinterSetRules& r) { r.SetAutoCut(true); },
            "\"라벨 프린터\"의 절단 간격(mm)을 입력해 주세요." },
        TValidateCase { "WidthZeroBeforeLengthZero",
            [](TLabelPrinterSetRules& r) {
                // Both width and length are zero, but only the width message comes back.
                r.SetNumber(lnPaperWidth, 0);
                r.SetNumber(lnPaperLength, 0);
            },
            "용지 설정의 너비(mm)를 입력해 주세요." },
        TValidateCase { "LengthZero", [](TLabelPrinterSetRules& r) { r.SetNumber(lnPaperLength, 0); },
            "용지 설정의 길이(mm)를 입력해 주세요." },
        TValidateCase { "ContinuousThenGapPaperHasNoGap",
            [](TLabelPrinterSetRules& r) {
                // Continuous paper zeroes the gap, and switching back to type 0 does not restore
                // it, so the gap check fails; continuous paper alone needs no gap.
                r.SetMediaType(1);
                r.SetMediaType(0);
            },
            "용지 설정의 절취선과 라벨 사이의 간격 (mm) 또는 라벨과 라벨 사이 간격(mm)을 입력해 주세요." },
        TValidateCase { "ContinuousPaperNeedsNoGap", [](TLabelPrinterSetRules& r) { r.SetMediaType(1); }, "" }),
    [](const ::testing::TestParamInfo<TValidateCase>& AInfo) { return std::string(AInfo.param.FName); });

TEST_F(LabelPrinterSetRulesTest, ContinuousPaperZeroesAndLocksOffsetAndGap)
{
    auto rules = fnReadyRules(QStringLiteral("NET"));
    // Continuous paper (type 1) forces offset and gap to 0 and disables them; type 2 enables the
    // gap again but keeps 0, so the 2.5 set before is not restored.
    rules->SetNumber(lnGapLength, 2.5);
    rules->SetMediaType(1);
    EXPECT_DOUBLE_EQ(rules->fnNumber(lnOffset), 0);
    EXPECT_DOUBLE_EQ(rules->fnNumber(lnGapLength), 0);
    EXPECT_FALSE(rules->fnNumberEnabled(lnOffset));
    EXPECT_FALSE(rules->fnNumberEnabled(lnGapLength));
    rules->SetMediaType(2);
    EXPECT_TRUE(rules->fnNumberEnabled(lnGapLength));
    EXPECT_DOUBLE_EQ(rules->fnNumber(lnGapLength), 0);
}

TEST_F(LabelPrinterSetRulesTest, AnEmptyOrNonNumericPortTextIs9100)
{
    auto rules = fnReadyRules(QStringLiteral("NET"));
    for (const QString& text : { QString(), QStringLiteral("abc") }) {
        // Setting 1 first makes each case a real change; an empty or non-numeric port text then
        // stores 9100.
        rules->SetNetPortText(QStringLiteral("1"));
        rules->SetNetPortText(text);
        EXPECT_EQ(rules->Setting().Net_Port, 9100) << text.toStdString();
    }
}

// The test label ------------------------------------------------------------------------

struct TConnectCase
{
    const char* FName;
    // A print type, serial port and baud rate, and the first library call expected for the test
    // label.
    const char* FPrintType;
    const char* FComPort;
    const char* FBaudRate;
    const char* FConnectCall;
};

void PrintTo(const TConnectCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class LabelPrinterConnectCases : public LabelPrinterSetRulesTest, public ::testing::WithParamInterface<TConnectCase>
{
};

TEST_P(LabelPrinterConnectCases, ConnectsTheWayTheKindSays)
{
    const TConnectCase& row = GetParam();
    auto rules = fnReadyRules(QLatin1String(row.FPrintType));
    rules->SetComPort(QLatin1String(row.FComPort));
    rules->SetBaudRate(QLatin1String(row.FBaudRate));
    // An empty string means the test label went out with no error.
    EXPECT_EQ(rules->fnTestPrint(), QString());
    ASSERT_FALSE(FLibrary->fnCalls().isEmpty());
    EXPECT_EQ(FLibrary->fnCalls().constFirst(), QLatin1String(row.FConnectCall));
    // Each test label opens a connection first and closes it last.
    EXPECT_EQ(FLibrary->fnCalls().constLast(), QStringLiteral("DisconnectPrinter"));
}

// A port name containing LPT anywhere opens a parallel connection; other COM names connect
// serially at the given rate, or at 9600 when the rate is not a number; USB connects by the text
// after the colon (A1B2); NET uses the stored address and port.
INSTANTIATE_TEST_SUITE_P(Label, LabelPrinterConnectCases,
    ::testing::Values(TConnectCase { "ParallelPort", "COM", "LPT1", "9600", "ConnectParallel LPT1" },
        TConnectCase { "LptInsideTheName", "COM", "USB-LPT2", "9600", "ConnectParallel USB-LPT2" },
        TConnectCase { "SerialAtTheRate", "COM", "COM3", "115200", "ConnectSerial COM3,115200,8,0,0" },
        TConnectCase { "BaudRateNoNumber", "COM", "COM3", "fast", "ConnectSerial COM3,9600,8,0,0" },
        TConnectCase { "UsbBySerialAfterColon", "USB", "", "", "ConnectUsbSN A1B2" },
        TConnectCase { "Network", "NET", "", "", "ConnectNet 192.168.0.50,9200" }),
    [](const ::testing::TestParamInfo<TConnectCase>& AInfo) { return std::string(AInfo.param.FName); });

TEST_F(LabelPrinterSetRulesTest, TheTestLabelPutsEachItemInItsPlace)
{
    auto rules = fnReadyRules(QStringLiteral("NET"));
    ASSERT_EQ(rules->fnTestPrint(), QString());
    // 203 dpi: 7.992 dots a millimetre; orientation 1, speed 5, width 50 mm.
    const QStringList expected {
        QStringLiteral("PrintVectorFont 0,0,K,16,24,0,1,0,0,0,L,0,09:30"),
        QStringLiteral("PrintVectorFont 0,23,K,25,38,0,1,1,0,0,L,0, Pokani "),
        QStringLiteral("PrintVectorFont 239,0,K,45,70,0,1,1,0,0,C,0,111"),
        QStringLiteral("PrintVectorFont 423,15,K,25,38,0,1,1,0,0,R,0, 2 "),
        QStringLiteral("PrintVectorFont 479,15,K,25,38,0,1,0,0,0,R,0,/ 3"),
        QStringLiteral("PrintVectorFont 0,81,K,39,44,0,1,0,0,0,L,0,테스트 메뉴명"),
    };
    const QStringList printed = FLibrary->fnCalls(QStringLiteral("PrintVectorFont"));
    // The six item lines come first, in the order given, then three option lines.
    ASSERT_EQ(printed.size(), expected.size() + 3);
    EXPECT_EQ(printed.mid(0, expected.size()), expected);
    const QStringList options = TLabelPrinterSetRules::fnTestLabelOptionLines();
    ASSERT_EQ(options.size(), 3);
    for (qsizetype line = 0; line < options.size(); ++line) {
        // Each option line fits 42 bytes once encoded as code page 949.
        EXPECT_LE(fnToCp949(options.at(line)).size(), 42) << line;
        const int32_t y = int32_t((16.7 + 4.5 * double(line)) * 7.992);
        EXPECT_EQ(printed.at(expected.size() + line),
            QStringLiteral("PrintVectorFont 0,%1,K,26,40,0,1,0,0,0,L,0,%2").arg(y).arg(options.at(line)));
    }
    EXPECT_EQ(options.constFirst(), QStringLiteral("테스트 옵션명1/테스트옵션명2/테스트옵션명3"));
    // The configuration is set once, and exactly one label is printed.
    EXPECT_EQ(FLibrary->fnCalls(QStringLiteral("SetConfigOfPrinter")),
        QStringList { QStringLiteral("SetConfigOfPrinter 5,20,1,0,0,1") });
    EXPECT_EQ(FLibrary->fnCalls(QStringLiteral("Prints")), QStringList { QStringLiteral("Prints 1,1") });
}

struct TFailureCase
{
    const char* FName;
    // The statuses the fake reports in turn, a call made to fail or none, and the message the test
    // label returns.
    QList<int32_t> FStatuses;
    const char* FFailingCall;  // empty: none
    const char* FMessage;
};

void PrintTo(const TFailureCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class LabelPrinterFailureCases : public LabelPrinterSetRulesTest, public ::testing::WithParamInterface<TFailureCase>
{
};

TEST_P(LabelPrinterFailureCases, AFailedTestIsReportedAndNothingIsPrinted)
{
    const TFailureCase& row = GetParam();
    FLibrary->FStatuses = row.FStatuses;
    // The fake fails the named call; rows without one fail through their statuses alone.
    if (*row.FFailingCall)
        FLibrary->FFailAt.insert(QLatin1String(row.FFailingCall), 1);
    auto rules = fnReadyRules(QStringLiteral("NET"));
    EXPECT_EQ(rules->fnTestPrint(), QString::fromUtf8(row.FMessage));
    // Where no call is made to fail, the status alone stops the label before Prints.
    EXPECT_TRUE(FLibrary->fnCalls(QStringLiteral("Prints")).isEmpty() || *row.FFailingCall);
    // A connection made is always closed again.
    EXPECT_EQ(FLibrary->fnCalls(QStringLiteral("DisconnectPrinter")).size(), row.FStatuses.isEmpty() ? 0 : 1);
}

// Statuses 7 and 73 give the general error; status 2 gives the cover message; when a call fails,
// the status read after it chooses the message, so a refused paper call followed by status 1
// reports the paper message.
INSTANTIATE_TEST_SUITE_P(Label, LabelPrinterFailureCases,
    ::testing::Values(TFailureCase { "Status7", { 7 }, "", "테스트 출력 중 오류가 발생했습니다." },
        TFailureCase { "Status73", { 73 }, "", "테스트 출력 중 오류가 발생했습니다." },
        TFailureCase { "CoverOpen", { 2 }, "", "덮개 열림" },
        TFailureCase { "PaperRefusedThenPaperOut", { 0, 1 }, "SetPaper", "용지없음" },
        TFailureCase { "TextRefusedWhileReady", { 0, 0 }, "PrintVectorFont", "테스트 출력 중 오류가 발생했습니다." },
        TFailureCase { "PrintRefusedThenCoverOpen", { 0, 2 }, "Prints", "덮개 열림" },
        TFailureCase { "NotConnected", {}, "ConnectNet", "선택한 정보로 라벨 프린터에 연결할 수 없습니다." }),
    [](const ::testing::TestParamInfo<TFailureCase>& AInfo) { return std::string(AInfo.param.FName); });

TEST_F(LabelPrinterSetRulesTest, TheTestButtonChecksThePageShownFirst)
{
    auto rules = fnRules(fnStoredNetPrinter(false));
    // A printer not in use is refused before anything else. After that, only the page shown is
    // checked, with shorter messages than the save checks: an empty address on the network page,
    // then the port once the type is COM. The library is never called.
    EXPECT_EQ(rules->fnTestPrint(), QStringLiteral("라벨 프린터 사용 설정시 출력 가능합니다."));
    rules->ShowLabelPrinterSetting(true, true);
    rules->SetNetIPParts({});
    EXPECT_EQ(rules->fnTestPrint(), QStringLiteral("IP 주소 (...)를 확인해 주세요."));
    rules->SetPrintType(QStringLiteral("COM"));
    EXPECT_EQ(rules->fnTestPrint(), QStringLiteral("연결포트를 선택해 주세요."));
    EXPECT_TRUE(FLibrary->fnCalls().isEmpty());
}

TEST_F(LabelPrinterSetRulesTest, OneTestLabelAtANetworkPrinterIsTheGoldenStream)
{
    // The stub listens on a local port; the stored printer points there, and the rules are built
    // without the fake, so the printer commands reach the stub.
    const TLabelPrinterStub printer;
    TLabelPrinterSetting stored = fnStoredNetPrinter(true);
    stored.Net_IP = QStringLiteral("127.0.0.1");
    stored.Net_Port = printer.fnPort();
    gGlobalList->SetLabelPrinter(stored);
    // The printers' own command language, no fake in between.
    TLabelPrinterSetRules rules;
    rules.ShowLabelPrinterSetting(true, false);
    ASSERT_EQ(rules.fnTestPrint(), QString());
    // Waits for the connection to close, so the whole stream is in before it is compared.
    ASSERT_TRUE(printer.fnWaitClosed());
    QFile golden(QStringLiteral(QX_SETTINGS_TEST_DATA_DIR "/label_test_stream.txt"));
    // With no golden on disk the received bytes are written and the test fails, so a new golden
    // never passes unseen.
    if (!golden.exists()) {
        // A new golden is written once, to be read over before it is kept.
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(printer.fnReceived());
        FAIL() << "golden written: " << golden.fileName().toStdString();
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(printer.fnReceived(), golden.readAll());
}

// The save ----------------------------------------------------------------------------

TEST_F(LabelPrinterSetRulesTest, SavingSwitchedOffWritesTheResetNode)
{
    auto rules = fnRules(fnStoredNetPrinter(true));
    // Switching off before the save turns the stored global off and writes the reset node.
    rules->ShowLabelPrinterSetting(false, false);
    rules->SaveLabelPrinterSetting();
    EXPECT_FALSE(gGlobalList->LabelPrinter().UsePrinter);
    QFile golden(QStringLiteral(QX_SETTINGS_TEST_DATA_DIR "/label_printer_off_saved.json"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray bytes = golden.readAll();
    // Both sides are re-serialised with an indent of 2, so the golden file's own formatting does
    // not matter.
    EXPECT_EQ(FScreen.fnFile("settings_printer.json")["Print"]["Printers"]["LabelPrinter"].dump(2),
        TJson::parse(bytes.cbegin(), bytes.cend()).dump(2));
}

TEST_F(LabelPrinterSetRulesTest, TheMakerRowIsStoredAsChosen)
{
    auto rules = fnReadyRules(QStringLiteral("USB"));
    // The chosen maker row is stored as the plain maker name, both in the global setting and in
    // the file.
    rules->SetVendorName(QLatin1String(cLabelVendorRow));
    rules->SaveLabelPrinterSetting();
    EXPECT_EQ(gGlobalList->LabelPrinter().VendorName, QStringLiteral("BIXLON"));
    EXPECT_EQ(FScreen.fnFile("settings_printer.json")["Print"]["Printers"]["LabelPrinter"]["VendorName"], "BIXLON");
}

TEST_F(LabelPrinterSetRulesTest, UsbDevicesAreListedByModelAndSerial)
{
    // Serials come separated by a caret; each becomes one entry of the model name, a colon and the
    // serial.
    FLibrary->FSerials = QStringLiteral("A1^B2");
    auto rules = fnReadyRules(QStringLiteral("USB"));
    EXPECT_EQ(rules->ReadUsbDevices(), (QStringList { QStringLiteral("SLP-TX400: A1"), QStringLiteral("SLP-TX400: B2") }));
}

} // namespace
