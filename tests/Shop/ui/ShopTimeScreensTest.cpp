/*
 * Runs the shop time screens end to end against a simulator reached over loopback HTTPS through
 * the program's request thread. SetUp starts the link, gives the simulator a business of six shops
 * and starts the thread, which TearDown stops. Each test shows a screen, waits for its list panel,
 * presses controls and picks times, answers the popup raised by saving, and after a save opens a
 * fresh screen to read the stored rules back. A parameterized suite swaps each screen's request
 * poster for one that never sends, and checks that the loading spinner still comes down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QTableWidget>

#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRolling.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Widgets/uShopBox.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Agent/Shop/ui/uBreakTimeSetting.h"
#include "Agent/Shop/ui/uBusinessTimeSetting.h"
#include "Agent/Shop/ui/uHolidaySetting.h"
#include "Agent/Shop/ui/uMenuTempStop.h"
#include "Agent/Shop/ui/uNearbyDeliveryOrder.h"
#include "tests/Shop/ShopTestSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

// Generous wait for loads, which make a round trip over HTTPS to the simulator.
constexpr std::chrono::seconds cLoadDeadline(60);

// A business of six shops, the first the simulator's demo shop, one name
// wider than the box.
QJsonObject fnSixShops()
{
    // Shop numbers are padded to four digits: index 3 gives P0003. Screens pick shops by
    // zero-based position, so prChooseShop(1) selects P0002 and prChooseShop(5) selects P0006.
    QJsonArray shops;
    for (int index = 1; index <= 6; ++index)
        shops.append(QJsonObject{{QStringLiteral("patsto_no"), QStringLiteral("P%1").arg(index, 4, 10, QLatin1Char('0'))},
            {QStringLiteral("patsto_nm"), index == 3 ? QStringLiteral("포카니 아주아주 긴 이름의 세 번째 가게 (테헤란로 지점)")
                                                     : QStringLiteral("포카니 %1호점").arg(index)}});
    return QJsonObject{{QStringLiteral("shops"), shops}};
}

// The screens against the simulator over loopback HTTPS, through the
// request thread as in the program.
class ShopTimeScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FLink.fnStart(error)) << error.toStdString();
        // The shop list is in place before the request thread starts, so every screen's first load
        // sees six shops.
        FLink.FLink.FSimulator.fnOrderBook().prSetShop(fnSixShops());
        FRequests.prStart();
    }
    void TearDown() override { FRequests.prStop(); }

    // Confirms the next message popup and hands back its text.
    void prAnswerPopUp(QString& text, QWidget* screen = nullptr, const QString& screenshot = QString())
    {
        // The watcher is armed before the save click that raises the popup; it copies the message,
        // optionally saves a screenshot with the popup over the screen, then accepts it.
        prWhen([] { return !gMessagePopUp.isNull() && gMessagePopUp->isVisible(); }, [&text, screen, screenshot] {
            text = gMessagePopUp->lblMsg->text();
            if (screen)
                fnSaveScreenshotWithPopUp(screen, gMessagePopUp, screenshot);
            gMessagePopUp->accept();
        });
    }

    // The simulator has answered a break load of the shop.
    bool fnLoadedShop(const QString& patStoNo) const
    {
        // Scans the simulator's recorded break-time queries for one whose dma_para carries this
        // shop number.
        for (const TSimRequest& request : FLink.FLink.FSimulator.fnRequests(QStringLiteral("/o2o/shop/sh/requestQryBreakTimeInfo")))
            if (request.FJson.object().value(QStringLiteral("dma_para")).toObject().value(QStringLiteral("patsto_no")).toString() == patStoNo)
                return true;
        return false;
    }

    TShopScheduleLink FLink;
    TRequestHttpThread FRequests{0};
};

bool fnShown(const TfrmBusinessTimeSetting& screen)
{
    // The list panel becomes visible once a load has filled it.
    return screen.Pan_BusinessTimeSetting_List->isVisible();
}

TEST_F(ShopTimeScreensTest, BusinessHoursLoadEditSaveAndReopen)
{
    {
        // This screen lives in its own scope, so it is destroyed before the reopened one reads
        // what was saved.
        TfrmBusinessTimeSetting screen(nullptr);
        screen.show();
        ASSERT_TRUE(fnWaitUntil([&] { return fnShown(screen); }, cLoadDeadline));
        // The first shop, P0001, is selected on open.
        EXPECT_EQ(screen.PatStoNo(), QStringLiteral("P0001"));
        EXPECT_EQ(fnImageTag(screen.Img_Weekend_Y), 1);
        // Row 5 ends at hour 26, shown as 2 a.m. of the next day; the reopened screen reads 26
        // back.
        EXPECT_EQ(screen.FPicker->Box(5, tbEndHour).FLabel->text(), QStringLiteral("오전 2 시 (익일)"));
        EXPECT_FALSE(screen.RowControls(7).PanDayRight->isVisible());
        EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("BusinessTime_PerWeekday")));

        prMousePress(screen.FShopBox->Img_DownCombo_Patsto);
        EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("BusinessTime_ShopList")));
        // With the shop list open, a box's arrow closes it and opens its own list.
        prMousePress(screen.FPicker->Box(1, tbStartHour).FArrow);
        EXPECT_FALSE(screen.FShopBox->fnListOpen());
        ASSERT_TRUE(screen.FPicker->fnOpen());
        EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("BusinessTime_Picker")));
        // The start list is indexed by hour, so row 10 sets row 1's start to 10.
        screen.FPicker->prChoose(10);
        EXPECT_EQ(screen.Rules().Row(1).StartHour, 10);
        // Marking row 2 open all day hides its right-hand times and is stored as AldyBizYn "1".
        prMousePress(screen.RowControls(2).ImgWholeDay);
        EXPECT_FALSE(screen.RowControls(2).PanDayRight->isVisible());

        QString text;
        prAnswerPopUp(text);
        // A successful save confirms in the popup and closes the screen.
        screen.Img_SaveClick();
        EXPECT_EQ(text, QStringLiteral("영업시간 설정이 저장되었습니다."));
        EXPECT_FALSE(screen.isVisible());
    }
    TfrmBusinessTimeSetting reopened(nullptr);
    reopened.show();
    ASSERT_TRUE(fnWaitUntil([&] { return fnShown(reopened); }, cLoadDeadline));
    EXPECT_EQ(reopened.Rules().Row(1).StartHour, 10);
    EXPECT_EQ(reopened.Rules().Row(2).AldyBizYn, QStringLiteral("1"));
    EXPECT_EQ(reopened.Rules().Row(5).EndHour, 26);
}

TEST_F(ShopTimeScreensTest, BusinessHoursEveryDayAndAnotherShop)
{
    TfrmBusinessTimeSetting screen(nullptr);
    screen.show();
    ASSERT_TRUE(fnWaitUntil([&] { return fnShown(screen); }, cLoadDeadline));
    // One rule for every day labels row 1 Monday to Sunday and hides the other day rows.
    prMousePress(screen.Img_Weekend_N);
    EXPECT_EQ(screen.RowControls(1).LbDay->text(), QStringLiteral("월~일"));
    EXPECT_FALSE(screen.RowControls(2).PanDay->isVisible());
    EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("BusinessTime_EveryDay")));

    // A shop without hours: reset, then shown every day from midnight.
    prMousePress(screen.FShopBox->Img_DownCombo_Patsto);
    screen.FShopBox->prChooseShop(1);
    // fnShown is already true from the first shop, so the wait also needs FirstSetting, which the
    // new shop's empty hours set.
    ASSERT_TRUE(fnWaitUntil([&] { return fnShown(screen) && screen.Rules().FirstSetting(); }, cLoadDeadline));
    EXPECT_EQ(screen.PatStoNo(), QStringLiteral("P0002"));
    EXPECT_EQ(screen.FPicker->Box(1, tbEndHour).FLabel->text(), QStringLiteral("오전 1 시"));
    QString text;
    prAnswerPopUp(text);
    screen.Img_SaveClick();
    EXPECT_EQ(text, QStringLiteral("영업시간 설정이 저장되었습니다."));
    // The simulator stored the every-day mode for P0002.
    EXPECT_EQ(FLink.FLink.FSimulator.fnShopSchedule().fnSchedule(QStringLiteral("P0002")).value(QStringLiteral("mode")).toString(),
        QStringLiteral("매일"));
}

bool fnSpinnerUp()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    // The spinner counts as up while any top-level TfrmRolling window is visible.
    return std::any_of(windows.cbegin(), windows.cend(), [](QWidget* window) { return qobject_cast<TfrmRolling*>(window) && window->isVisible(); });
}

bool fnLoaded(const TfrmBreakTimeSetting& screen)
{
    return screen.Pan_BreakTimeSetting_List->isVisible();
}

TEST_F(ShopTimeScreensTest, BreakTimesAddSaveAndReopen)
{
    {
        TfrmBreakTimeSetting screen(nullptr);
        screen.show();
        ASSERT_TRUE(fnWaitUntil([&] { return fnLoaded(screen); }, cLoadDeadline));
        EXPECT_EQ(fnImageTag(screen.RowControls(1).ImgDay), 1);
        EXPECT_FALSE(screen.RowControls(1).PanDay->isHidden());
        EXPECT_FALSE(screen.RowControls(2).ImgSame->isHidden());
        EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("BreakTime_Loaded")));

        // Ticking row 6's day and pressing add shows its time boxes.
        prMousePress(screen.RowControls(6).LbChkDay);
        screen.Img_AddClick();
        ASSERT_FALSE(screen.RowControls(6).PanDay->isHidden());
        prMousePress(screen.FPicker->Box(6, tbStartHour).FArrow);
        // Start 23, then end row 1: the end list begins one hour after the start, at 24, so row 1
        // is 25, past midnight.
        screen.FPicker->prChoose(23);
        prMousePress(screen.FPicker->Box(6, tbEndHour).FArrow);
        EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("BreakTime_Picker")));
        screen.FPicker->prChoose(1);
        EXPECT_EQ(screen.Rules().Row(6).EndHour, 25);

        // Monday from 08:00 lies before the day's opening at 09:30.
        prMousePress(screen.FPicker->Box(1, tbStartHour).FArrow);
        // A start of 8 falls before Monday's opening, so saving shows a check message and the
        // screen stays open.
        screen.FPicker->prChoose(8);
        QString text;
        prAnswerPopUp(text, &screen, QStringLiteral("BreakTime_Check"));
        screen.Img_SaveClick();
        // The popup shows the line break as one.
        EXPECT_EQ(text, QStringLiteral("월요일 브레이크 타임을 영업시간 내로 설정해 주세요.\n(영업시간 : 오전 09:30 ~ 오후 10:00)"));
        EXPECT_TRUE(screen.isVisible());

        prMousePress(screen.FPicker->Box(1, tbStartHour).FArrow);
        // A start of 15 lies within Monday's hours, so this save goes through.
        screen.FPicker->prChoose(15);
        prAnswerPopUp(text);
        screen.Img_SaveClick();
        EXPECT_EQ(text, QStringLiteral("브레이크타임 설정이 저장되었습니다."));
    }
    TfrmBreakTimeSetting reopened(nullptr);
    reopened.show();
    ASSERT_TRUE(fnWaitUntil([&] { return fnLoaded(reopened); }, cLoadDeadline));
    EXPECT_TRUE(reopened.Rules().fnRowShown(6));
    EXPECT_EQ(reopened.Rules().Row(6).StartHour, 23);
    EXPECT_EQ(reopened.Rules().Row(6).EndHour, 25);
}

TEST_F(ShopTimeScreensTest, BreakTimesOfAShopWithoutBreaksAskForOne)
{
    TfrmBreakTimeSetting screen(nullptr);
    screen.show();
    ASSERT_TRUE(fnWaitUntil([&] { return fnLoaded(screen); }, cLoadDeadline));
    // Open the shop list and pick the sixth shop, P0006, which has no breaks; the list panel hides
    // while it loads.
    screen.FShopBox->prToggleList();
    screen.FShopBox->prChooseShop(5);
    EXPECT_FALSE(fnLoaded(screen));
    // Loaded here means the simulator saw P0006's query and the spinner is down, since the list
    // panel is not used.
    ASSERT_TRUE(fnWaitUntil([&] { return fnLoadedShop(QStringLiteral("P0006")) && !fnSpinnerUp(); }, cLoadDeadline));
    QString text;
    prAnswerPopUp(text);
    screen.Img_SaveClick();
    EXPECT_EQ(text, QStringLiteral("브레이크 타임을 설정해 주세요."));
}

// A request the request thread refuses ends the wait like a failed one.
struct TRefusedCase
{
    const char* FName;
    // Builds a fresh screen for each run, owned by the test.
    std::function<std::unique_ptr<TShopScreenBase>()> FCreate;
};

void PrintTo(const TRefusedCase& row, std::ostream* out)
{
    *out << row.FName;
}

class ShopScreenRefusedRequest : public ::testing::TestWithParam<TRefusedCase>
{
};

TEST_P(ShopScreenRefusedRequest, TakesTheSpinnerDown)
{
    const std::unique_ptr<TShopScreenBase> screen = GetParam().FCreate();
    int refused = 0;
    // The replacement poster counts each request and never sends it, so no reply ever arrives.
    screen->FPostRequest = [&refused](std::unique_ptr<TRequestHttp>&) { ++refused; };
    screen->show();
    ASSERT_TRUE(fnWaitUntil([&] { return refused > 0; }));
    EXPECT_TRUE(fnWaitUntil([] { return !fnSpinnerUp(); })) << "the spinner stayed up";
    // Exactly one post: the screen does not retry.
    EXPECT_EQ(refused, 1);
}

// Each screen runs once, and FName names the test instance.
INSTANTIATE_TEST_SUITE_P(
    Screens, ShopScreenRefusedRequest,
    ::testing::Values(TRefusedCase{"BusinessHours", [] { return std::make_unique<TfrmBusinessTimeSetting>(nullptr); }},
                      TRefusedCase{"BreakTimes", [] { return std::make_unique<TfrmBreakTimeSetting>(nullptr); }},
                      TRefusedCase{"ClosingDays", [] { return std::make_unique<TfrmHolidaySetting>(nullptr); }},
                      TRefusedCase{"SoldOut", [] { return std::make_unique<TfrmMenuTempStop>(nullptr); }},
                      TRefusedCase{"NearbyDelivery", [] { return std::make_unique<TfrmNearbyDeliveryOrder>(nullptr); }}),
    [](const ::testing::TestParamInfo<TRefusedCase>& info) { return std::string(info.param.FName); });

} // namespace
