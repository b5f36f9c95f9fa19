#include <gtest/gtest.h>

#include <functional>

#include "Agent/Common/uLoadSettings.h"
#include "Agent/Common/uSettingsMigration.h"
#include "Platform/Codepage949.h"
#include "Platform/Registry.h"
#include "tests/Common/SettingsTestEnv.h"

namespace {

TLoadSettingsContext fnContext()
{
    TLoadSettingsContext context;
    context.FArguments = { QStringLiteral("QXAgent") };
    return context;
}

TJson fnSettings(const TSettingsTestEnv& env, const char* name = "settings.json")
{
    return TSettingsTestEnv::fnRoot(env.fnSettingsFile(QString::fromUtf8(name)));
}

const QString cIniStep = QStringLiteral(R"([UPDATE]
MIGRATION_YN=2
[WIDGET]
YN=0
X=300
[LOGIN]
AUTO=1
TYPE=1
ID=1234567890
PW=c2VhbGVk
[OPCENTER]
TEL=1600-0000
TM="평일 09:00~18:00"
[NETWORK]
TCP_KEEP_ALIVE_ENABLE=1
TCP_KEEP_ALIVE_TIME=60
[SCREEN]
X=100
[AUTORUN]
START=0
[Printer01]
UsePrinter=1
DeliCount_custom=2
PrintType=NET
Net_IP=10.0.0.9
[NOTICE]
OPEN=1
N100=0
N200=abc
[1234567890]
ORDER=0
ORDER_DELVAGENTCD=D01
[12345678901234]
ORDER=1
)");

TEST(SettingsMigrationTest, IniStepLayoutMovesIntoTheJsonFiles)
{
    TSettingsTestEnv env;
    TSettingsTestEnv::prWrite(env.fnIniDir() + QStringLiteral("/settings.ini"), fnToCp949(cIniStep));
    prLoadSettings(fnContext());

    const TJson root = fnSettings(env);
    EXPECT_EQ(root["Login"], TJson::parse(R"({"AutoLogin":true,"Type":1,"BusinessRegNo":"1234567890","AccessNo":"c2VhbGVk"})"));
    EXPECT_EQ(root["CustomerServiceCenter"]["OperationTime"], "평일 09:00~18:00");
    EXPECT_EQ(gTcpKeepAliveTime, 60000);
    EXPECT_FALSE(gWidgetOn);
    EXPECT_EQ(root["Auto"]["Auto-Run"], false);
    EXPECT_EQ(root["Auto"]["IsUseTaskScheduler"], false);
    EXPECT_EQ(root["Screen"]["X"], 100);
    EXPECT_EQ(root["Screen"]["gdiScaling"], false);
    EXPECT_EQ(root["Notice"]["PopUpNotice"], TJson::parse(R"({"N100":false,"N200":true})"));
    EXPECT_FALSE(root.contains("Cooking&DeliveryTime"));
    // Automatic acceptance lands under the login id, where the login reads it.
    EXPECT_EQ(root["Auto"]["AutomaticOrderReception"], TJson::parse(R"({
        "12345678900000": {"IsUse": false, "DeliveryAgencyCode": "D01"},
        "12345678901234": {"IsUse": true, "DeliveryAgencyCode": ""}})"));
    EXPECT_FALSE(root["Auto"].contains("1234567890"));

    const TJson printer = fnSettings(env, "settings_printer.json")["Print"]["Printers"]["Printer01"];
    EXPECT_EQ(printer["UsePrinter"], true);
    EXPECT_EQ(printer["DeliveryReceiptCount-Customer"], 2);
    EXPECT_EQ(printer["IPAddress"], "10.0.0.9");
    EXPECT_EQ(fnSettings(env, "qxwidget_settings.json")["Widget"]["X"], 300);

    EXPECT_FALSE(QFileInfo::exists(env.fnIniDir() + QStringLiteral("/settings.ini")));
    EXPECT_FALSE(QFileInfo::exists(env.fnIniDir()));
    EXPECT_TRUE(QFileInfo::exists(env.fnDocuments()));
}

TEST(SettingsMigrationTest, IniStepRemovesOnlyTheFileAndAnEmptyFolder)
{
    struct TCase
    {
        const char* FName;
        bool FInProgramFolder;
        bool FOtherFile;
        bool FFolderRemains;
    };
    for (const TCase& row : { TCase { "EmptyFolderGoes", false, false, false },
             TCase { "FolderWithOtherFilesStays", false, true, true },
             TCase { "ProgramFolderStays", true, false, true } }) {
        SCOPED_TRACE(row.FName);
        TSettingsTestEnv env;
        const QString folder = row.FInProgramFolder ? env.fnApp() : env.fnIniDir();
        gSettingsIniDir.prSet(folder);
        TSettingsTestEnv::prWrite(folder + QStringLiteral("/settings.ini"), "[UPDATE]\nMIGRATION_YN=2\n");
        if (row.FOtherFile)
            TSettingsTestEnv::prWrite(folder + QStringLiteral("/notes.txt"), "keep");
        prMigrateIniStep();
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/settings.ini")));
        EXPECT_EQ(QFileInfo::exists(folder), row.FFolderRemains);
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/notes.txt")), row.FOtherFile);
        EXPECT_EQ(fnSettings(env)["Update"]["MigrationStep"], 2);
    }
}

TEST(SettingsMigrationTest, LegacyIniOfTheTestChannelAndItsRegistryValues)
{
    TSettingsTestEnv env;
    gChannel.prSet(QStringLiteral("TST"));
    TSettingsTestEnv::prWrite(env.fnDocuments() + QStringLiteral("/QXAgent_tst/settings.ini"),
        "[WIDGET]\nX=120\nY=40\n[LOGIN]\nAUTO=1\nTYPE=1\nID=1234567890\nPW=c2VhbGVk\n"
        "[OPTION]\nCYCLETIME=15\nTABLING=0\n[COOK]\nCOOKTIME=50\n");
    const QString registry = fnRegistryFileName();
    const QString legacyKey = QStringLiteral("Software\\QXAgentTst");
    ASSERT_TRUE(fnRegistryWrite(registry, legacyKey, QStringLiteral("PCAgentGUID"), QStringLiteral("QXV123456789")));
    ASSERT_TRUE(fnRegistryWrite(registry, legacyKey, QStringLiteral("QXtoken_Auto"), QStringLiteral("1")));
    ASSERT_TRUE(fnRegistryWrite(registry, cRegistryKey, QStringLiteral("QXtoken"), QStringLiteral("kept")));
    prLoadSettings(fnContext());

    const TJson root = fnSettings(env);
    EXPECT_EQ(root["Login-Tst"]["BusinessRegNo"], "1234567890");
    EXPECT_TRUE(gAutoLogin);
    EXPECT_EQ(root["Sound"]["General"]["CycleTime"], 5);
    EXPECT_EQ(root["Sound"]["General"]["ShopMeal"], false);
    EXPECT_FALSE(root["Sound"].contains("Reservation"));
    EXPECT_FALSE(root["Widget"].contains("X"));
    EXPECT_EQ(fnSettings(env, "qxwidget_settings.json")["Widget"], TJson::parse(R"({"X":120,"Y":40})"));

    EXPECT_EQ(fnReadRegValue(QStringLiteral("PCAgentGUID"), QString()), QStringLiteral("QXV123456789"));
    EXPECT_EQ(fnReadRegValue(QStringLiteral("QXtoken_Auto"), QString()), QStringLiteral("1"));
    // An empty legacy value does not overwrite the program's own.
    EXPECT_EQ(fnReadRegValue(QStringLiteral("QXtoken"), QString()), QStringLiteral("kept"));
    EXPECT_EQ(gDeviceUUID.fnGet(), QStringLiteral("QXV123456789"));
}

TEST(SettingsMigrationTest, OldestPrinterFile)
{
    TSettingsTestEnv env;
    TSettingsTestEnv::prWrite(env.fnApp() + QStringLiteral("/pkpullConf.pkn"),
        fnToCp949(QStringLiteral("[AUTO]\nORDER=1\nAPPPRINT=0\n"
                              "[PRT1]\nPRT=2\nPRT_N=192.168.0.10\nPRT_NP=9101\nFONT=1\nORIGIN=0\n"
                              "DIV_DCC=2\nDIV_PCC=3\nDIVPSS=4\nDIV_TS=0\nCOM=영수증\n"
                              "[PRT2]\nPRT=0\nPRT_P=\n[PRT3]\nprt=1\nPRT_U=POS-80\n"
                              "[NOTICE]\nOPEN=1\nA1=1\nB2=0\nC3=x\n")));
    gLegacyAutoOrder = false;
    prMigrateLegacyPrinters();

    EXPECT_TRUE(gLegacyAutoOrder);
    const TJson root = fnSettings(env);
    EXPECT_EQ(root["Print"]["PrintReceipt-OrderReceptionApp"], false);
    EXPECT_EQ(root["Notice"]["PopUpNotice"], TJson::parse(R"({"A1":true,"B2":false,"C3":true})"));
    const TJson printers = root["Print"]["Printers"];
    EXPECT_EQ(printers["Printer00"], TJson::parse(R"({
        "PrinterName": "프린터1", "PrintLarge": true, "PlaceOrigin": false, "UsePrinter": true,
        "DeliveryReceiptYN-Customer": true, "DeliveryReceiptYN-Shop": true,
        "PackagingReceiptYN-Customer": true, "PackagingReceiptYN-Shop": true,
        "ShopMealReceiptYN-Customer": true, "ShopMealReceiptYN-Shop": false,
        "DeliveryReceiptCount-Customer": 2, "DeliveryReceiptCount-Shop": 1,
        "PackagingReceiptCount-Customer": 3, "PackagingReceiptCount-Shop": 4,
        "ShopMealReceiptCount-Customer": 1, "ShopMealReceiptCount-Shop": 1,
        "PrinterType": "NET", "ComPort": "", "BaudRate": "9600", "DeviceName": "",
        "IPAddress": "192.168.0.10", "Port": 9101, "LineFeed": 0, "PrinterForm": "기본양식",
        "GenericPrinterYN": false})"));
    EXPECT_EQ(printers["Printer01"]["UsePrinter"], false);
    EXPECT_EQ(printers["Printer02"]["PrinterType"], "USB");
    EXPECT_EQ(printers["Printer02"]["DeviceName"], "POS-80");
    EXPECT_EQ(printers["Printer04"]["UsePrinter"], false);

    const QList<TPrinterSetting> printerSlots = gGlobalList->PrinterList();
    ASSERT_EQ(printerSlots.size(), 5);
    EXPECT_EQ(printerSlots[0].PForm, QStringLiteral("영수증"));
    EXPECT_EQ(printerSlots[0].PackCount_custom, 3);
    EXPECT_EQ(printerSlots[1].PForm, QStringLiteral("기본양식"));
}

// A MIGRATION_YN of 0 or 1 takes the old road even with newer sections.
TEST(SettingsMigrationTest, LowMigrationStepTakesTheOldRoad)
{
    TSettingsTestEnv env;
    TSettingsTestEnv::prWrite(env.fnIniDir() + QStringLiteral("/settings.ini"),
        "[UPDATE]\nMIGRATION_YN=1\n[NETWORK]\nHTTP_READ_TIMEOUT=90\n[COOK]\nCOOKTIME=45\n");
    prLoadSettings(fnContext());
    EXPECT_EQ(fnSettings(env)["Network"]["HttpReadTimeOut"], 30);
    EXPECT_TRUE(QFileInfo::exists(env.fnIniDir() + QStringLiteral("/settings.ini")));
}

} // namespace
