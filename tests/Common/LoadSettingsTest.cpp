/*
 * Tests prLoadSettings, the start-up step that reads the JSON settings files, applies correction
 * rules, fills the settings globals and gGlobalList, and writes the files back. Each test makes a
 * TSettingsTestEnv, optionally seeds one file with prWrite, calls prLoadSettings with a context
 * whose arguments hold only the program name, and then compares the globals and the rewritten
 * files. Stored files wrap every section in one top-level object, but fnRoot's result is indexed
 * directly by section names such as Sound or Print. The last tests cover prReadRunMode's parsing
 * of program arguments and fnLoginNodeName's choice of login section by channel.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Agent/Common/uLoadSettings.h"
#include "Agent/Common/uSettingKeys.h"
#include "tests/Common/SettingsTestEnv.h"

namespace {

// Folder given at build time through QX_TEST_DATA_DIR. It holds the reference copies of the
// default files.
const QString cDataDir = QStringLiteral(QX_TEST_DATA_DIR);

// Only the program name is passed, so no run-mode word is present for the loader to read.
TLoadSettingsContext fnContext()
{
    TLoadSettingsContext context;
    context.FArguments = { QStringLiteral("QXAgent") };
    return context;
}

TEST(LoadSettingsTest, FirstStartWritesTheDefaultFiles)
{
    TSettingsTestEnv env;
    bool fontsAsked = false;
    TLoadSettingsContext context = fnContext();
    // The font loader is replaced so the test can see it was asked. Its true result is expected to
    // show up in gBuiltInFontLoaded.
    context.FLoadBuiltInFonts = [&] {
        fontsAsked = true;
        return true;
    };
    prLoadSettings(context);

    for (const char* name :
        { "settings.json", "settings_printer.json", "settings_receipt_form.json", "qxwidget_settings.json" }) {
        SCOPED_TRACE(name);
        // Files are compared as parsed JSON, so formatting differences do not count. The null
        // check stops the comparison if the reference root came back null.
        const TJson expected = TSettingsTestEnv::fnRoot(cDataDir + u'/' + QString::fromUtf8(name));
        ASSERT_FALSE(expected.is_null());
        EXPECT_EQ(TSettingsTestEnv::fnRoot(env.fnSettingsFile(QString::fromUtf8(name))), expected);
    }
    // The saved access number lives there: only the owner may read it.
    EXPECT_EQ(QFileInfo(env.fnSettingsFile(QStringLiteral("settings.json"))).permissions()
            & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
        QFileDevice::Permissions());
    EXPECT_TRUE(fontsAsked);
    EXPECT_TRUE(gBuiltInFontLoaded);
    // Defaults of a first start: a read timeout of 30000, an incoming heartbeat of 350000,
    // keep-alive off (0) and a sound cycle time of 3.
    EXPECT_EQ(gHttpReadTimeout, 30000);
    EXPECT_EQ(gStompHeartBeatIncoming, 350000);
    EXPECT_EQ(gTcpKeepAliveTime, 0);
    EXPECT_EQ(gSoundOption.fnGet().CycleTime, 3);
    const QList<TPrinterSetting> printers = gGlobalList->PrinterList();
    // Five printer slots are created; the fifth is named 프린터5 and is not in use.
    ASSERT_EQ(printers.size(), 5);
    EXPECT_EQ(printers[4].PrinterName, QStringLiteral("프린터5"));
    EXPECT_FALSE(printers[4].UsePrinter);
    EXPECT_EQ(gGlobalList->LabelPrinter().LabelPaper.VerticalMargin, 4.0);
    EXPECT_EQ(gGlobalList->PackagingExchangeForm().MenuNm().ContentType, 1);
}

TEST(LoadSettingsTest, AStartThatChangesNothingRewritesNoFile)
{
    TSettingsTestEnv env;
    prLoadSettings(fnContext());
    const QStringList names { QStringLiteral("settings.json"), QStringLiteral("settings_backup.json"),
        QStringLiteral("settings_printer.json"), QStringLiteral("settings_printer_backup.json"),
        QStringLiteral("settings_receipt_form.json"), QStringLiteral("settings_receipt_form_backup.json"),
        QStringLiteral("qxwidget_settings.json") };
    // Collects the inode of each of the seven files, backups included, in a fixed order so two
    // snapshots can be compared element by element.
    const auto fnInodes = [&] {
        QList<uint64_t> inodes;
        for (const QString& name : names)
            inodes.append(fnFileInode(env.fnSettingsFile(name)));
        return inodes;
    };
    const QList<uint64_t> before = fnInodes();
    // settings.json must have a real inode after the first start before an unchanged inode means
    // anything.
    ASSERT_NE(before.first(), 0u);

    // Clears the loaded settings objects so the second prLoadSettings reads the files again, as a
    // fresh start would.
    gSettings.reset();
    gPrinterSettings.reset();
    gReceiptFormSettings.reset();
    // The clock is moved to a later time for the second start, so a write that depends on time
    // would show up as a changed inode.
    const TFakeClock nextDay(QDateTime(QDate(2026, 3, 3), QTime(9, 0, 0)));
    prLoadSettings(fnContext());
    EXPECT_EQ(fnInodes(), before);
}

// One stored file before the start, and what the start makes of it.
struct TRuleCase
{
    // Test-name suffix shown by SCOPED_TRACE.
    const char* FName;
    // Channel set through gChannel before loading. It decides, for example, which login section is
    // read.
    const char* FChannel;
    // Name of the file inside the test environment that receives FContent before the start.
    const char* FFile;
    QByteArray FContent;
    // Gets the environment so it can read the files back as the loader rewrote them.
    std::function<void(const TSettingsTestEnv&)> FCheck;
};

TJson fnSettingsRoot(const TSettingsTestEnv& env, const char* name = "settings.json")
{
    return TSettingsTestEnv::fnRoot(env.fnSettingsFile(QString::fromUtf8(name)));
}

// Returns keys in iteration order; the key-order checks rely on TJson keeping the stored order.
std::vector<std::string> fnKeys(const TJson& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

// Each row checks one rule in memory, in the rewritten file, or both. Examples: CycleTime 15
// becomes 5 while 12 stays, a PrintWaitngTime of 2 reads as 2000, and keep-alive times read as
// milliseconds (60 becomes 60000) while the file keeps the seconds. When keep-alive is off, both
// times become 0 in memory and in the file.
TEST(LoadSettingsTest, RulesAppliedWhileReading)
{
    const std::vector<TRuleCase> cases {
        { "CycleTime15BecomesFive", "PRD", "settings.json", R"({"pokaniPCA":{"Sound":{"General":{"CycleTime":15}}}})",
            [](const TSettingsTestEnv& env) {
                EXPECT_EQ(gSoundOption.fnGet().CycleTime, 5);
                EXPECT_EQ(fnSettingsRoot(env)["Sound"]["General"]["CycleTime"], 5);
            } },
        { "PortDevicesAreRead", "PRD", "settings.json",
            R"({"pokaniPCA":{"Print":{"PortDevices":{"COM3":"/dev/ttyUSB0","LPT1":7}}}})",
            [](const TSettingsTestEnv&) {
                // The entry whose value is a number (LPT1:7) is dropped; only string values are
                // kept.
                EXPECT_EQ(gPortDevices.fnGet(),
                    (QMap<QString, QString> { { QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0") } }));
            } },
        { "PortDevicesAreNeverAdded", "PRD", "settings.json", R"({"pokaniPCA":{"Print":{"PrintWaitngTime":2}}})",
            [](const TSettingsTestEnv& env) {
                EXPECT_TRUE(gPortDevices.fnGet().isEmpty());
                EXPECT_FALSE(fnSettingsRoot(env)["Print"].contains("PortDevices"));
                EXPECT_EQ(gPrintWaitingTime, 2000);
            } },
        { "ScannerBackendAndPortsAreRead", "PRD", "settings.json",
            R"({"pokaniPCA":{"Scanner":{"Backend":" Serial ","SerialBaud":0,)"
            R"("SerialPorts":["/dev/ttyACM0",7," "],"KeyboardDevices":"/dev/input/event3"}}})",
            [](const TSettingsTestEnv&) {
                // The backend is trimmed and lowercased, a baud of 0 reads as 9600, the number and
                // blank port entries are dropped, and KeyboardDevices given as a single string
                // reads as empty.
                EXPECT_EQ(gScannerBackend.fnGet(), QStringLiteral("serial"));
                EXPECT_EQ(gScannerSerialBaud, 9600);
                EXPECT_EQ(gScannerSerialPorts.fnGet(), QStringList { QStringLiteral("/dev/ttyACM0") });
                EXPECT_TRUE(gScannerKeyboardDevices.fnGet().isEmpty());
            } },
        { "ScannerBackendIsAddedAsAuto", "PRD", "settings.json", R"({"pokaniPCA":{}})",
            [](const TSettingsTestEnv& env) {
                EXPECT_EQ(gScannerBackend.fnGet(), QStringLiteral("auto"));
                // A missing Backend is added to the file as "auto", but SerialPorts is not added.
                EXPECT_EQ(fnSettingsRoot(env)["Scanner"]["Backend"], "auto");
                EXPECT_FALSE(fnSettingsRoot(env)["Scanner"].contains("SerialPorts"));
            } },
        { "CycleTime12Stays", "PRD", "settings.json", R"({"pokaniPCA":{"Sound":{"General":{"CycleTime":12}}}})",
            [](const TSettingsTestEnv& env) {
                EXPECT_EQ(gSoundOption.fnGet().CycleTime, 12);
                EXPECT_EQ(fnSettingsRoot(env)["Sound"]["General"]["CycleTime"], 12);
            } },
        { "KeepAliveOffClearsBothKeys", "PRD", "settings.json",
            R"({"pokaniPCA":{"Network":{"TCPKeepAliveEnable":false,"TCPKeepAliveTime":60,"TCPKeepAliveInterval":5}}})",
            [](const TSettingsTestEnv& env) {
                EXPECT_EQ(gTcpKeepAliveTime, 0);
                EXPECT_EQ(gTcpKeepAliveInterval, 0);
                const TJson network = fnSettingsRoot(env)["Network"];
                EXPECT_EQ(network["TCPKeepAliveTime"], 0);
                EXPECT_EQ(network["TCPKeepAliveInterval"], 0);
            } },
        { "KeepAliveOnConvertsSeconds", "PRD", "settings.json",
            R"({"pokaniPCA":{"Network":{"TCPKeepAliveEnable":true,"TCPKeepAliveTime":60,"TCPKeepAliveInterval":5}}})",
            [](const TSettingsTestEnv& env) {
                EXPECT_EQ(gTcpKeepAliveTime, 60000);
                EXPECT_EQ(gTcpKeepAliveInterval, 5000);
                EXPECT_EQ(fnSettingsRoot(env)["Network"]["TCPKeepAliveTime"], 60);
            } },
        { "KeepAliveOnWithoutTimesIsAddedAsZero", "PRD", "settings.json",
            R"({"pokaniPCA":{"Network":{"TCPKeepAliveEnable":true}}})",
            [](const TSettingsTestEnv& env) {
                EXPECT_EQ(gTcpKeepAliveTime, 0);
                EXPECT_EQ(gTcpKeepAliveInterval, 0);
                EXPECT_EQ(fnSettingsRoot(env)["Network"]["TCPKeepAliveTime"], 0);
            } },
        { "KeepAliveTimesThatAreNoNumberReadTheirDefaults", "PRD", "settings.json",
            R"({"pokaniPCA":{"Network":{"TCPKeepAliveEnable":true,"TCPKeepAliveTime":"x","TCPKeepAliveInterval":"y"}}})",
            [](const TSettingsTestEnv& env) {
                // Keep-alive times that are not numbers read as 120000 and 10000 in memory, while
                // the file keeps the stored "x" unchanged.
                EXPECT_EQ(gTcpKeepAliveTime, 120000);
                EXPECT_EQ(gTcpKeepAliveInterval, 10000);
                EXPECT_EQ(fnSettingsRoot(env)["Network"]["TCPKeepAliveTime"], "x");
            } },
        { "AutoLoginWithoutAccessNumberIsCleared", "PRD", "settings.json",
            R"({"pokaniPCA":{"Login":{"AutoLogin":true,"Type":1,"BusinessRegNo":"1234567890","AccessNo":""}}})",
            [](const TSettingsTestEnv& env) {
                // AutoLogin with an empty AccessNo resets the whole login section, in memory and
                // in the file, to off, type 0 and empty numbers.
                EXPECT_FALSE(gAutoLogin);
                EXPECT_EQ(gLoginType, 0);
                EXPECT_TRUE(gLoginBizRegNo.fnGet().isEmpty());
                const TJson login = fnSettingsRoot(env)["Login"];
                EXPECT_EQ(login, TJson::parse(R"({"AutoLogin":false,"Type":0,"BusinessRegNo":"","AccessNo":""})"));
            } },
        { "TestChannelReadsItsOwnLoginNode", "TST", "settings.json",
            R"({"pokaniPCA":{"Login-Tst":{"AutoLogin":true,"Type":2,"BusinessRegNo":"1234567890","AccessNo":"c2VhbGVk"}}})",
            [](const TSettingsTestEnv& env) {
                EXPECT_TRUE(gAutoLogin);
                EXPECT_EQ(gLoginType, 2);
                EXPECT_EQ(gLoginAccessNo.fnGet(), QStringLiteral("c2VhbGVk"));
                // On TST the login data comes from Login-Tst, and no plain Login section is
                // written.
                EXPECT_FALSE(fnSettingsRoot(env).contains("Login"));
            } },
        { "DiscountDetailsLosesBoldKeepsVisible", "PRD", "settings_receipt_form.json",
            R"({"pokaniPCA":{"OutputFormat":{"DeliveryReceiptForm-Customer":{"DiscountDetails":
                {"ContentType":2,"LetterSize":1,"Magnification":true,"Bold":true,"Visible":false}}}}})",
            [](const TSettingsTestEnv& env) {
                const TJson discount = fnSettingsRoot(env, "settings_receipt_form.json")["OutputFormat"]
                                                                             ["DeliveryReceiptForm-Customer"]["DiscountDetails"];
                // Every field of DiscountDetails is cleared except Visible, which keeps its stored
                // false. In memory the item equals a default TLineFormat.
                EXPECT_EQ(discount, TJson::parse(
                                        R"({"ContentType":0,"LetterSize":0,"Magnification":false,"Bold":false,"Visible":false})"));
                EXPECT_EQ(gGlobalList->DeliveryCustForm().DCDetails(), TLineFormat());
            } },
        { "FormKeysOfAFreshFormAndOfAStoredOne", "PRD", "settings_receipt_form.json",
            R"({"pokaniPCA":{"OutputFormat":{"Packaging-ExchangeVoucherForm":{"OutputUnit":2,"TcktNo":
                {"ContentType":0,"LetterSize":17,"Magnification":false,"Bold":true,"Visible":true}}}}})",
            [](const TSettingsTestEnv& env) {
                const TJson forms = fnSettingsRoot(env, "settings_receipt_form.json")["OutputFormat"];
                const std::vector<std::string> items { "TcktNo", "MemberOrderCnt", "DelvAddr", "OrdConadrNo",
                    "ReqPntCont", "MenuGrpNm", "MenuNm", "DiscountDetails", "PatstoCooCont" };
                std::vector<std::string> fresh = items;
                fresh.push_back("OutputUnit");
                // A form written fresh lists the items and then OutputUnit last.
                EXPECT_EQ(fnKeys(forms["DeliveryReceiptForm-Customer"]), fresh);
                // A stored file keeps its order; missing items are appended.
                std::vector<std::string> stored = items;
                stored.insert(stored.begin(), "OutputUnit");
                EXPECT_EQ(fnKeys(forms["Packaging-ExchangeVoucherForm"]), stored);
                // The stored OutputUnit 2 reads as puMenu, and the stored LetterSize 17 is kept.
                EXPECT_EQ(gGlobalList->PackagingExchangeForm().PrintOutUnit(), puMenu);
                EXPECT_EQ(gGlobalList->PackagingExchangeForm().TcktNo().LetterSize, 17);
            } },
        { "MissingDeliveryExchangeSwitchIsOff", "PRD", "settings_printer.json",
            R"({"pokaniPCA":{"Print":{"Printers":{"Printer00":{"UsePrinter":true}}}}})",
            [](const TSettingsTestEnv&) {
                const TPrinterSetting slot = gGlobalList->PrinterList().at(0);
                EXPECT_TRUE(slot.UsePrinter);
                // A slot without DeliveryReceiptYN-Exchange reads the switch as off.
                EXPECT_FALSE(slot.DeliCheck_Exchange);
            } },
        { "StoredDeliveryExchangeSwitchIsIgnored", "PRD", "settings_printer.json",
            R"({"pokaniPCA":{"Print":{"Printers":{"Printer00":
                {"DeliveryReceiptYN-Exchange":true,"DeliveryReceiptCount-Exchange":3,"PackagingReceiptYN-Exchange":true}}}}})",
            [](const TSettingsTestEnv&) {
                const TPrinterSetting slot = gGlobalList->PrinterList().at(0);
                EXPECT_FALSE(slot.DeliCheck_Exchange);
                // The stored delivery exchange switch and count of 3 are ignored (off and 1), but
                // PackagingReceiptYN-Exchange is honoured.
                EXPECT_EQ(slot.DeliCount_Exchange, 1);
                EXPECT_TRUE(slot.PackCheck_Exchange);
            } },
    };
    for (const TRuleCase& row : cases) {
        SCOPED_TRACE(row.FName);
        // Each row gets its own environment, so files from one row never reach the next.
        TSettingsTestEnv env;
        // The channel is set before loading because the loader reads it.
        gChannel.prSet(QString::fromUtf8(row.FChannel));
        TSettingsTestEnv::prWrite(env.fnSettingsFile(QString::fromUtf8(row.FFile)), row.FContent);
        prLoadSettings(fnContext());
        row.FCheck(env);
    }
}

// The slots of a settings.json from before the printer file existed move
// into the printer file, and the slots in use shape the format defaults.
TEST(LoadSettingsTest, OldPrinterSlotsMoveToThePrinterFile)
{
    TSettingsTestEnv env;
    TSettingsTestEnv::prWrite(env.fnSettingsFile(QStringLiteral("settings.json")),
        R"({"pokaniPCA":{"Print":{"Printers":{
            "Printer00":{"UsePrinter":true,"PrintLarge":false,"PrinterForm":"1","PrinterType":"NET","IPAddress":"10.0.0.7","LineFeed":3},
            "Printer01":{"UsePrinter":false,"PlaceOrigin":false,"PrinterForm":"기본양식"},
            "MealTicketPrinter":{"PrintBarcode":true,"PrinterForm":"A4"}}}}})");
    prLoadSettings(fnContext());

    const TJson oldSlots = fnSettingsRoot(env)["Print"]["Printers"];
    // The old slots stay in settings.json: form "1" is kept, any other form ("기본양식", "A4") becomes
    // "0", and LineFeed is reset to 0.
    EXPECT_EQ(oldSlots["Printer00"]["PrinterForm"], "1");
    EXPECT_EQ(oldSlots["Printer00"]["LineFeed"], 0);
    EXPECT_EQ(oldSlots["Printer01"]["PrinterForm"], "0");
    EXPECT_EQ(oldSlots["MealTicketPrinter"]["PrinterForm"], "0");
    // The printer file receives the slot contents, and the meal-ticket slot gains a name it did
    // not have.
    const TJson moved = fnSettingsRoot(env, "settings_printer.json")["Print"]["Printers"];
    EXPECT_EQ(moved["Printer00"]["IPAddress"], "10.0.0.7");
    EXPECT_EQ(moved["Printer00"]["UsePrinter"], true);
    EXPECT_EQ(moved["MealTicketPrinter"]["PrinterName"], "식권 출력 프린터");
    EXPECT_EQ(moved["MealTicketPrinter"]["PrintBarcode"], true);
    // PlaceOrigin of the meal-ticket printer is on although its slot never stored it. The false
    // stored in Printer01 does not carry over.
    EXPECT_TRUE(gGlobalList->MealTicketPrinter().PlaceOrigin);

    // Large letters off and form 1 from the slot in use; the unused slot's
    // place-of-origin switch does not count.
    const TPrintOutFormat customer = gGlobalList->DeliveryCustForm();
    EXPECT_EQ(customer.TcktNo().LetterSize, 0);
    EXPECT_TRUE(customer.MenuGrpNm().Visible);
    EXPECT_FALSE(customer.MenuNm().Bold);
    EXPECT_TRUE(customer.PatstoCooCont().Visible);
    // The kitchen form hides MenuGrpNm, unlike the customer form above.
    EXPECT_FALSE(gGlobalList->DeliveryKitchenForm().MenuGrpNm().Visible);
}

TEST(LoadSettingsTest, RunModeWordIsExact)
{
    struct TCase
    {
        const char* FName;
        QStringList FArguments;
        bool FRelogin;
        bool FRerun;
        bool FAutoLogout;
    };
    // The word counts only as the third argument and only as an exact uppercase match. Lowercase,
    // a trailing blank, another position or a missing third argument all leave every flag off.
    const std::vector<TCase> cases {
        { "Rerun", { "QXAgent", "0", "RERUN", "x" }, false, true, false },
        { "Relogin", { "QXAgent", "0", "RELOGIN" }, true, false, false },
        { "AutoLogout", { "QXAgent", "0", "AUTOLOGOUT" }, false, false, true },
        { "LowerCase", { "QXAgent", "0", "rerun" }, false, false, false },
        { "TrailingBlank", { "QXAgent", "0", "RERUN " }, false, false, false },
        { "ThirdArgumentOnly", { "QXAgent", "0", "x", "RERUN" }, false, false, false },
        { "FirstArgumentOnly", { "QXAgent", "RERUN" }, false, false, false },
        { "ProgramOnly", { "QXAgent", "0" }, false, false, false },
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        // All flags are cleared before each row so a flag left by the previous row cannot pass the
        // check.
        gRunModeRelogin = false;
        gRunModeRerun = false;
        gRunModeAutoLogout = false;
        prReadRunMode(row.FArguments);
        EXPECT_EQ(gRunModeRelogin, row.FRelogin);
        EXPECT_EQ(gRunModeRerun, row.FRerun);
        EXPECT_EQ(gRunModeAutoLogout, row.FAutoLogout);
    }
    // Leaves gRunModeRerun off for later tests; the other two flags are already off after the last
    // row.
    gRunModeRerun = false;
}

TEST(LoadSettingsTest, LoginNodeFollowsTheChannel)
{
    // Only exact uppercase TST and DEV get their own section; lowercase tst and PRD both use
    // Login.
    EXPECT_EQ(fnLoginNodeName(QStringLiteral("TST")), QStringLiteral("Login-Tst"));
    EXPECT_EQ(fnLoginNodeName(QStringLiteral("DEV")), QStringLiteral("Login-Dev"));
    EXPECT_EQ(fnLoginNodeName(QStringLiteral("tst")), QStringLiteral("Login"));
    EXPECT_EQ(fnLoginNodeName(QStringLiteral("PRD")), QStringLiteral("Login"));
}

} // namespace
