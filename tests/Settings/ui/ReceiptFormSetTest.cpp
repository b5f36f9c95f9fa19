/*
 * Widget tests of the receipt-form editor TfrmReceiptFormSet. A fixture fills a settings file and
 * gGlobalList with the first-start forms, and each test then opens a fresh form. The tests check
 * which page and buttons each tab shows, how the preview strips are stacked and rebuilt, how the
 * two scroll areas step, and what Save and Cancel leave in the store and the file. Several tests
 * also save screenshots of the states they reach.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uReceiptFormFile.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Settings/ui/uReceiptFormSet.h"
#include "tests/Common/SettingsTestEnv.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// Indexes into FRowControls for the customer page: ticket number, delivery address and contact
// rows.
constexpr std::size_t cCustTcktNo = 0;
constexpr std::size_t cCustDelvAddr = 1;
constexpr std::size_t cCustContact = 2;
// Index into FSwitchControls of the contact switch.
constexpr std::size_t cContactSwitch = 0;

// A settings folder whose receipt-form file holds the first-start defaults,
// read into the store as the loader does.
class ReceiptFormSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Turns on the shop-meal option, so the shop-meal tab is available to
        // ShopMealKitchenSheet; TearDown turns it off again because it is global.
        gShopMealSpclStoYN = true;
        gReceiptFormSettings = std::make_unique<TJSONSetting>(
            FEnv.fnSettingsFile(QStringLiteral("settings_receipt_form.json")));
        // Reads every print-form type with default flags, as the loader does, and puts each into
        // the global list. The editor therefore opens on the defaults.
        for (int type = 0; type < cPrintFormTypeCount; ++type)
            gGlobalList->SetPrintOutForm(
                fnReadReceiptForm(*gReceiptFormSettings, TPrintFormType(type), TReceiptFormFlags()));
        // Writing the file makes it hold the same defaults the store now has, so later checks of
        // the file compare against a real baseline.
        ASSERT_TRUE(gReceiptFormSettings->SaveToFile());
    }
    void TearDown() override { gShopMealSpclStoYN = false; }

    // The strips the window stacked, by name.
    static QStringList fnStripNames(const TfrmReceiptFormSet& form)
    {
        QStringList names;
        // Keeps the stacking order, so two name lists compare equal only when the strips are in
        // the same order.
        for (const auto& [name, image] : form.FPreviewImageList)
            names.append(name);
        return names;
    }

    TSettingsTestEnv FEnv;
};

TEST_F(ReceiptFormSetTest, OpensOnTheDeliveryCustomerSlip)
{
    TfrmReceiptFormSet form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("주문전표 설정"));
    EXPECT_TRUE(form.Img_Delivery->Down());
    EXPECT_FALSE(form.Img_Package->Down());
    EXPECT_TRUE(form.Img_Receipt_Cust->Down());
    EXPECT_TRUE(form.Img_Exchange_Voucher->isHidden());
    EXPECT_EQ(form.Pc_ReceiptFormSet->currentIndex(), int(rkCustomer));
    EXPECT_FALSE(form.Img_Preview_Scroll_Up->isEnabled());
    EXPECT_FALSE(form.Img_Settings_Scroll_Up->isEnabled());
    EXPECT_EQ(form.Img_Settings_Scroll_Up->fnApplyResName(), QStringLiteral("IMG_SCROLL_UP_DISABLE"));
    // Medium and bold ticket number: the first-start defaults.
    EXPECT_TRUE(form.FRowControls[cCustTcktNo].FSize[sbMedium]->Down());
    EXPECT_FALSE(form.FRowControls[cCustTcktNo].FSize[sbLarge]->Down());
    EXPECT_TRUE(form.FRowControls[cCustTcktNo].FWeight[wbBold]->Down());
    const TfrmReceiptFormSet::TSwitchControls& contact = form.FSwitchControls[cContactSwitch];
    // On the delivery customer page the contact switch is disabled, and its images show that
    // state.
    EXPECT_FALSE(contact.FOn->isEnabled());
    EXPECT_EQ(contact.FOn->fnApplyResName(), QStringLiteral("IMG_ON_DISABLE"));
    EXPECT_EQ(contact.FOff->fnApplyResName(), QStringLiteral("IMG_OFF_OFF"));

    // The strips stand one below the other from the first top.
    const TPreviewStack stack = form.fnEditor().fnPreview();
    ASSERT_EQ(fnStripNames(form), stack.FNames);
    // Each strip starts where the one above ends. With a first top T and heights h1 and h2, the
    // tops are T and T+h1, and the running sum ends at the stack's FTop.
    int32_t top = cPreviewFirstTop;
    for (const auto& [name, image] : form.FPreviewImageList) {
        EXPECT_EQ(image->y(), top) << name.toStdString();
        EXPECT_EQ(image->width(), cPreviewStripWidth) << name.toStdString();
        top += image->height();
    }
    EXPECT_EQ(top, stack.FTop);
    // The preview panel is sized to the whole stack's height.
    EXPECT_EQ(form.Pnl_Preview->height(), stack.FHeight);
    fnSaveScreenshot(&form, QStringLiteral("receipt_form_opening"));
}

TEST_F(ReceiptFormSetTest, PackagingCustomerPageDisablesTheAddressRow)
{
    TfrmReceiptFormSet form;
    prMouseClick(form.Img_Package);
    EXPECT_TRUE(form.Img_Package->Down());
    EXPECT_FALSE(form.Img_Delivery->Down());
    EXPECT_FALSE(form.Img_Exchange_Voucher->isHidden());
    const TfrmReceiptFormSet::TRowControls& address = form.FRowControls[cCustDelvAddr];
    EXPECT_FALSE(address.FPanel->isEnabled());
    // On the packaging customer page the address row is disabled, so all three size and both
    // weight buttons show their _OFF images.
    for (TImage* button : { address.FSize[0], address.FSize[1], address.FSize[2], address.FWeight[0], address.FWeight[1] })
        EXPECT_TRUE(button->fnApplyResName().endsWith(QStringLiteral("_OFF"))) << button->fnApplyResName().toStdString();
    ASSERT_TRUE(form.FSwitchControls[cContactSwitch].FOff->isEnabled());
    // Turning contact off disables the contact row, hides OrdConadrNo in the packaging-customer
    // form, and drops its title strip from the preview.
    prMouseClick(form.FSwitchControls[cContactSwitch].FOff);
    EXPECT_FALSE(form.FRowControls[cCustContact].FPanel->isEnabled());
    EXPECT_FALSE(form.fnEditor().fnForm(pfPackCust)->OrdConadrNo().Visible);
    EXPECT_FALSE(fnStripNames(form).contains(QStringLiteral("IMG_ORDCONADRNO_TITLE")));
    fnSaveScreenshot(&form, QStringLiteral("receipt_form_packaging_customer"));
}

TEST_F(ReceiptFormSetTest, ALatchedButtonKeepsItsStateButRebuildsThePreview)
{
    TfrmReceiptFormSet form;
    TImage* medium = form.FRowControls[cCustTcktNo].FSize[sbMedium];
    // A QPointer becomes null when its label is deleted, which shows below that the preview was
    // rebuilt.
    const QPointer<QLabel> firstStrip = form.FPreviewImageList.first().second;
    const QStringList names = fnStripNames(form);
    // Medium is already down, so the click keeps it down and LetterSize stays 1. The strips are
    // still rebuilt with the same names.
    prMouseClick(medium);
    EXPECT_TRUE(medium->Down());
    EXPECT_EQ(form.fnEditor().fnForm(pfDelvCust)->TcktNo().LetterSize, 1);
    EXPECT_EQ(fnStripNames(form), names);
    EXPECT_TRUE(firstStrip.isNull());

    // Large replaces medium. Because the ticket number stays bold, the strip becomes the
    // large-bold ticket image.
    prMouseClick(form.FRowControls[cCustTcktNo].FSize[sbLarge]);
    EXPECT_TRUE(form.FRowControls[cCustTcktNo].FSize[sbLarge]->Down());
    EXPECT_FALSE(medium->Down());
    EXPECT_TRUE(fnStripNames(form).contains(QStringLiteral("IMG_TCKTNO_DELV_LARGE_BOLD")));
}

TEST_F(ReceiptFormSetTest, VoucherPageWithEachUnit)
{
    TfrmReceiptFormSet form;
    prMouseClick(form.Img_Package);
    prMouseClick(form.Img_Exchange_Voucher);
    ASSERT_EQ(form.Pc_ReceiptFormSet->currentIndex(), int(rkExchange));
    const char* const shots[] { "receipt_form_voucher_per_order", "receipt_form_voucher_per_menu_group",
        "receipt_form_voucher_per_menu" };
    // Button index i selects TPrintOutUnit(i), and exactly one unit button is down after each
    // click.
    for (std::size_t unit = 0; unit < form.FUnitButtons.size(); ++unit) {
        prMouseClick(form.FUnitButtons[unit]);
        EXPECT_EQ(form.fnEditor().fnForm(pfPackExchange)->PrintOutUnit(), TPrintOutUnit(unit));
        for (std::size_t other = 0; other < form.FUnitButtons.size(); ++other)
            EXPECT_EQ(form.FUnitButtons[other]->Down(), other == unit) << unit << other;
        fnSaveScreenshot(&form, QString::fromLatin1(shots[unit]));
    }
    // Back to delivery: the customer page, the voucher button hidden.
    prMouseClick(form.Img_Delivery);
    EXPECT_EQ(form.Pc_ReceiptFormSet->currentIndex(), int(rkCustomer));
    EXPECT_TRUE(form.Img_Receipt_Cust->Down());
    EXPECT_TRUE(form.Img_Exchange_Voucher->isHidden());
}

TEST_F(ReceiptFormSetTest, ShopMealKitchenSheet)
{
    TfrmReceiptFormSet form;
    prMouseClick(form.Img_ShopMeal);
    prMouseClick(form.Img_Kitchen_Order);
    EXPECT_EQ(form.Pc_ReceiptFormSet->currentIndex(), int(rkKitchen));
    // value(1) is the second strip, or an empty string if there are fewer than two.
    EXPECT_EQ(fnStripNames(form).value(1), QStringLiteral("IMG_TITLE_SHOPMEAL_KITCHEN"));
    fnSaveScreenshot(&form, QStringLiteral("receipt_form_shop_meal_kitchen"));
}

TEST_F(ReceiptFormSetTest, PreviewScrollsToItsEnd)
{
    TfrmReceiptFormSet form;
    form.show();
    QScrollBar* bar = form.Sb_ReceiptFormPreview->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The 40-press cap ends the loop even if the down button never disables.
    for (int press = 0; press < 40 && form.Img_Preview_Scroll_Down->isEnabled(); ++press)
        prMouseClick(form.Img_Preview_Scroll_Down);
    EXPECT_FALSE(form.Img_Preview_Scroll_Down->isEnabled());
    EXPECT_TRUE(form.Img_Preview_Scroll_Up->isEnabled());
    EXPECT_EQ(bar->value(), bar->maximum());
    fnSaveScreenshot(&form, QStringLiteral("receipt_form_preview_end"));
    prMouseClick(form.Img_Preview_Scroll_Up);
    // One press of the preview's up button moves it 64 pixels.
    EXPECT_EQ(bar->value(), bar->maximum() - 64);

    QScrollBar* settings = form.Sb_ReceiptFormSet->verticalScrollBar();
    prMouseClick(form.Img_Settings_Scroll_Down);
    // One press of the settings down button moves 413 pixels, limited by the bar's maximum; the up
    // button then brings it back to 0.
    EXPECT_EQ(settings->value(), std::min(413, settings->maximum()));
    EXPECT_TRUE(form.Img_Settings_Scroll_Up->isEnabled());
    prMouseClick(form.Img_Settings_Scroll_Up);
    EXPECT_EQ(settings->value(), 0);
    EXPECT_FALSE(form.Img_Settings_Scroll_Up->isEnabled());
}

TEST_F(ReceiptFormSetTest, SaveClosesAcceptedAndStores)
{
    TfrmReceiptFormSet form;
    prMouseClick(form.FRowControls[cCustTcktNo].FSize[sbSmall]);
    prMouseClick(form.Img_Save);
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    // Small is letter size 0, and after Save both the store and the file hold it.
    EXPECT_EQ(gGlobalList->DeliveryCustForm().TcktNo().LetterSize, 0);
    const TJson item = TSettingsTestEnv::fnRoot(FEnv.fnSettingsFile(QStringLiteral("settings_receipt_form.json")))
        ["OutputFormat"]["DeliveryReceiptForm-Customer"]["TcktNo"];
    EXPECT_EQ(item["LetterSize"], 0);
}

TEST_F(ReceiptFormSetTest, CancelClosesRejectedAndStoresNothing)
{
    TfrmReceiptFormSet form;
    // Init followed by Cancel leaves the store at the default medium size, 1.
    prMouseClick(form.Img_Init);
    prMouseClick(form.Img_Cancel);
    EXPECT_EQ(form.result(), int(QDialog::Rejected));
    EXPECT_EQ(gGlobalList->DeliveryCustForm().TcktNo().LetterSize, 1);
}

// Every strip the preview can stack is a picture of the program, as wide as
// the slip and exactly as high as the table says.
TEST_F(ReceiptFormSetTest, EveryStripIsAPictureOfItsTableSize)
{
    // Building the form registers the pictures, so the ":/images/" resource paths below can be
    // loaded.
    const TfrmReceiptFormSet form;  // registers the pictures
    for (const TPreviewStrip& strip : fnPreviewStrips()) {
        const QPixmap picture(QStringLiteral(":/images/") + strip.FName);
        ASSERT_FALSE(picture.isNull()) << strip.FName.toStdString();
        EXPECT_EQ(picture.width(), cPreviewStripWidth) << strip.FName.toStdString();
        EXPECT_EQ(picture.height(), strip.FHeight) << strip.FName.toStdString();
    }
}

} // namespace
