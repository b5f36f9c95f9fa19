/*
 * Drives the closing-day, sold-out and nearby-delivery screens against the simulator and checks
 * both their widgets and what the simulator's books and recorded requests end up holding. The
 * request thread is started in SetUp and stopped in TearDown. Tests wait with fnWaitUntil for
 * loads to finish before they press anything. prScript makes a path answer with a refusal, an HTTP
 * error or broken JSON. The parameterized suites use it to check that a failed tab or shop load
 * leaves no row that could still send an update. The last test only renders the two confirmation
 * dialogs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTableWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Widgets/uDropDownPicker.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRolling.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Widgets/uShopBox.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Shop/ui/uHolidaySetting.h"
#include "Agent/Shop/ui/uMenuTempStop.h"
#include "Agent/Shop/ui/uNearbyDeliveryOrder.h"
#include "tests/Shop/ShopTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "tools/simulator/uSimDeliveryDistanceBook.h"
#include "tools/simulator/uSimHolidayBook.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

// Each wait on a server-backed load fails the test if it is not met within a minute.
constexpr std::chrono::seconds cLoadDeadline(60);

// The three screens against the simulator over loopback HTTPS, through the
// request thread as in the program; the demo business has two shops.
class ShopLimitsScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // The link must be up before anything else. The demo menus go into the order book before
        // the request thread starts, so a screen shown later lists them.
        ASSERT_TRUE(FLink.fnStart(error)) << error.toStdString();
        FLink.FLink.FSimulator.fnOrderBook().prLoadDemoMenus();
        FRequests.prStart();
    }
    // Stops the request thread after each test, while FLink still exists.
    void TearDown() override { FRequests.prStop(); }

    // Confirms the next message popup and hands back its text.
    void prAnswerPopUp(QString& text)
    {
        // Must be called before the action that raises the popup. If no popup appears, text stays
        // as it was.
        prWhen([] { return !gMessagePopUp.isNull() && gMessagePopUp->isVisible(); }, [&text] {
            text = gMessagePopUp->lblMsg->text();
            gMessagePopUp->accept();
        });
    }

    // Counts every request the simulator recorded for the path during the whole test.
    int fnRequestCount(const char* path) const { return static_cast<int>(FLink.FLink.FSimulator.fnRequests(QLatin1String(path)).size()); }

    TSimOrderBook& fnBook() { return FLink.FLink.FSimulator.fnOrderBook(); }

    TShopScheduleLink FLink;
    TRequestHttpThread FRequests{0};
};

// True while any top-level TfrmRolling window is visible. Waiting for false means the busy spinner
// of the loads is gone.
bool fnSpinnerShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) { return qobject_cast<const TfrmRolling*>(window) && window->isVisible(); });
}

// The item's "sldot_yn" in the simulator's book.
QString fnBookState(const QJsonArray& items, const char* idKey, const char* id)
{
    for (const QJsonValue& item : items)
        if (item.toObject().value(QLatin1String(idKey)).toString() == QLatin1String(id))
            return item.toObject().value(QStringLiteral("sldot_yn")).toString();
    // An item that is not found gives an empty text, which never equals "0" or "1".
    return QString();
}

// Column 4 holds the item id. The result is -1 when no row matches or the cell is missing.
int fnRowOf(const QTableWidget* grid, const char* id)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 4) && grid->item(row, 4)->text() == QLatin1String(id))
            return row;
    return -1;
}

TEST_F(ShopLimitsScreensTest, ClosingDaysAddSaveAndReopen)
{
    {
        TfrmHolidaySetting screen(nullptr);
        screen.show();
        // The holiday list panel appearing is taken as the end of the screen's load.
        ASSERT_TRUE(fnWaitUntil([&] { return screen.Pan_HolidayList->isVisible(); }, cLoadDeadline));
        EXPECT_TRUE(screen.Rules().HoliDayYN());
        EXPECT_EQ(screen.grdHolidayList->rowCount(), 2);
        EXPECT_EQ(screen.grdHolidayList->item(1, 0)->text(), QStringLiteral("매월 마지막"));
        EXPECT_TRUE(screen.FShopBox->Sh_Patsto->isVisible());

        prMousePress(screen.Img_DownCombo_Week);
        // The week arrow opens the shared Pan_Grid picker, with loWeek as its owner.
        ASSERT_EQ(screen.Pan_Grid->Owner(), TfrmHolidaySetting::loWeek);
        screen.Pan_Grid->grdList->selectRow(3);
        EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("HolidaySetting_PeriodList")));
        // Week row 3 and day row 2 together make the rule described in Lb_DayMessage. Img_AddClick
        // then appends it as a third row.
        screen.grdWeekListClickCell(TfrmHolidaySetting::loWeek, 3);
        screen.Pan_Grid->prClose();
        screen.grdWeekListClickCell(TfrmHolidaySetting::loDay, 2);
        EXPECT_EQ(screen.Lb_DayMessage->text(), QStringLiteral("매월 15일부터 21일 사이에 위치한 수요일이 휴무일로 설정됩니다."));
        screen.Img_AddClick();
        EXPECT_EQ(screen.grdHolidayList->rowCount(), 3);
        // The weekly Monday is removed: it goes marked.
        screen.grdHolidayListClickCell(0, 3);
        // Pressing column 3 of row 0 drops the weekly rule from the grid, which brings the count
        // back to 2.
        EXPECT_EQ(screen.grdHolidayList->rowCount(), 2);
        EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("HolidaySetting_Rules")));

        QString text;
        // Set up before the save, because the save raises the popup.
        prAnswerPopUp(text);
        screen.Img_SaveClick();
        EXPECT_EQ(text, QStringLiteral("휴무일 설정이 저장되었습니다."));
        // A confirmed save closes the screen.
        EXPECT_FALSE(screen.isVisible());
    }
    // Read after the scope ends, when the screen is gone. The simulator holds two rules for P0001,
    // and the added one's week division is stored as "3".
    const QJsonArray rules = FLink.FLink.FSimulator.fnHolidayBook().fnHolidays(QStringLiteral("P0001")).value(QStringLiteral("rules")).toArray();
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules.at(1).toObject().value(QStringLiteral("clsd_wkno_div_cd")).toString(), QStringLiteral("3"));

    TfrmHolidaySetting reopened(nullptr);
    reopened.show();
    ASSERT_TRUE(fnWaitUntil([&] { return reopened.Pan_HolidayList->isVisible(); }, cLoadDeadline));
    EXPECT_EQ(reopened.grdHolidayList->rowCount(), 2);
    EXPECT_EQ(reopened.grdHolidayList->item(1, 0)->text() + reopened.grdHolidayList->item(1, 2)->text(), QStringLiteral("매월 셋째수요일"));
    // Only the flag changed: one request, then closed.
    reopened.Img_Holiday_YMouseDown(false);
    QString text;
    prAnswerPopUp(text);
    reopened.Img_SaveClick();
    EXPECT_EQ(text, QStringLiteral("휴무일 설정이 저장되었습니다."));
    EXPECT_EQ(fnRequestCount("/o2o/shop/sh/ChgRHoliday"), 1);
    // The stored publicHoliday flag is false, matching the Img_Holiday_YMouseDown(false) press.
    EXPECT_FALSE(FLink.FLink.FSimulator.fnHolidayBook().fnHolidays(QStringLiteral("P0001")).value(QStringLiteral("publicHoliday")).toBool());
}

TEST_F(ShopLimitsScreensTest, MenuSoldOutAndBackOnSale)
{
    TfrmMenuTempStop screen(nullptr);
    QString asked;
    // FConfirm receives the item's name and whether it is sold out now. Returning true lets the
    // change go ahead.
    screen.FConfirm = [&asked](const QString& name, bool soldOutNow) {
        asked = name + (soldOutNow ? QStringLiteral(" 해제") : QStringLiteral(" 품절"));
        return true;
    };
    screen.show();
    ASSERT_TRUE(fnWaitUntil([&] { return screen.grdSoldoutList->isVisible(); }, cLoadDeadline));
    // Sell states 3 and 4 are never listed; names are cut after 30.
    EXPECT_EQ(screen.grdSoldoutList->rowCount(), 4);
    EXPECT_EQ(fnRowOf(screen.grdSoldoutList, "M003"), -1);
    // A cut name is 30 characters plus "...", which makes 33. A name of exactly 30, as for M005,
    // is kept whole.
    EXPECT_EQ(screen.grdSoldoutList->item(fnRowOf(screen.grdSoldoutList, "M006"), 1)->text().size(), 33);
    EXPECT_EQ(screen.grdSoldoutList->item(fnRowOf(screen.grdSoldoutList, "M005"), 1)->text().size(), 30);
    const int soldOut = fnRowOf(screen.grdSoldoutList, "M002");
    // Column 3's check state mirrors the item's sold-out flag.
    EXPECT_EQ(screen.grdSoldoutList->item(soldOut, 3)->checkState(), Qt::Checked);
    EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("MenuTempStop_Menus")));

    const int onSale = fnRowOf(screen.grdSoldoutList, "M001");
    // Column 2 toggles the item. The first press sets the book's sldot_yn to "1", and the second
    // sets it back to "0".
    screen.grdSoldoutListClickCell(onSale, 2);
    EXPECT_EQ(asked, QStringLiteral("후라이드 치킨 품절"));
    EXPECT_EQ(screen.grdSoldoutList->item(onSale, 3)->checkState(), Qt::Checked);
    EXPECT_EQ(fnBookState(fnBook().fnMenus(), "menu_id", "M001"), QStringLiteral("1"));
    screen.grdSoldoutListClickCell(onSale, 2);
    EXPECT_EQ(asked, QStringLiteral("후라이드 치킨 해제"));
    EXPECT_EQ(screen.grdSoldoutList->item(onSale, 3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(fnBookState(fnBook().fnMenus(), "menu_id", "M001"), QStringLiteral("0"));
    // The menu update carries no hide_yn, and its sldot_yn is a JSON number. The option update
    // below also sends hide_yn as the number 0.
    const QJsonObject menuBody = FLink.FLink.FSimulator.fnRequests(QStringLiteral("/o2o/shop/me/requestChgMenuSoldOutUpdate"))
                                     .last().FJson.object().value(QStringLiteral("dma_req")).toObject();
    EXPECT_FALSE(menuBody.contains(QStringLiteral("hide_yn")));
    EXPECT_TRUE(menuBody.value(QStringLiteral("sldot_yn")).isDouble());

    screen.Chk_SoldoutView->click();
    // The view box limits the grid to sold-out items. With M001 back on sale, only M002 is left.
    EXPECT_EQ(screen.grdSoldoutList->rowCount(), 1);

    // Switching to the option tab starts a load. Unticking the view box again lists every option,
    // so OP001 appears.
    screen.Img_MenuMouseDown(motOption);
    ASSERT_TRUE(fnWaitUntil([&] { return fnRowOf(screen.grdSoldoutList, "OP002") >= 0; }, cLoadDeadline));
    screen.Chk_SoldoutView->click();
    ASSERT_TRUE(fnWaitUntil([&] { return fnRowOf(screen.grdSoldoutList, "OP001") >= 0; }, cLoadDeadline));
    EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("MenuTempStop_Options")));
    screen.grdSoldoutListClickCell(fnRowOf(screen.grdSoldoutList, "OP001"), 2);
    EXPECT_EQ(fnBookState(fnBook().fnOptions(), "optn_id", "OP001"), QStringLiteral("1"));
    const QJsonObject optionBody = FLink.FLink.FSimulator.fnRequests(QStringLiteral("/o2o/shop/me/requestChgSoldOutOptUpdate"))
                                       .last().FJson.object().value(QStringLiteral("dma_req")).toObject();
    EXPECT_EQ(optionBody.value(QStringLiteral("hide_yn")).toInt(-1), 0);
    EXPECT_TRUE(optionBody.value(QStringLiteral("hide_yn")).isDouble());

    // A refused change leaves the row as it was.
    FLink.FLink.FSimulator.prScript(QStringLiteral("/o2o/shop/me/requestChgSoldOutOptUpdate"),
        TSimReply::fnRaw(R"({"dma_error":{"result":"FAIL","resultCode":"900","resultMsg":""}})"));
    const int option = fnRowOf(screen.grdSoldoutList, "OP003");
    screen.grdSoldoutListClickCell(option, 2);
    EXPECT_EQ(screen.grdSoldoutList->item(option, 3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(fnBookState(fnBook().fnOptions(), "optn_id", "OP003"), QStringLiteral("0"));
}

TEST_F(ShopLimitsScreensTest, AnotherShopNeverShowsTheFormerShopsItems)
{
    TfrmMenuTempStop screen(nullptr);
    int asked = 0;
    screen.FConfirm = [&asked](const QString&, bool) {
        ++asked;
        return true;
    };
    screen.show();
    ASSERT_TRUE(fnWaitUntil([&] { return screen.grdSoldoutList->isVisible(); }, cLoadDeadline));
    ASSERT_TRUE(screen.FShopBox->Sh_Patsto->isVisible());
    // Picking group row 1 sets the group to G01. The shop switch is expected to reset it.
    screen.grdTempStopClickCell(1);
    ASSERT_EQ(screen.Rules().GroupID(), QStringLiteral("G01"));
    // The baseline count of list loads. The switch below must add exactly two more.
    const int listLoads = static_cast<int>(FLink.FLink.FSimulator.fnRequests(QStringLiteral("/o2o/shop/me/requestChgMenuSoldOut")).size());

    // The second shop's lists are refused.
    const TSimReply refused = TSimReply::fnRaw(R"({"dma_error":{"result":"FAIL","resultCode":"900","resultMsg":""}})");
    // One refusal is scripted for each of the two list loads that the shop switch makes.
    FLink.FLink.FSimulator.prScript(QStringLiteral("/o2o/shop/me/requestChgMenuSoldOut"), refused);
    FLink.FLink.FSimulator.prScript(QStringLiteral("/o2o/shop/me/requestChgMenuSoldOut"), refused);
    screen.FShopBox->prChooseShop(1);
    ASSERT_TRUE(fnWaitUntil(
        [&] { return FLink.FLink.FSimulator.fnRequests(QStringLiteral("/o2o/shop/me/requestChgMenuSoldOut")).size() == listLoads + 2; },
        cLoadDeadline));
    // The spinner must be gone so the checks see the screen after both failed loads.
    ASSERT_TRUE(fnWaitUntil([] { return !fnSpinnerShown(); }, cLoadDeadline));
    EXPECT_EQ(screen.PatStoNo(), QStringLiteral("P0002"));
    EXPECT_FALSE(screen.grdSoldoutList->isVisible());
    EXPECT_EQ(screen.Lb_Group->text(), QStringLiteral("전 체"));
    // After the failed switch the group is reset to all, with id "00000000". A press on row 0 then
    // asks nothing and sends no update.
    EXPECT_EQ(screen.Rules().GroupID(), QStringLiteral("00000000"));
    screen.grdSoldoutListClickCell(0, 2);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(FLink.FLink.FSimulator.fnRequests(QStringLiteral("/o2o/shop/me/requestChgMenuSoldOutUpdate")).isEmpty());
}

// The ways the option tab's loads can fail after a switch from the menus.
struct TTabLoadCase
{
    // Names the test instance through PrintTo and the name generator of the suite.
    const char* FName;
    TSimReply FReply;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const TTabLoadCase& row, std::ostream* out)
{
    *out << row.FName;
}

class SoldOutScreenTabSwitch : public ShopLimitsScreensTest, public ::testing::WithParamInterface<TTabLoadCase>
{
};

TEST_P(SoldOutScreenTabSwitch, LeavesNoRowOfTheOtherTabToPress)
{
    TfrmMenuTempStop screen(nullptr);
    int asked = 0;
    screen.FConfirm = [&asked](const QString&, bool) {
        ++asked;
        return true;
    };
    screen.show();
    ASSERT_TRUE(fnWaitUntil([&] { return screen.grdSoldoutList->isVisible(); }, cLoadDeadline));
    ASSERT_GE(fnRowOf(screen.grdSoldoutList, "M001"), 0);

    const QString optionLists = QStringLiteral("/o2o/shop/me/requestChgSoldOutOpt");
    // One failing reply for each of the two option list requests that the switch to options makes.
    // The wait counts to 2 for that reason.
    FLink.FLink.FSimulator.prScript(optionLists, GetParam().FReply);
    FLink.FLink.FSimulator.prScript(optionLists, GetParam().FReply);
    screen.Img_MenuMouseDown(motOption);
    ASSERT_TRUE(fnWaitUntil([&] { return FLink.FLink.FSimulator.fnRequests(optionLists).size() >= 2; }, cLoadDeadline));
    ASSERT_TRUE(fnWaitUntil([] { return !fnSpinnerShown(); }, cLoadDeadline));
    // The tab still becomes option after failed loads. The grid is hidden and no menu row remains,
    // so presses on rows 0 to 3 reach neither FConfirm nor either update path.
    EXPECT_EQ(screen.Rules().Tab(), motOption);
    EXPECT_FALSE(screen.grdSoldoutList->isVisible());
    EXPECT_EQ(fnRowOf(screen.grdSoldoutList, "M001"), -1);
    for (int row = 0; row < 4; ++row)
        screen.grdSoldoutListClickCell(row, 2);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(FLink.FLink.FSimulator.fnRequests(QStringLiteral("/o2o/shop/me/requestChgSoldOutOptUpdate")).isEmpty());
    EXPECT_TRUE(FLink.FLink.FSimulator.fnRequests(QStringLiteral("/o2o/shop/me/requestChgMenuSoldOutUpdate")).isEmpty());
}

// The three failures are a refusal inside a successful body, an HTTP 500 and unreadable JSON.
INSTANTIATE_TEST_SUITE_P(SoldOut, SoldOutScreenTabSwitch,
    ::testing::Values(TTabLoadCase{"Refused", TSimReply::fnRaw(R"({"dma_error":{"result":"FAIL","resultCode":"900","resultMsg":""}})")},
        TTabLoadCase{"ServerError", TSimReply::fnHttpError(500)}, TTabLoadCase{"Unreadable", TSimReply::fnBrokenJson()}),
    [](const auto& info) { return std::string(info.param.FName); });

// Shop numbers and ids are the service's texts: each reaches the simulator
// as the very JSON string the screen holds, whatever it looks like.
struct TIdCase
{
    const char* FName;
    const char* FId;
};

void PrintTo(const TIdCase& row, std::ostream* out)
{
    *out << row.FName;
}

// A value as it stood in the request: "0001234" with its quotes, 1234 without.
std::string fnJsonOf(const QJsonValue& value)
{
    // Serialising the value inside a one-element array, then dropping the first and last
    // characters (the brackets), leaves the value's own JSON text.
    const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return text.mid(1, text.size() - 2).toStdString();
}

class SoldOutIds : public ShopLimitsScreensTest, public ::testing::WithParamInterface<TIdCase>
{
};

TEST_P(SoldOutIds, GoOutAsTheTextsTheyAre)
{
    const QString id = QString::fromLatin1(GetParam().FId);
    // Both tabs run in one test. Each tab posts to its own update path, so each path must hold
    // exactly one request.
    for (const TMenuOptionTap tab : {motMenu, motOption}) {
        SCOPED_TRACE(tab == motMenu ? "menu" : "option");
        const bool option = tab == motOption;
        const QString idKey = option ? QStringLiteral("optn_id") : QStringLiteral("menu_id");
        const QString groupKey = option ? QStringLiteral("optn_grp_id") : QStringLiteral("menu_grp_id");
        // A one-item reply in the shape fnReadList reads: group, id, name, sldot_yn "0" and sell
        // state "01".
        const QJsonObject item{{groupKey, QStringLiteral("G1")}, {idKey, id}, {option ? QStringLiteral("optn_nm") : QStringLiteral("menu_nm"), QStringLiteral("치즈")},
            {QStringLiteral("sldot_yn"), QStringLiteral("0")}, {option ? QStringLiteral("optn_sell_stat_cd") : QStringLiteral("menu_sell_stat_cd"), QStringLiteral("01")}};
        const QJsonObject reply{{QStringLiteral("dma_error"),
                                    QJsonObject{{QStringLiteral("result"), QStringLiteral("SUCCESS")}, {QStringLiteral("resultCode"), QStringLiteral("000")},
                                        {QStringLiteral("resultMsg"), QString()}}},
            {option ? QStringLiteral("dlt_menuOption") : QStringLiteral("dlt_menuSoldOut"), QJsonArray{item}}};
        TMenuTempStopRules rules;
        rules.prSetTab(tab);
        // roReplaced means the rows were taken in, so fnItemRows has the item at index 0.
        ASSERT_EQ(rules.fnReadList(option ? slOptions : slMenus, QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact))),
            TMenuTempStopRules::roReplaced);
        const TSoldOutItemRow row = rules.fnItemRows().value().at(0);
        // The id stands for the shop number too.
        EXPECT_TRUE(rules.SetSoldOutMenu(row, true, id, QStringLiteral("1234567890"),
            [](const QString& url, const QString& request, QString& answer) { return fnSendJSonObject(url, request, answer); }));
        const QList<TSimRequest> sent = FLink.FLink.FSimulator.fnRequests(
            option ? QStringLiteral("/o2o/shop/me/requestChgSoldOutOptUpdate") : QStringLiteral("/o2o/shop/me/requestChgMenuSoldOutUpdate"));
        ASSERT_EQ(sent.size(), 1);
        const QJsonObject body = sent.last().FJson.object().value(QStringLiteral("dma_req")).toObject();
        const std::string quoted = '"' + id.toStdString() + '"';
        // The shop number and id must reach the simulator as JSON strings with the exact text,
        // while sldot_yn goes out as the bare number 1.
        EXPECT_EQ(fnJsonOf(body.value(QStringLiteral("patsto_no"))), quoted);
        EXPECT_EQ(fnJsonOf(body.value(idKey)), quoted);
        EXPECT_EQ(fnJsonOf(body.value(QStringLiteral("sldot_yn"))), "1");
    }
}

INSTANTIATE_TEST_SUITE_P(SoldOut, SoldOutIds,
    ::testing::Values(TIdCase{"LeadingZeros", "0001234"}, TIdCase{"BeyondDoublePrecision", "12345678901234567"}, TIdCase{"Exponent", "1e3"},
        TIdCase{"Letters", "P0001"}, TIdCase{"PlainDigits", "42"}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST_F(ShopLimitsScreensTest, NearbyLimitShownClearedAndSetWithTheServicesTimes)
{
    TfrmNearbyDeliveryOrder screen(nullptr);
    std::vector<TNearbyConfirmation> confirmations;
    // The screen hands its confirmations and URLs to these callbacks, which only record them.
    screen.FShowConfirmation = [&confirmations](const TNearbyConfirmation& confirmation) { confirmations.push_back(confirmation); };
    QStringList opened;
    screen.FOpenUrl = [&opened](const QString& url) {
        opened.append(url);
        return true;
    };
    screen.show();
    ASSERT_TRUE(fnWaitUntil([&] { return screen.Pan_Setting->isVisible(); }, cLoadDeadline));
    // Three kilometres at most: 1 to 2.5 offered, the limit of 2 chosen.
    EXPECT_EQ(fnImageTag(screen.Img_Distances.at(2)), 1);
    // With three kilometres at most, the fifth distance image is hidden.
    EXPECT_FALSE(screen.Img_Distances.at(4)->isVisible());
    EXPECT_TRUE(screen.Lb_Setting_Result->text().endsWith(QStringLiteral("까지 설정 되었습니다.")));
    // Save stays disabled until the setting differs from the one loaded.
    EXPECT_FALSE(screen.Img_Save->isEnabled());
    EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("NearbyDelivery_Limit")));

    // Turning the limit off enables Save. The resulting confirmation has screen type 2.
    screen.Img_UsedMouseDown(false);
    ASSERT_TRUE(screen.Img_Save->isEnabled());
    screen.Img_SaveClick();
    ASSERT_EQ(confirmations.size(), 1U);
    EXPECT_EQ(confirmations.back().FScreenType, 2);
    // Img_Unused getting tag 1 and becoming enabled marks the end of the off request.
    ASSERT_TRUE(fnWaitUntil([&] { return fnImageTag(screen.Img_Unused) == 1 && screen.Img_Unused->isEnabled(); }, cLoadDeadline));
    EXPECT_FALSE(screen.Pan_Setting->isVisible());
    EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("NearbyDelivery_NoLimit")));

    screen.Img_UsedMouseDown(true);
    // Distance index 1 and period index 4 are confirmed as 1500 metres and 240 minutes, and the
    // book stores a limit of 1500.
    screen.Img_DistanceMouseDown(1);
    screen.Img_PeriodMouseDown(4);
    screen.Img_SaveClick();
    ASSERT_EQ(confirmations.size(), 2U);
    EXPECT_EQ(confirmations.back().FScreenType, 1);
    EXPECT_EQ(confirmations.back().FDistance, 1500.0);
    EXPECT_EQ(confirmations.back().FTime, 240);
    const QJsonObject stored = FLink.FLink.FSimulator.fnDeliveryDistanceBook().fnDistance(QStringLiteral("P0001"));
    ASSERT_TRUE(fnWaitUntil([&] { return screen.Pan_Setting_Result->isVisible(); }, cLoadDeadline));
    // The result line is built from the change and end times that the simulator stored.
    EXPECT_EQ(screen.Lb_Setting_Result->text(),
        fnNearbyResultLine(stored.value(QStringLiteral("delv_dist_chg_dttm")).toString(), stored.value(QStringLiteral("delv_dist_end_dttm")).toString()));
    EXPECT_EQ(stored.value(QStringLiteral("delv_dist_lmt")).toInt(), 1500);

    gBossSiteUrlHomeN.prSet(QStringLiteral("https://boss.example/auto?token="));
    gAccessToken.prSet(QStringLiteral("TOKEN"));
    screen.Img_GoBossSiteClick();
    // The screen adds the access token to the configured base, then appends the link code and the
    // shop number as query parameters.
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://boss.example/auto?token=TOKEN&link=QX0101-04-nearOrd&patstono=P0001")});
}

TEST_F(ShopLimitsScreensTest, NearbyShopOfOneKilometreCannotSetALimit)
{
    TfrmNearbyDeliveryOrder screen(nullptr);
    screen.show();
    ASSERT_TRUE(fnWaitUntil([&] { return screen.Pan_Setting->isVisible(); }, cLoadDeadline));
    // Row 1 is the second shop, whose maximum is one kilometre.
    screen.FShopBox->prChooseShop(1);
    ASSERT_TRUE(fnWaitUntil([&] { return fnImageTag(screen.Img_Unused) == 1 && screen.Img_Unused->isEnabled(); }, cLoadDeadline));
    screen.Img_UsedMouseDown(true);
    EXPECT_TRUE(screen.Img_Distances.at(0)->isVisible());
    // With one kilometre at most, the only distance is shown but disabled, so neither reason 1 nor
    // Save can be used.
    EXPECT_FALSE(screen.Img_Distances.at(0)->isEnabled());
    EXPECT_FALSE(screen.Img_Reasons.at(1)->isEnabled());
    EXPECT_FALSE(screen.Img_Save->isEnabled());
    EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("NearbyDelivery_OneKilometre")));
}

TEST(ShopLimitsConfirmations, PicturesOfTheConfirmations)
{
    TfrmMenuTempStopConfirm soldOut(nullptr);
    // The 22-character name is cut to its first 20 characters plus "...".
    soldOut.prShow(fnConfirmName(QStringLiteral("가나다라마바사아자차카타파하가나다라마바사아")), false);
    soldOut.show();
    EXPECT_TRUE(soldOut.Pan_SoldOut->isVisible());
    EXPECT_EQ(soldOut.Lb_SoldOut_Menu->text(), QStringLiteral("가나다라마바사아자차카타파하가나다라마바...") );
    EXPECT_TRUE(fnSaveScreenshot(&soldOut, QStringLiteral("MenuTempStop_ConfirmSoldOut")));
    TfrmMenuTempStopConfirm cancel(nullptr);
    // With true, meaning a release of a sold-out item, Pan_SoldOut stays hidden.
    cancel.prShow(QStringLiteral("양념 치킨"), true);
    cancel.show();
    EXPECT_FALSE(cancel.Pan_SoldOut->isVisible());
    EXPECT_TRUE(fnSaveScreenshot(&cancel, QStringLiteral("MenuTempStop_ConfirmCancel")));

    TfrmNearbyDeliveryOrderConfirm set(nullptr);
    // Screen type 1 shows a set limit: 1500 reads as 1.5Km and 240 reads as 4 hours.
    set.SetScreenType(1);
    set.SetReason(QStringLiteral("기상악화"));
    set.SetDistance(1500);
    set.SetTime(240);
    set.show();
    EXPECT_EQ(set.Lb_Distance->text(), QStringLiteral("거리설정 : 1.5Km"));
    EXPECT_EQ(set.Lb_Time->text(), QStringLiteral("시간설정 : 4시간"));
    EXPECT_TRUE(fnSaveScreenshot(&set, QStringLiteral("NearbyDelivery_ConfirmSet")));
    TfrmNearbyDeliveryOrderConfirm off(nullptr);
    off.SetScreenType(2);
    off.show();
    EXPECT_FALSE(off.Lb_Reason->isVisible());
    // Type 2 hides the reason line, and the dialog comes out shorter than the type 1 one.
    EXPECT_LT(off.height(), set.height());
    EXPECT_TRUE(fnSaveScreenshot(&off, QStringLiteral("NearbyDelivery_ConfirmOff")));
}

} // namespace
