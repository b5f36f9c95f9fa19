/*
 * Tests TReceiptFormEditor against a settings folder seeded from a start file. SetUp copies that
 * file into the test folder, loads it into gReceiptFormSettings, reads each print form type into
 * the global list and saves once, so the file on disk is what the loader writes. Each test builds
 * an editor, which latches the store's forms, and then drives its order-kind, receipt-kind, size,
 * weight, switch and unit clicks. The checks cover the editor's working forms, row and switch
 * states, preview names, and whether the store or file changed. gShopMealSpclStoYN is set on for
 * each test and TearDown sets it back to false.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uReceiptFormFile.h"
#include "Agent/Settings/uReceiptFormEditor.h"
#include "tests/Common/SettingsTestEnv.h"

namespace {

// Rows and switches by their place in the screen tables.
constexpr std::size_t cCustTcktNo = 0;
constexpr std::size_t cCustDelvAddr = 1;
constexpr std::size_t cCustContact = 2;
constexpr std::size_t cCustMenuGroup = 4;
constexpr std::size_t cCustMenu = 5;
constexpr std::size_t cVoucherTcktNo = 14;
// Switch indices count in a table of their own, separate from the rows, so index 0 here is the
// contact switch and not the ticket-number row.
constexpr std::size_t cContactSwitch = 0;
constexpr std::size_t cCustGroupSwitch = 1;
constexpr std::size_t cVoucherTicketSwitch = 8;
constexpr std::size_t cVoucherPriceSwitch = 9;

// Both paths are joined at compile time from QX_SETTINGS_TEST_DATA_DIR. The start file seeds every
// test, and the reset file holds the exact bytes expected after a reset and a save, once the date
// line is removed.
const QString cStartFile = QStringLiteral(QX_SETTINGS_TEST_DATA_DIR "/receipt_form_start.json");
const QString cResetGolden = QStringLiteral(QX_SETTINGS_TEST_DATA_DIR "/receipt_form_reset_saved.json");

QByteArray fnReadBytes(const QString& path)
{
    QFile file(path);
    // An unopenable file yields an empty array, so a missing data file shows up as a failed
    // comparison and not as a thrown error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A settings folder with a receipt-form file of a known key order, read into
// the store as the loader does.
class ReceiptFormEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With this on, the packaging and shop-meal kinds show the exchange voucher. With it off
        // no kind does, as the order-kind test checks after turning it off mid-test.
        gShopMealSpclStoYN = true;
        TSettingsTestEnv::prWrite(fnFile(), fnReadBytes(cStartFile));
        // The store is built over the file just written, so later saves keep the start file's key
        // order.
        gReceiptFormSettings = std::make_unique<TJSONSetting>(fnFile());
        TPrintOutFormatList forms;
        // Each form type is read under its cPrintFormTypeNames entry with default flags, filling
        // the list the editor latches from.
        for (int type = 0; type < cPrintFormTypeCount; ++type)
            forms.insert(cPrintFormTypeNames[type],
                fnReadReceiptForm(*gReceiptFormSettings, TPrintFormType(type), TReceiptFormFlags()));
        gGlobalList->SetPrintOutFormatList(forms);
        // After this save the file on disk is the loader's own output, which is what the
        // reset-then-cancel test compares bytes against.
        ASSERT_TRUE(gReceiptFormSettings->SaveToFile());
    }
    void TearDown() override { gShopMealSpclStoYN = false; }

    // Resolves the receipt-form file inside the per-test settings folder that FEnv holds.
    QString fnFile() const { return FEnv.fnSettingsFile(QStringLiteral("settings_receipt_form.json")); }
    // The file as saved, its save time aside.
    QByteArray fnSavedWithoutDate() const
    {
        QByteArray bytes = fnReadBytes(fnFile());
        // When the key is found, the whole LastUpdateDate line is removed, up to and including its
        // newline. Without the key the bytes come back unchanged.
        const qsizetype at = bytes.indexOf("\"LastUpdateDate\"");
        if (at >= 0)
            bytes.remove(at, bytes.indexOf('\n', at) - at + 1);
        return bytes;
    }

    // Owns the temporary settings folder that SetUp, fnFile and the tests all read and write
    // through.
    TSettingsTestEnv FEnv;
};

TEST_F(ReceiptFormEditorTest, OpensOnTheDeliveryCustomerSlipLatchedFromTheStore)
{
    // A default-constructed editor opens on delivery and the customer slip, with its rows read
    // from the store's forms.
    const TReceiptFormEditor editor;
    EXPECT_EQ(editor.OrderKind(), okDelivery);
    EXPECT_EQ(editor.ReceiptKind(), rkCustomer);
    EXPECT_FALSE(editor.ExchangeVisible());
    // The start file: ticket number medium and bold, menu in size 16.
    EXPECT_EQ(editor.fnRow(cCustTcktNo).FSize, sbMedium);
    EXPECT_EQ(editor.fnRow(cCustTcktNo).FWeight, wbBold);
    // The start file's menu size 16 matches no size button, so the row shows no size while still
    // showing bold.
    EXPECT_EQ(editor.fnRow(cCustMenu).FSize, sbNone);
    EXPECT_EQ(editor.fnRow(cCustMenu).FWeight, wbBold);
    EXPECT_TRUE(editor.fnRow(cCustDelvAddr).FEnabled);
    EXPECT_FALSE(editor.fnRow(cCustMenuGroup).FEnabled);
    EXPECT_EQ(editor.fnRow(cCustMenuGroup).FSize, sbNone);
    // On delivery the contact switch is locked, and here it reads on.
    EXPECT_TRUE(editor.fnSwitch(cContactSwitch).FLocked);
    EXPECT_EQ(editor.fnSwitch(cContactSwitch).FState, swOn);
    // The voucher page has no delivery copy: nothing on it is latched yet.
    EXPECT_FALSE(editor.fnUnit().has_value());
    EXPECT_EQ(editor.fnRow(cVoucherTcktNo).FSize, sbNone);
}

TEST_F(ReceiptFormEditorTest, OrderKindSwitchesFollowTheVoucherPage)
{
    TReceiptFormEditor editor;
    // Selecting the kind already shown returns false; only a real change returns true.
    EXPECT_FALSE(editor.prSelectOrderKind(okDelivery));
    ASSERT_TRUE(editor.prSelectOrderKind(okPackaging));
    EXPECT_TRUE(editor.ExchangeVisible());
    editor.SelectReceiptKind(rkExchange);
    EXPECT_EQ(editor.fnUnit(), puOrder);
    // Moving between two kinds that both have a voucher keeps rkExchange selected.
    ASSERT_TRUE(editor.prSelectOrderKind(okShopMeal));
    EXPECT_EQ(editor.ReceiptKind(), rkExchange);
    EXPECT_TRUE(editor.ExchangeVisible());
    // Delivery has no voucher, so the receipt kind falls back to rkCustomer.
    ASSERT_TRUE(editor.prSelectOrderKind(okDelivery));
    EXPECT_EQ(editor.ReceiptKind(), rkCustomer);
    EXPECT_FALSE(editor.ExchangeVisible());

    gShopMealSpclStoYN = false;
    // With the flag off, the voucher stays hidden whichever kind is selected.
    for (const TReceiptOrderKind kind : { okPackaging, okShopMeal, okDelivery }) {
        editor.prSelectOrderKind(kind);
        EXPECT_FALSE(editor.ExchangeVisible()) << kind;
    }
}

TEST_F(ReceiptFormEditorTest, ALatchedButtonChangesNothing)
{
    TReceiptFormEditor editor;
    const TPrintOutFormat before = *editor.fnForm(pfDelvCust);
    const TPreviewStack preview = editor.fnPreview();
    // Each click repeats the latched state: medium and bold are already set, and the group switch
    // is already off. So neither the form nor the preview may change.
    editor.prClickSize(cCustTcktNo, sbMedium);
    editor.prClickWeight(cCustTcktNo, wbBold);
    editor.prClickSwitch(cCustGroupSwitch, false);
    EXPECT_EQ(*editor.fnForm(pfDelvCust), before);
    EXPECT_EQ(editor.fnRow(cCustTcktNo).FSize, sbMedium);
    EXPECT_EQ(editor.fnPreview().FNames, preview.FNames);

    // A real size change rewrites the working copy: sbLarge becomes letter size 17, and the
    // preview swaps in the large-bold ticket strip.
    editor.prClickSize(cCustTcktNo, sbLarge);
    EXPECT_EQ(editor.fnForm(pfDelvCust)->TcktNo().LetterSize, 17);
    EXPECT_EQ(editor.fnRow(cCustTcktNo).FSize, sbLarge);
    EXPECT_TRUE(editor.fnPreview().FNames.contains(QStringLiteral("IMG_TCKTNO_DELV_LARGE_BOLD")));
    // The store keeps its value until a save.
    EXPECT_EQ(gGlobalList->DeliveryCustForm().TcktNo().LetterSize, 1);
}

TEST_F(ReceiptFormEditorTest, DependentRowsFollowTheirSwitches)
{
    TReceiptFormEditor editor;
    // Packaging has no delivery address, so its row is disabled with no size or weight. Clicks on
    // it leave the letter size at 0.
    editor.prSelectOrderKind(okPackaging);
    EXPECT_FALSE(editor.fnRow(cCustDelvAddr).FEnabled);
    EXPECT_EQ(editor.fnRow(cCustDelvAddr).FSize, sbNone);
    EXPECT_EQ(editor.fnRow(cCustDelvAddr).FWeight, wbNone);
    editor.prClickSize(cCustDelvAddr, sbLarge);
    EXPECT_EQ(editor.fnForm(pfPackCust)->DelvAddr().LetterSize, 0);

    // Unlike on delivery, the contact switch is free to move on packaging.
    EXPECT_FALSE(editor.fnSwitch(cContactSwitch).FLocked);
    editor.prClickSize(cCustContact, sbSmall);
    editor.prClickWeight(cCustContact, wbNormal);
    // Turning the switch off hides the item and blanks the row. Turning it back on brings back the
    // size and weight picked before, small and normal.
    editor.prClickSwitch(cContactSwitch, false);
    EXPECT_FALSE(editor.fnForm(pfPackCust)->OrdConadrNo().Visible);
    EXPECT_FALSE(editor.fnRow(cCustContact).FEnabled);
    EXPECT_EQ(editor.fnRow(cCustContact).FSize, sbNone);
    editor.prClickSwitch(cContactSwitch, true);
    EXPECT_TRUE(editor.fnRow(cCustContact).FEnabled);
    EXPECT_EQ(editor.fnRow(cCustContact).FSize, sbSmall);
    EXPECT_EQ(editor.fnRow(cCustContact).FWeight, wbNormal);

    editor.prSelectOrderKind(okDelivery);
    ASSERT_TRUE(editor.fnSwitch(cContactSwitch).FLocked);
    // Back on delivery, the locked switch ignores the click, so the item stays visible and the
    // switch stays on.
    editor.prClickSwitch(cContactSwitch, false);
    EXPECT_TRUE(editor.fnForm(pfDelvCust)->OrdConadrNo().Visible);
    EXPECT_EQ(editor.fnSwitch(cContactSwitch).FState, swOn);
}

TEST_F(ReceiptFormEditorTest, TheLockedContactSwitchStillGovernsItsRow)
{
    // The stored delivery form hides the contact item before the editor latches. The locked switch
    // then starts off and its row disabled, so the lock blocks clicks but still reflects the
    // stored visibility.
    TPrintOutFormat hidden = gGlobalList->DeliveryCustForm();
    hidden.OrdConadrNo().Visible = false;
    gGlobalList->SetPrintOutForm(hidden);
    const TReceiptFormEditor editor;
    EXPECT_EQ(editor.fnSwitch(cContactSwitch).FState, swOff);
    EXPECT_TRUE(editor.fnSwitch(cContactSwitch).FLocked);
    EXPECT_FALSE(editor.fnRow(cCustContact).FEnabled);
}

TEST_F(ReceiptFormEditorTest, VoucherPriceSwitchAndUnitButtons)
{
    TReceiptFormEditor editor;
    editor.prSelectOrderKind(okShopMeal);
    editor.SelectReceiptKind(rkExchange);
    // The price switch reads off while the menu item's ContentType is 1. Turning it on writes 0,
    // turning it off writes 1 again, and the item stays visible either way.
    EXPECT_EQ(editor.fnSwitch(cVoucherPriceSwitch).FState, swOff);
    editor.prClickSwitch(cVoucherPriceSwitch, true);
    EXPECT_EQ(editor.fnForm(pfShopMealExchange)->MenuNm().ContentType, 0);
    editor.prClickSwitch(cVoucherPriceSwitch, false);
    EXPECT_EQ(editor.fnForm(pfShopMealExchange)->MenuNm().ContentType, 1);
    EXPECT_TRUE(editor.fnForm(pfShopMealExchange)->MenuNm().Visible);
    // Each unit button writes its unit into the shop-meal voucher and becomes the latched unit.
    for (const TPrintOutUnit unit : { puMenuGroup, puMenu, puOrder }) {
        editor.prClickUnit(unit);
        EXPECT_EQ(editor.fnForm(pfShopMealExchange)->PrintOutUnit(), unit);
        EXPECT_EQ(editor.fnUnit(), unit);
    }
    // The packaging voucher is a copy of its own.
    EXPECT_EQ(editor.fnForm(pfPackExchange)->MenuNm().ContentType, 1);

    // Turning the voucher ticket switch off disables that row and removes the medium-bold ticket
    // strip from the preview.
    editor.prClickSwitch(cVoucherTicketSwitch, false);
    EXPECT_FALSE(editor.fnRow(cVoucherTcktNo).FEnabled);
    EXPECT_FALSE(editor.fnPreview().FNames.contains(QStringLiteral("IMG_TCKTNO_MID_BOLD")));
}

TEST_F(ReceiptFormEditorTest, ResetThenCancelChangesNeitherStoreNorFile)
{
    const QByteArray file = fnReadBytes(fnFile());
    const TPrintOutFormatList stored = gGlobalList->PrintOutFormatList();
    {
        TReceiptFormEditor editor;
        editor.ResetForms();
        // Reset gives the delivery ticket number letter size 17, which the row shows as sbLarge.
        EXPECT_EQ(editor.fnForm(pfDelvCust)->TcktNo().LetterSize, 17);
        EXPECT_EQ(editor.fnRow(cCustTcktNo).FSize, sbLarge);
    }
    EXPECT_EQ(fnReadBytes(fnFile()), file);
    EXPECT_EQ(gGlobalList->PrintOutFormatList(), stored);
}

TEST_F(ReceiptFormEditorTest, ResetThenSaveWritesEveryFormInPlace)
{
    TReceiptFormEditor editor;
    editor.ResetForms();
    ASSERT_TRUE(editor.SaveReceiptForms());
    // After the save, each stored form equals a default-constructed form of its type.
    for (int type = 0; type < cPrintFormTypeCount; ++type)
        EXPECT_EQ(gGlobalList->PrintOutForm(TPrintFormType(type)), TPrintOutFormat(TPrintFormType(type))) << type;
    // Key order of the start file kept, MigrationStep untouched.
    EXPECT_EQ(fnSavedWithoutDate(), fnReadBytes(cResetGolden));
}

TEST_F(ReceiptFormEditorTest, AnUnofferedSizeSurvivesASave)
{
    TReceiptFormEditor editor;
    // Only the weight is clicked. The menu's size 16, which has no button, must pass through the
    // save unchanged into the store and the file, with Bold now false.
    editor.prClickWeight(cCustMenu, wbNormal);
    ASSERT_TRUE(editor.SaveReceiptForms());
    EXPECT_EQ(gGlobalList->DeliveryCustForm().MenuNm().LetterSize, 16);
    const TJson item = TSettingsTestEnv::fnRoot(fnFile())["OutputFormat"]["DeliveryReceiptForm-Customer"]["MenuNm"];
    EXPECT_EQ(item["LetterSize"], 16);
    EXPECT_EQ(item["Bold"], false);
}

} // namespace
