#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "tests/support/ClockFake.h"
#include "tests/support/TestSupport.h"

namespace {

TPrinterSetting fnSlot(const QString& name)
{
    TPrinterSetting slot;
    slot.PrinterName = name;
    slot.MenuLinkList.append({ QStringLiteral("S1"), QStringLiteral("M1") });
    return slot;
}

// The store logs its counts into the program folder, here a folder of the
// test's own.
class GlobalListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prFreeLog();
        gLogFileName.prSet(QString());
        gAppDir.prSet(FDir.fnPath());
    }
    void TearDown() override
    {
        prFreeLog();
        gLogFileName.prSet(QString());
        gAppDir.prSet(QString());
    }

    QString fnLogText()
    {
        prFreeLog();
        return fnReadFolderText(FDir.fnFile(QStringLiteral("logs")));
    }

    TTestDir FDir;
    TFakeClock FClock { QDateTime(QDate(2026, 12, 13), QTime(14, 5, 1)) };
    TGlobalList FList;
};

TEST_F(GlobalListTest, CopiesHandedOutAreIndependentOfTheStore)
{
    TPrinterSetting slot = fnSlot(QStringLiteral("프린터1"));
    slot.MealTickeMenuDispYN = true;
    FList.SetPrinterList({ slot });
    slot.PrinterName = QStringLiteral("changed after set");

    QList<TPrinterSetting> copy = FList.PrinterList();
    ASSERT_EQ(copy.size(), 1);
    EXPECT_EQ(copy[0].PrinterName, QStringLiteral("프린터1"));
    EXPECT_FALSE(copy[0].MealTickeMenuDispYN); // a switch of the meal-ticket printer only
    copy[0].PrinterName = QStringLiteral("changed copy");
    copy[0].MenuLinkList.clear();
    copy.append(fnSlot(QStringLiteral("extra")));

    const QList<TPrinterSetting> again = FList.PrinterList();
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].PrinterName, QStringLiteral("프린터1"));
    ASSERT_EQ(again[0].MenuLinkList.size(), 1);
    EXPECT_NE(again[0].fnFindMenuLink(QStringLiteral("S1"), QStringLiteral("M1")), nullptr);

    TPrintOutFormat form = FList.PackagingShopForm();
    form.TcktNo().Visible = false;
    EXPECT_TRUE(FList.PackagingShopForm().TcktNo().Visible);
}

TEST_F(GlobalListTest, SettingAnEmptyPrinterListEmptiesTheStoreAndLogsTheCount)
{
    FList.SetPrinterList({ fnSlot(QStringLiteral("a")), fnSlot(QStringLiteral("b")) });
    FList.SetPrinterList({});
    EXPECT_TRUE(FList.PrinterList().isEmpty());
    const QString log = fnLogText();
    EXPECT_TRUE(log.contains(QStringLiteral("uGlobalList.SetPrinterList | Printer Settings Count = 2")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("uGlobalList.SetPrinterList | Printer Settings Count = 0")))
        << log.toStdString();
}

TEST_F(GlobalListTest, RecordsKeepOnlyTheFieldsTheStoreHolds)
{
    FList.SetDeliveryAgentList({ { QStringLiteral("10001"), QStringLiteral("brand"), QStringLiteral("01"),
        QStringLiteral("OUTAGE") } });
    ASSERT_EQ(FList.DeliveryAgentCount(), 1);
    EXPECT_EQ(FList.DeliveryAgentList()[0].delvAgntCd, QStringLiteral("10001"));
    EXPECT_EQ(FList.DeliveryAgentList()[0].delvOprStatCd, QString());
    FList.ClearDeliveryAgentList();
    EXPECT_EQ(FList.DeliveryAgentCount(), 0);

    TMealTicketSoundOption option;
    option.PatStoNo = QStringLiteral("S1");
    option.MenuID = QStringLiteral("M1");
    option.MenuNm = QStringLiteral("name");
    option.ScanFailureSoundType = mstFemaleAnnouncer;
    option.OldScanFailureYN = false;
    option.IsChanged = true;
    FList.SetMealTicketSoundOptionList({ option });
    const TMealTicketSoundOption stored = FList.MealTicketSoundOptionList().value(0);
    EXPECT_EQ(stored.ScanFailureSoundType, mstFemaleAnnouncer);
    EXPECT_EQ(stored.MenuNm, QString());
    EXPECT_TRUE(stored.OldScanFailureYN);
    EXPECT_FALSE(stored.IsChanged);

    TPrinterSetting mealTicketPrinter = fnSlot(QStringLiteral("식권"));
    mealTicketPrinter.MealTickeMenuDispYN = true;
    mealTicketPrinter.DeliCheck_Kitchen = true;
    FList.SetMealTicketPrinter(mealTicketPrinter);
    const TPrinterSetting printer = FList.MealTicketPrinter();
    EXPECT_EQ(printer.PrinterName, QStringLiteral("식권"));
    EXPECT_TRUE(printer.MealTickeMenuDispYN);
    EXPECT_FALSE(printer.DeliCheck_Kitchen);
    EXPECT_TRUE(printer.MenuLinkList.isEmpty());
}

TEST_F(GlobalListTest, ScanCounterAndExchangeVoucherSwitchOff)
{
    FList.SetESGScanCount(4);
    EXPECT_EQ(FList.AddESGScanCount(3), 7);
    EXPECT_EQ(FList.ESGScanCount(), 7);

    TPrinterSetting slot = fnSlot(QStringLiteral("p"));
    slot.DeliCheck_Exchange = slot.PackCheck_Exchange = slot.RevCheck_Exchange = true;
    slot.DeliCount_Exchange = slot.PackCount_Exchange = slot.RevCount_Exchange = 3;
    FList.SetPrinterList({ slot, slot });
    FList.DisableExchangeVoucher();
    for (const TPrinterSetting& stored : FList.PrinterList()) {
        EXPECT_FALSE(stored.DeliCheck_Exchange || stored.PackCheck_Exchange || stored.RevCheck_Exchange);
        EXPECT_EQ(stored.DeliCount_Exchange + stored.PackCount_Exchange + stored.RevCount_Exchange, 3);
    }
}

TEST_F(GlobalListTest, AFormatListChangesOnlyTheFormsItNames)
{
    TPrintOutFormat packShop(pfPackShop);
    packShop.SetPrintOutUnit(puMenuGroup);
    packShop.MenuNm().Bold = true;
    FList.SetPrintOutFormatList({ { QStringLiteral("pfPackShop"), packShop } });

    const TPrintOutFormatList list = FList.PrintOutFormatList();
    ASSERT_EQ(list.size(), cPrintFormTypeCount);
    for (int type = 0; type < cPrintFormTypeCount; ++type) {
        const TPrintOutFormat stored = list.value(cPrintFormTypeNames.at(type));
        EXPECT_EQ(stored.PrintFormType(), type);
        EXPECT_EQ(stored, type == pfPackShop ? packShop : TPrintOutFormat(static_cast<TPrintFormType>(type)))
            << type;
    }
    EXPECT_EQ(FList.PackagingShopForm(), packShop);
    EXPECT_TRUE(fnLogText().contains(QStringLiteral("PrintOutput Formats Count = 11")));
}

TEST_F(GlobalListTest, AnEntryOfAnotherTypeNeverLeavesAFormWithoutItsFormat)
{
    // The entry under "pfPackShop" claims to be a kitchen sheet.
    TPrintOutFormat kitchen(pfDelvKitchen);
    kitchen.SetPrintOutUnit(puMenu);
    FList.SetPrintOutFormatList({ { QStringLiteral("pfPackShop"), kitchen } });

    const TPrintOutFormat packShop = FList.PackagingShopForm();
    EXPECT_EQ(packShop.PrintFormType(), pfPackShop);
    EXPECT_EQ(packShop.PrintOutUnit(), puMenu);
    EXPECT_EQ(packShop.MenuNm(), kitchen.MenuNm());
    EXPECT_EQ(FList.DeliveryKitchenForm(), TPrintOutFormat(pfDelvKitchen));

    // The single-form setter files a format under its own type.
    TPrintOutFormat exchange(pfShopMealExchange);
    exchange.SetPrintOutUnit(puMenuGroup);
    FList.SetPrintOutForm(exchange);
    EXPECT_EQ(FList.ShopMealExchangeForm(), exchange);
    EXPECT_EQ(FList.PackagingExchangeForm(), TPrintOutFormat(pfPackExchange));
}

TEST_F(GlobalListTest, InitialValues)
{
    EXPECT_EQ(FList.MealTicketScanMode(), mtsUSE);
    EXPECT_EQ(FList.AutoSwitchTime(), 30);
    EXPECT_EQ(FList.CookDeliveryTime().BusyDeliveryTime, 30);
    EXPECT_EQ(FList.CookTime().WorkIntensity, QStringLiteral("NORMAL"));
    EXPECT_EQ(FList.LabelPrinter().LabelPaper.PaperWidth, 70.1);
    EXPECT_TRUE(FList.MealTicketMenuList().isEmpty());
    EXPECT_EQ(FList.ESGScanCount(), 0);
}

// Readers on other threads see either the old or the new list, never a mix,
// while a writer replaces it.
TEST_F(GlobalListTest, ReadersSeeWholeListsWhileAWriterReplacesThem)
{
    constexpr int cGenerations = 200;
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::atomic<int> reads { 0 };
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            while (!done.load()) {
                const QList<TPrinterSetting> list = FList.PrinterList();
                for (const TPrinterSetting& slot : list)
                    if (slot.PrinterName != list.first().PrinterName
                        || list.size() != slot.PrinterName.toInt() % 5 + 1)
                        ++torn;
                FList.AddESGScanCount(1);
                ++reads;
            }
        });
    for (int generation = 0; generation < cGenerations; ++generation) {
        QList<TPrinterSetting> list;
        for (int i = 0; i <= generation % 5; ++i)
            list.append(fnSlot(QString::number(generation)));
        FList.SetPrinterList(list);
        FList.SetPrintOutForm(TPrintOutFormat(static_cast<TPrintFormType>(generation % cPrintFormTypeCount)));
    }
    ASSERT_TRUE(fnWaitUntil([&] { return reads.load() >= 100; }));
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(FList.ESGScanCount(), reads.load());
}

} // namespace
