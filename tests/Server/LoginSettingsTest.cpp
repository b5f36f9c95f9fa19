/*
 * Tests for what happens to settings when a business logs in: device-wide modes move under the
 * business's own node, and the shop-meal receipt and printer settings are migrated once. Each test
 * builds fresh global settings objects in a test directory and sets the channel and business
 * number. It runs prLoadBusinessModes or prMigrateShopMealForms and then checks both the in-memory
 * globals and the JSON files reread from disk. A second run in the same test proves the step is
 * not repeated.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Server/uLoginSettings.h"
#include "tests/support/TestSupport.h"

namespace {

// Fresh settings files of the business "12345678900000" on channel "DEV".
class LoginSettingsTest : public ::testing::Test
{
protected:
    // Replaces every global settings object with one backed by a file in FDir, so no test sees
    // another's values; the channel and business number here give the business node
    // System/DEV/12345678900000.
    void SetUp() override
    {
        gGlobalList = std::make_unique<TGlobalList>();
        gSettings = std::make_unique<TJSONSetting>(FDir.fnFile(QStringLiteral("settings.json")));
        gPrinterSettings = std::make_unique<TJSONSetting>(FDir.fnFile(QStringLiteral("settings_printer.json")));
        gReceiptFormSettings = std::make_unique<TJSONSetting>(FDir.fnFile(QStringLiteral("settings_receipt_form.json")));
        gChannel.prSet(QStringLiteral("DEV"));
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        gApplicationMode = amPCA;
        gShopMealSpclStoYN = true;
    }
    // Drops the globals and clears the shop-meal flag so later tests begin without this test's
    // objects or shop type.
    void TearDown() override
    {
        gSettings.reset();
        gPrinterSettings.reset();
        gReceiptFormSettings.reset();
        gGlobalList.reset();
        gShopMealSpclStoYN = false;
    }

    // fnFile gives the path of each settings file inside this directory.
    TTestDir FDir;
};

} // namespace

TEST_F(LoginSettingsTest, DeviceWideModesMoveToTheBusinessOnce)
{
    // Writes the mode at System level, where the device-wide value lives before migration.
    const TJSONNode system = gSettings->AddChildNode(gSettings->rootJSON(), QStringLiteral("System"));
    gSettings->AddKeyValue(system, QStringLiteral("Application-Mode"), int32_t(2));
    gApplicationMode = amPCAPlusMTC;
    gGlobalList->SetMealTicketScanMode(mtsESG);
    // The test expects both keys to leave System and be copied under the business node, keeping
    // the globals set just above.
    prLoadBusinessModes();
    EXPECT_FALSE(gSettings->ValueExists(system, QStringLiteral("Application-Mode")));
    EXPECT_FALSE(gSettings->ValueExists(system, QStringLiteral("MealTicketScan-Mode")));
    // Reaches the business node by channel and business number, the same path SetUp implies.
    const TJSONNode business = gSettings->AddChildNode(gSettings->rootJSON(), QStringLiteral("System"), QStringLiteral("DEV"),
                                                       QStringLiteral("12345678900000"));
    EXPECT_EQ(gSettings->ReadInteger(business, QStringLiteral("Application-Mode"), 0), 2);
    // mtsESG set on the global list is expected to be stored as 1.
    EXPECT_EQ(gSettings->ReadInteger(business, QStringLiteral("MealTicketScan-Mode"), 0), 1);
    EXPECT_EQ(gApplicationMode.load(), amPCAPlusMTC);
    EXPECT_EQ(gGlobalList->MealTicketScanMode(), mtsESG);

    // Another business on the same device starts from the defaults.
    gBizRegNo.prSet(QStringLiteral("99999999990000"));
    // The System keys are gone, so a second business has nothing to inherit and falls back to
    // amPCA and mtsUSE.
    prLoadBusinessModes();
    EXPECT_EQ(gApplicationMode.load(), amPCA);
    EXPECT_EQ(gGlobalList->MealTicketScanMode(), mtsUSE);
}

TEST_F(LoginSettingsTest, ShopMealMigrationRunsOnceAndMovesUsedShopSlipsToFinish)
{
    // Slot 0 uses the printer with default RevCheck_shop, slot 1 is unused, and slot 2 is used
    // with RevCheck_shop off, so only slot 0 qualifies for ptFinish.
    QList<TPrinterSetting> slots(3);
    slots[0].UsePrinter = true;
    slots[1].UsePrinter = false;
    slots[2].UsePrinter = true;
    slots[2].RevCheck_shop = false;
    gGlobalList->SetPrinterList(slots);
    prMigrateShopMealForms();
    EXPECT_EQ(gGlobalList->ShopMealShopForm().TcktNo().LetterSize, 17);
    const QList<TPrinterSetting> migrated = gGlobalList->PrinterList();
    EXPECT_EQ(migrated[0].ShopMealOutputTime, ptFinish);
    EXPECT_EQ(migrated[1].ShopMealOutputTime, ptAccept);
    EXPECT_EQ(migrated[2].ShopMealOutputTime, ptAccept);
    // Rereads the printer file from disk so the check proves the result was saved, not only held
    // in memory.
    TJSONSetting printer(FDir.fnFile(QStringLiteral("settings_printer.json")));
    const TJSONNode slot0 = printer.AddChildNode(printer.rootJSON(), QStringLiteral("Print"), QStringLiteral("Printers"),
                                                 QStringLiteral("Printer00"));
    EXPECT_EQ(printer.ReadInteger(slot0, QStringLiteral("ShopMealOutputTime"), 0), int32_t(ptFinish));

    // The second login changes nothing back.
    gGlobalList->SetPrinterList(slots);
    prMigrateShopMealForms();
    EXPECT_EQ(gGlobalList->ShopMealShopForm().TcktNo().LetterSize, 17);
    EXPECT_EQ(gGlobalList->PrinterList()[0].ShopMealOutputTime, ptAccept);
    TJSONSetting receipt(FDir.fnFile(QStringLiteral("settings_receipt_form.json")));
    const TJSONNode ticketNumber = receipt.AddChildNode(receipt.rootJSON(), QStringLiteral("OutputFormat"),
                                                        QStringLiteral("ShopMealReceiptForm-Shop"), QStringLiteral("TcktNo"));
    // The letter size of 17 must also be persisted in the receipt-form file.
    EXPECT_EQ(receipt.ReadInteger(ticketNumber, QStringLiteral("LetterSize"), 0), 17);
}

TEST_F(LoginSettingsTest, OtherShopsKeepTheirSizeAndRecordStepZeroWithTheNextSave)
{
    // Outside the special store, the form must stay as it was.
    gShopMealSpclStoYN = false;
    const TPrintOutFormat before = gGlobalList->ShopMealShopForm();
    prMigrateShopMealForms();
    EXPECT_EQ(gGlobalList->ShopMealShopForm(), before);
    // Nothing is written to disk during migration in this case.
    EXPECT_FALSE(QFileInfo::exists(FDir.fnFile(QStringLiteral("settings_receipt_form.json"))));
    ASSERT_TRUE(gReceiptFormSettings->SaveToFile());
    TJSONSetting receipt(FDir.fnFile(QStringLiteral("settings_receipt_form.json")));
    EXPECT_TRUE(receipt.ValueExists(receipt.rootJSON(), QStringLiteral("MigrationStep")));
    // The step is recorded as 0 only when the settings are saved next, and no OutputFormat section
    // is created.
    EXPECT_EQ(receipt.ReadInteger(receipt.rootJSON(), QStringLiteral("MigrationStep"), -1), 0);
    EXPECT_FALSE(receipt.ValueExists(receipt.rootJSON(), QStringLiteral("OutputFormat")));
}
