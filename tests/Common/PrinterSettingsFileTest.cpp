#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Agent/Common/uLoadSettings.h"
#include "Agent/Common/uPrinterSettingsFile.h"
#include "Agent/Common/uSettingKeys.h"
#include "tests/Common/SettingsTestEnv.h"

namespace {

const QString cBizA = QStringLiteral("12345678900000");
const QString cBizB = QStringLiteral("98765432100001");

std::vector<std::string> fnKeys(const TJson& AObject)
{
    std::vector<std::string> keys;
    for (auto item = AObject.cbegin(); item != AObject.cend(); ++item)
        keys.push_back(item.key());
    return keys;
}

// A settings folder with the printer file loaded as a start loads it.
class PrinterSettingsFileTest : public ::testing::Test
{
protected:
    ~PrinterSettingsFileTest() override { gBizRegNo.prSet(QString()); }

    void prLoad(const QByteArray& APrinterFile = {})
    {
        if (!APrinterFile.isEmpty())
            TSettingsTestEnv::prWrite(fnFile(), APrinterFile);
        TLoadSettingsContext context;
        context.FArguments = { QStringLiteral("QXAgent") };
        prLoadSettings(context);
    }
    QString fnFile() const { return FEnv.fnSettingsFile(QStringLiteral("settings_printer.json")); }
    TJson fnPrinters() const { return TSettingsTestEnv::fnRoot(fnFile())["Print"]["Printers"]; }

    TSettingsTestEnv FEnv;
};

// The printer slots screen's save on a fresh file: every key stays where a
// fresh file has it, the use of menu links follows in the business's node.
TEST_F(PrinterSettingsFileTest, SlotSaveKeepsTheFreshKeyOrder)
{
    prLoad();
    const std::vector<std::string> freshKeys = fnKeys(fnPrinters()["Printer00"]);
    ASSERT_EQ(freshKeys.size(), 36u);
    gBizRegNo.prSet(cBizA);

    QList<TPrinterSetting> slots = gGlobalList->PrinterList();
    slots[0].UsePrinter = true;
    slots[0].PrintType = QStringLiteral("NET");
    slots[0].Net_IP = QStringLiteral("192.168.0.7");
    slots[0].Net_Port = 9101;
    slots[0].PackCheck_Exchange = true;
    slots[0].PackCount_Exchange = 3;
    slots[0].MenuLinkYN = true;
    ASSERT_TRUE(fnSavePrinterSlots(slots));

    const TJson slot = fnPrinters()["Printer00"];
    std::vector<std::string> savedKeys = freshKeys;
    savedKeys.push_back("MenuLink");
    EXPECT_EQ(fnKeys(slot), savedKeys);
    EXPECT_EQ(slot["IPAddress"], "192.168.0.7");
    EXPECT_EQ(slot["Port"], 9101);
    EXPECT_EQ(slot["PackagingReceiptCount-Exchange"], 3);
    EXPECT_EQ(slot["PackagingReceiptYN-Exchange"], true);
    EXPECT_EQ(slot["MenuLink"], TJson::parse(R"({"12345678900000":{"MenuLinkYN":true}})"));
    EXPECT_EQ(fnPrinters()["Printer01"]["MenuLink"]["12345678900000"]["MenuLinkYN"], false);

    // The voucher count comes back after a restart.
    gPrinterSettings.reset();
    prLoad();
    EXPECT_EQ(gGlobalList->PrinterList().at(0).PackCount_Exchange, 3);
}

// A save before any login has no business id: the menu-link switch lands in
// "MenuLink" itself, where no reader looks.
TEST_F(PrinterSettingsFileTest, SaveBeforeLoginWritesIntoTheMenuLinkNode)
{
    prLoad();
    QList<TPrinterSetting> slots = gGlobalList->PrinterList();
    slots[2].MenuLinkYN = true;
    ASSERT_TRUE(fnSavePrinterSlots(slots));
    EXPECT_EQ(fnPrinters()["Printer02"]["MenuLink"], TJson::parse(R"({"MenuLinkYN":true})"));
}

// Links of other businesses, a sixth slot and members no writer knows stay
// as they are; the current business's list is rewritten whole, in order.
TEST_F(PrinterSettingsFileTest, MenuLinkSaveRewritesOnlyTheBusinessList)
{
    prLoad(R"({"pokaniPCA":{"Print":{"Printers":{
        "Printer00":{"Extra":"kept","MenuLink":{
            "98765432100001":{"MenuLinkYN":true,"MenuList":[{"PatStoNo":"B1","MenuID":"X"}]},
            "12345678900000":{"MenuLinkYN":false,"MenuList":[{"PatStoNo":"P1","MenuID":"M1"},{"PatStoNo":"P1","MenuID":"M2"},{"PatStoNo":"P1","MenuID":"M3"}]}}},
        "Printer05":{"UsePrinter":true}}}}})");
    gBizRegNo.prSet(cBizA);
    QList<TPrinterSetting> slots = gGlobalList->PrinterList();
    slots[0].MenuLinkYN = true;
    slots[0].MenuLinkList = { { QStringLiteral("P2"), QStringLiteral("M9") }, { QStringLiteral("P1"), QStringLiteral("M2") } };
    ASSERT_TRUE(fnSavePrinterMenuLinks(slots));

    const TJson printers = fnPrinters();
    EXPECT_EQ(printers["Printer00"]["Extra"], "kept");
    EXPECT_EQ(printers["Printer05"], TJson::parse(R"({"UsePrinter":true})"));
    EXPECT_EQ(printers["Printer00"]["MenuLink"]["98765432100001"],
        TJson::parse(R"({"MenuLinkYN":true,"MenuList":[{"PatStoNo":"B1","MenuID":"X"}]})"));
    EXPECT_EQ(printers["Printer00"]["MenuLink"]["12345678900000"],
        TJson::parse(R"({"MenuLinkYN":true,"MenuList":[{"PatStoNo":"P2","MenuID":"M9"},{"PatStoNo":"P1","MenuID":"M2"}]})"));
    EXPECT_EQ(printers["Printer01"]["MenuLink"]["12345678900000"], TJson::parse(R"({"MenuLinkYN":false,"MenuList":[]})"));
}

// Each business reads only its own links, keeping one of each.
TEST_F(PrinterSettingsFileTest, EachBusinessReadsItsOwnLinks)
{
    prLoad(R"({"pokaniPCA":{"Print":{"Printers":{"Printer03":{"MenuLink":{
        "12345678900000":{"MenuLinkYN":true,"MenuList":[{"PatStoNo":"P1","MenuID":"M1"},{"PatStoNo":"P1","MenuID":"M1"}]},
        "98765432100001":{"MenuLinkYN":false,"MenuList":[{"PatStoNo":"B1","MenuID":"X"}]}}}}}}})");
    for (const QString& business : { cBizA, cBizB }) {
        SCOPED_TRACE(business.toStdString());
        QList<TPrinterSetting> slots = gGlobalList->PrinterList();
        prReadMenuLinks(*gPrinterSettings, business, slots);
        const TPrinterSetting& slot = slots.at(3);
        ASSERT_EQ(slot.MenuLinkList.size(), 1);
        EXPECT_EQ(slot.MenuLinkYN, business == cBizA);
        EXPECT_EQ(slot.MenuLinkList.at(0).PatStoNo, business == cBizA ? QStringLiteral("P1") : QStringLiteral("B1"));
    }
}

// A save counts only when the file was written.
TEST_F(PrinterSettingsFileTest, ASaveThatCannotWriteReportsFailure)
{
    const QList<TPrinterSetting> none;
    EXPECT_FALSE(fnSavePrinterSlots(none));
    EXPECT_FALSE(fnSavePrinterMenuLinks(none));
    prLoad();
    const QList<TPrinterSetting> slots = gGlobalList->PrinterList();
    // A folder where the file should go cannot be replaced by a file.
    ASSERT_TRUE(QFile::remove(fnFile()));
    ASSERT_TRUE(QDir().mkpath(fnFile()));
    EXPECT_FALSE(fnSavePrinterSlots(slots));
    EXPECT_FALSE(fnSavePrinterMenuLinks(slots));
}

} // namespace
