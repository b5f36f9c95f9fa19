/*
 * Tests the kitchen-printer menu link rules: which menus each printer slot links to for one shop,
 * shown as group and menu rows with tick boxes. Each test seeds printer slots into the settings
 * screen environment, then builds rules for shop P1 over a fixed menu list. Rows follow runs of
 * consecutive menus in the same group, with meal-ticket menus left out. Ticks show the selected
 * slot's links for this shop only. An edit sets IsMenuLinkChanged until LoadPrinters reloads from
 * the store, and SaveMenuLinks writes to the store and the printer settings file under the
 * signed-in login.
 */
#include <gtest/gtest.h>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Settings/uKitchenPrinterMenuLinkRules.h"
#include "SettingsTestSupport.h"

namespace {

// The shop the rules are set to. Links under other shop numbers are kept and counted but never
// ticked.
const QString cShop = QStringLiteral("P1");

// Groups A, B and A again (a new run), one meal-ticket menu left out.
const char* cMenus = R"([
    {"menu_grp_id":"A","menu_grp_nm":"Rice","menu_id":"M1","menu_nm":"Bibimbap","meal_tckt_menu_yn":"0"},
    {"menu_grp_id":"A","menu_grp_nm":"Rice","menu_id":"M2","menu_nm":"Gimbap","meal_tckt_menu_yn":"0"},
    {"menu_grp_id":"A","menu_grp_nm":"Rice","menu_id":"T1","menu_nm":"Ticket","meal_tckt_menu_yn":"1"},
    {"menu_grp_id":"B","menu_grp_nm":"Noodle","menu_id":"M3","menu_nm":"Ramyeon","meal_tckt_menu_yn":"0"},
    {"menu_grp_id":"A","menu_grp_nm":"Rice","menu_id":"M4","menu_nm":"Porridge","meal_tckt_menu_yn":"0"}])";

// A used COM slot with the delivery kitchen sheet on, which is what lets it be listed for links,
// carrying the given link switch and links.
TPrinterSetting fnKitchenSlot(bool AMenuLinkYN, const QList<TPrinterMenuLink>& ALinks = {})
{
    TPrinterSetting slot = fnUsedSlot(QStringLiteral("COM"), QStringLiteral("COM1"));
    slot.DeliCheck_Kitchen = true;
    slot.MenuLinkYN = AMenuLinkYN;
    slot.MenuLinkList = ALinks;
    return slot;
}

class MenuLinkRulesTest : public ::testing::Test
{
protected:
    // Seeds the store with the slots first, then builds the rules and gives them the shop and the
    // menu JSON.
    std::unique_ptr<TKitchenPrinterMenuLinkRules> fnRules(const QList<TPrinterSetting>& ASlots)
    {
        FScreen.prSetSlots(ASlots);
        auto rules = std::make_unique<TKitchenPrinterMenuLinkRules>();
        rules->SetPatStoNo(cShop);
        rules->SetMenuList(TJson::parse(cMenus));
        return rules;
    }
    // One letter per row, so a whole tick state compares as one string: G or g for a ticked or
    // unticked group row, M or m for a menu row. For example "gMmgmgm" means only row 1 is ticked.
    static QString fnTicks(const TKitchenPrinterMenuLinkRules& ARules)
    {
        QString ticks;
        for (const TMenuLinkRow& row : ARules.Rows())
            ticks += row.FGroup ? (row.FChecked ? u'G' : u'g') : (row.FChecked ? u'M' : u'm');
        return ticks;
    }

    TSettingsScreenEnv FScreen;
};

TEST_F(MenuLinkRulesTest, RowsFollowTheGroupRunsWithoutMealTicketMenus)
{
    // Of the two links only M3 belongs to P1, so group B, a run of one menu, is fully ticked. The
    // P9 link ticks nothing but still counts toward LinkCount(0), which is 2.
    auto rules = fnRules({ fnKitchenSlot(true, { { cShop, QStringLiteral("M3") }, { QStringLiteral("P9"), QStringLiteral("M1") } }) });
    QStringList names;
    for (const TMenuLinkRow& row : rules->Rows())
        names.append(row.FName);
    EXPECT_EQ(names, QStringList({ QStringLiteral("Rice"), QStringLiteral("Bibimbap"), QStringLiteral("Gimbap"),
                         QStringLiteral("Noodle"), QStringLiteral("Ramyeon"), QStringLiteral("Rice"),
                         QStringLiteral("Porridge") }));
    // A link of another shop ticks nothing; the only menu of B ticks B.
    EXPECT_EQ(fnTicks(*rules), QStringLiteral("gmmGMgm"));
    EXPECT_EQ(rules->LinkCount(0), 2);
}

TEST_F(MenuLinkRulesTest, TickRules)
{
    // Rows here are: 0 group A, 1 Bibimbap, 2 Gimbap, 3 group B, 4 Ramyeon, 5 group A again, 6
    // Porridge.
    auto rules = fnRules({ fnKitchenSlot(true) });
    rules->ClickRow(1);
    EXPECT_EQ(fnTicks(*rules), QStringLiteral("gMmgmgm"));
    // The last unticked menu of a run ticks its group row.
    rules->ClickRow(2);
    EXPECT_EQ(fnTicks(*rules), QStringLiteral("GMMgmgm"));
    // Unticking one menu of a full run unticks the group row.
    rules->ClickRow(1);
    EXPECT_EQ(fnTicks(*rules), QStringLiteral("gmMgmgm"));
    // A group row ticks its own run only.
    rules->ClickRow(5);
    EXPECT_EQ(fnTicks(*rules), QStringLiteral("gmMgmGM"));
    // The count is M2 and M4, the two ticked menus.
    EXPECT_EQ(rules->LinkCount(0), 2);
    // Clicking a ticked group row unticks its run. M2 is still ticked, so the state differs from
    // the loaded one and the change flag stays set.
    rules->ClickRow(5);
    EXPECT_EQ(fnTicks(*rules), QStringLiteral("gmMgmgm"));
    EXPECT_TRUE(rules->IsMenuLinkChanged());
}

TEST_F(MenuLinkRulesTest, AllAndNone)
{
    // The slot starts with one link of another shop. Ticking all gives 5 links: the four P1 menus
    // plus that one. Unticking all leaves only that link, which matches what was loaded, so no
    // change is reported.
    auto rules = fnRules({ fnKitchenSlot(true, { { QStringLiteral("P9"), QStringLiteral("X") } }) });
    // At the start nothing is ticked, so only All is offered. Both flip after everything is
    // ticked.
    EXPECT_TRUE(rules->AllCheckEnabled());
    EXPECT_FALSE(rules->NoneCheckEnabled());
    rules->CheckAll(true);
    EXPECT_EQ(fnTicks(*rules), QStringLiteral("GMMGMGM"));
    EXPECT_FALSE(rules->AllCheckEnabled());
    EXPECT_TRUE(rules->NoneCheckEnabled());
    EXPECT_EQ(rules->LinkCount(0), 5);
    rules->CheckAll(false);
    EXPECT_EQ(fnTicks(*rules), QStringLiteral("gmmgmgm"));
    EXPECT_TRUE(rules->AllCheckEnabled());
    EXPECT_FALSE(rules->NoneCheckEnabled());
    // Links of other shops stay.
    ASSERT_EQ(rules->PrinterSettingList().at(0).MenuLinkList.size(), 1);
    EXPECT_FALSE(rules->IsMenuLinkChanged());
}

// No slot in use with a kitchen sheet: nothing is listed, nothing ticks.
TEST_F(MenuLinkRulesTest, NoPrinterToLink)
{
    // Neither slot qualifies. This one is used but has no kitchen sheet, and the next has one but
    // is not in use. With nothing listed the selection is -1, and clicks and CheckAll tick
    // nothing.
    TPrinterSetting customerOnly = fnUsedSlot(QStringLiteral("COM"), QStringLiteral("COM1"));
    TPrinterSetting unusedKitchen = fnKitchenSlot(true);
    unusedKitchen.UsePrinter = false;
    auto rules = fnRules({ customerOnly, unusedKitchen });
    EXPECT_TRUE(rules->ListedPrinters().isEmpty());
    EXPECT_FALSE(rules->UseSwitchOn());
    EXPECT_EQ(rules->SelectPrinter(), -1);
    rules->ClickRow(1);
    rules->CheckAll(true);
    EXPECT_EQ(fnTicks(*rules), QStringLiteral("gmmgmgm"));
    // All stays disabled without a printer even though no row is ticked.
    EXPECT_FALSE(rules->AllCheckEnabled());
    EXPECT_FALSE(rules->IsMenuLinkChanged());
}

TEST_F(MenuLinkRulesTest, UseSwitchOffSavesTheSwitchAndKeepsTheLists)
{
    // A 14-character login, so the save writes its link node under that key.
    FScreen.prSignIn(QStringLiteral("12345678900000"));
    auto rules = fnRules({ fnKitchenSlot(true, { { cShop, QStringLiteral("M1") } }), fnUsedSlot(QStringLiteral("USB"), QStringLiteral("Q")),
        fnKitchenSlot(true) });
    // Slot 1 is used but has no kitchen sheet, so only slots 0 and 2 are listed.
    EXPECT_EQ(rules->ListedPrinters(), QList<int32_t>({ 0, 2 }));
    EXPECT_TRUE(rules->UseSwitchOn());
    // Turning the switch off writes MenuLinkYN false but keeps the P1/M1 link in the file, as the
    // JSON check shows.
    rules->SetMenuLinkUse(false);
    EXPECT_TRUE(rules->IsMenuLinkChanged());
    ASSERT_TRUE(rules->SaveMenuLinks());
    const TJson link = FScreen.fnSlotNode(0)["MenuLink"]["12345678900000"];
    EXPECT_EQ(link, TJson::parse(R"({"MenuLinkYN":false,"MenuList":[{"PatStoNo":"P1","MenuID":"M1"}]})"));
    // Slot 2 was never selected, yet it is stored with the switch off too.
    EXPECT_FALSE(gGlobalList->PrinterList().at(2).MenuLinkYN);
    // After a reload the saved state is the baseline, so nothing counts as changed and the switch
    // reads off.
    rules->LoadPrinters();
    EXPECT_FALSE(rules->IsMenuLinkChanged());
    EXPECT_FALSE(rules->UseSwitchOn());
}

// A refresh drops what was not saved.
TEST_F(MenuLinkRulesTest, LoadPrintersDropsUnsavedLinks)
{
    auto rules = fnRules({ fnKitchenSlot(true) });
    rules->ClickRow(1);
    ASSERT_TRUE(rules->IsMenuLinkChanged());
    // LoadPrinters drops the unsaved tick. The two Show calls follow as the screen makes them, and
    // the rows then show nothing ticked.
    rules->LoadPrinters();
    rules->ShowPrinterList();
    rules->ShowMenuList();
    EXPECT_FALSE(rules->IsMenuLinkChanged());
    EXPECT_EQ(fnTicks(*rules), QStringLiteral("gmmgmgm"));
}

TEST_F(MenuLinkRulesTest, ASaveWithoutTheFileReportsFailure)
{
    auto rules = fnRules({ fnKitchenSlot(true) });
    rules->ClickRow(1);
    // Without the global printer settings file, SaveMenuLinks returns false, yet the store already
    // holds the new link.
    gPrinterSettings.reset();
    EXPECT_FALSE(rules->SaveMenuLinks());
    // The store has it all the same.
    EXPECT_EQ(gGlobalList->PrinterList().at(0).MenuLinkList.size(), 1);
}

TEST_F(MenuLinkRulesTest, Replies)
{
    // A result code other than "000", or text that is not JSON, returns false and keeps all 7
    // rows. A "000" reply replaces the rows, here with group C and its one menu. A reply whose
    // only menu is a meal ticket leaves no rows, not even a group row.
    auto rules = fnRules({ fnKitchenSlot(true) });
    // "999" leaves the rows as they are; so does an unreadable reply.
    EXPECT_FALSE(rules->fnReadMenuReply(QStringLiteral(R"({"dma_error":{"resultCode":"999"},"dlt_menuSoldOut":[]})")));
    EXPECT_FALSE(rules->fnReadMenuReply(QStringLiteral("{")));
    EXPECT_EQ(rules->Rows().size(), 7);
    EXPECT_TRUE(rules->fnReadMenuReply(QStringLiteral(
        R"({"dma_error":{"resultCode":"000"},"dlt_menuSoldOut":[{"menu_grp_id":"C","menu_grp_nm":"Tea","menu_id":"M8","menu_nm":"Green","meal_tckt_menu_yn":"0"}]})")));
    EXPECT_EQ(rules->Rows().size(), 2);
    EXPECT_TRUE(rules->fnReadMenuReply(QStringLiteral(R"({"dma_error":{"resultCode":"000"},"dlt_menuSoldOut":[
        {"menu_grp_id":"C","menu_grp_nm":"Tea","menu_id":"T","menu_nm":"Ticket","meal_tckt_menu_yn":"1"}]})")));
    EXPECT_TRUE(rules->Rows().isEmpty());

    QList<TMenuLinkShop> shops;
    // Shop entries are read from dlt_patstoMbrId, and a null patsto_nm becomes an empty name. A
    // bare array returns false.
    ASSERT_TRUE(TKitchenPrinterMenuLinkRules::fnReadShopList(
        QStringLiteral(R"({"dlt_patstoMbrId":[{"patsto_nm":"Main","patsto_no":"P1"},{"patsto_nm":null,"patsto_no":"P2"}]})"), shops));
    ASSERT_EQ(shops.size(), 2);
    EXPECT_EQ(shops.at(0).FName, QStringLiteral("Main"));
    EXPECT_EQ(shops.at(1).FName, QString());
    EXPECT_FALSE(TKitchenPrinterMenuLinkRules::fnReadShopList(QStringLiteral("[]"), shops));
}

TEST(MenuLinkRequestTest, Bodies)
{
    // The 14-character login splits into its first 10 characters as biz_reg_no and its last 4 as
    // sotid: 12345678900001 gives 1234567890 and 0001.
    EXPECT_EQ(TKitchenPrinterMenuLinkRules::fnShopListRequest(QStringLiteral("12345678900001")),
        QStringLiteral(R"({"dma_para":{"biz_reg_no":"1234567890","sotid":"0001"}})"));
    // Only the shop number varies. The other request fields are fixed values.
    EXPECT_EQ(TKitchenPrinterMenuLinkRules::fnMenuListRequest(QStringLiteral("P1")),
        QStringLiteral(R"({"dma_para":{"patsto_no":"P1","menu_grp_id":"","menu_search":"","group_div_cd":0,"pos_div_cd":"1"}})"));
}

} // namespace

namespace {

// A save or a refresh keeps the printer chosen while it can carry links.
TEST_F(MenuLinkRulesTest, TheChosenPrinterStaysAfterAReload)
{
    // Slot 1 is selected and Gimbap ticked. After the save and a reload, the selection and its one
    // link are still on slot 1.
    auto rules = fnRules({ fnKitchenSlot(true), fnKitchenSlot(true) });
    rules->SetSelectPrinter(1);
    rules->ClickRow(2);
    ASSERT_TRUE(rules->SaveMenuLinks());
    rules->LoadPrinters();
    rules->ShowPrinterList();
    EXPECT_EQ(rules->SelectPrinter(), 1);
    EXPECT_EQ(rules->LinkCount(1), 1);
    TPrinterSetting gone = fnKitchenSlot(true);
    gone.DeliCheck_Kitchen = false;
    // Once slot 1 loses its kitchen sheet it can no longer carry links, so the next reload falls
    // back to slot 0.
    FScreen.prSetSlots({ fnKitchenSlot(true), gone });
    rules->LoadPrinters();
    rules->ShowPrinterList();
    EXPECT_EQ(rules->SelectPrinter(), 0);
}

} // namespace
