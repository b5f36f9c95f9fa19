/*
 * Tests reading and writing receipt forms in settings_receipt_form.json through TJSONSetting. The
 * fixture writes a prepared file, opens it once and reads one TPrintOutFormat for each form type
 * with fnReadReceiptForm. The tests then save, either the opened file as is or the edited forms
 * through fnSaveReceiptForms, and inspect the written JSON under "OutputFormat". A separate test
 * checks the first-start defaults fnReceiptItemDefault gives for different TReceiptFormFlags.
 */
#include <gtest/gtest.h>

#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uReceiptFormFile.h"
#include "tests/Common/SettingsTestEnv.h"

namespace {

// Collects keys in the order the object holds them, so tests can check that saving keeps existing
// keys in place.
std::vector<std::string> fnKeys(const TJson& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// A file with a size the screens do not offer, a value that does not read
// as a number, discount details in bold and large, and a voucher without
// its unit.
class ReceiptFormFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSettingsTestEnv::prWrite(fnFile(), R"({"pokaniPCA":{"OutputFormat":{
            "DeliveryReceiptForm-Customer":{
                "TcktNo":{"Visible":true,"LetterSize":"big","Bold":true},
                "MenuNm":{"ContentType":0,"LetterSize":16,"Magnification":false,"Bold":true,"Visible":true},
                "DiscountDetails":{"ContentType":0,"LetterSize":17,"Magnification":false,"Bold":true,"Visible":true}},
            "Packaging-ExchangeVoucherForm":{"MenuNm":{"ContentType":0}}}}})");
        // The same open file is used for reading and for saving, so changes that reading makes
        // reach the file on the next save.
        FFile = std::make_unique<TJSONSetting>(fnFile());
        for (int type = 0; type < cPrintFormTypeCount; ++type)
            FForms.append(fnReadReceiptForm(*FFile, TPrintFormType(type), TReceiptFormFlags()));
    }

    QString fnFile() const { return FEnv.fnSettingsFile(QStringLiteral("settings_receipt_form.json")); }
    TJson fnForm(const char* key) const { return TSettingsTestEnv::fnRoot(fnFile())["OutputFormat"][key]; }

    TSettingsTestEnv FEnv;
    std::unique_ptr<TJSONSetting> FFile;
    QList<TPrintOutFormat> FForms;
};

// A value that is not a number ("big") leaves the form at its default of 1 but stays in the file;
// discount details set bold at size 17 read back as size 0, not bold, and the save writes that
// back; the voucher lacking its unit reads as puOrder and the file gains OutputUnit 0.
TEST_F(ReceiptFormFileTest, ReadingKeepsWhatItCannotUseAndPlainsTheDiscount)
{
    const TPrintOutFormat& customer = FForms[pfDelvCust];
    EXPECT_EQ(customer.MenuNm().LetterSize, 16);
    EXPECT_EQ(customer.TcktNo().LetterSize, 1);  // the default for this start
    EXPECT_EQ(customer.DCDetails(), (TLineFormat { 0, 0, false, false, true }));
    EXPECT_EQ(FForms[pfPackExchange].PrintOutUnit(), puOrder);
    EXPECT_EQ(FForms[pfPackExchange].MenuNm().ContentType, 0);
    ASSERT_TRUE(FFile->SaveToFile());

    const TJson delivery = fnForm("DeliveryReceiptForm-Customer");
    EXPECT_EQ(delivery["MenuNm"]["LetterSize"], 16);
    EXPECT_EQ(delivery["TcktNo"]["LetterSize"], "big");
    EXPECT_EQ(delivery["DiscountDetails"]["Bold"], false);
    EXPECT_EQ(delivery["DiscountDetails"]["LetterSize"], 0);
    EXPECT_EQ(fnForm("Packaging-ExchangeVoucherForm")["OutputUnit"], 0);
}

// Saving replaces "big" with 1 inside the existing TcktNo node, keeping its three keys first and
// adding ContentType and Magnification after them; puMenu is written as 2, and every form type
// gets a node.
TEST_F(ReceiptFormFileTest, WritingReplacesValuesWhereTheyStand)
{
    FForms[pfPackExchange].SetPrintOutUnit(puMenu);
    FForms[pfShopMealShop].TcktNo().LetterSize = 17;
    ASSERT_TRUE(fnSaveReceiptForms(*FFile, FForms));

    const TJson delivery = fnForm("DeliveryReceiptForm-Customer");
    EXPECT_EQ(delivery["TcktNo"]["LetterSize"], 1);
    EXPECT_EQ(fnKeys(delivery["TcktNo"]),
        (std::vector<std::string> { "Visible", "LetterSize", "Bold", "ContentType", "Magnification" }));
    EXPECT_EQ(delivery["MenuNm"]["LetterSize"], 16);
    EXPECT_EQ(fnForm("Packaging-ExchangeVoucherForm")["OutputUnit"], 2);
    EXPECT_EQ(fnForm("ShopMealReceiptForm-Shop")["TcktNo"]["LetterSize"], 17);
    EXPECT_EQ(fnKeys(TSettingsTestEnv::fnRoot(fnFile())["OutputFormat"]).size(), std::size_t(cPrintFormTypeCount));

    // Read back, the file gives the same formats.
    TJSONSetting again(fnFile());
    for (int type = 0; type < cPrintFormTypeCount; ++type)
        EXPECT_EQ(fnReadReceiptForm(again, TPrintFormType(type), TReceiptFormFlags()), FForms[type]) << type;
}

// The first-start default of each item follows the group of its form and the
// flags an older installation left.
TEST(ReceiptFormDefaultsTest, LegacySmallPrintAndFormOne)
{
    // With this flag set the ticket number defaults to letter size 0 instead of 1; menu group
    // names show on the pack shop form but not the pack kitchen form; the customer's delivery
    // address on a pack customer form is the value-initialised format.
    const TReceiptFormFlags legacy { false, false, true };
    EXPECT_EQ(fnReceiptItemDefault(pfDelvCust, riTcktNo, legacy), (TLineFormat { 0, 0, false, true, true }));
    EXPECT_EQ(fnReceiptItemDefault(pfDelvCust, riTcktNo, TReceiptFormFlags()), (TLineFormat { 0, 1, false, true, true }));
    EXPECT_TRUE(fnReceiptItemDefault(pfPackShop, riMenuGrpNm, legacy).Visible);
    EXPECT_FALSE(fnReceiptItemDefault(pfPackKitchen, riMenuGrpNm, legacy).Visible);
    EXPECT_FALSE(fnReceiptItemDefault(pfShopMealCust, riMenuNm, legacy).Bold);
    EXPECT_EQ(fnReceiptItemDefault(pfDelvKitchen, riMenuNm, legacy), (TLineFormat { 1, 1, false, false, true }));
    EXPECT_FALSE(fnReceiptItemDefault(pfDelvCust, riPatstoCooCont, legacy).Visible);
    EXPECT_EQ(fnReceiptItemDefault(pfPackCust, riDelvAddr, TReceiptFormFlags()), TLineFormat());
}

} // namespace
