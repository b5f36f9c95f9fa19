#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTableWidget>
#include <QTimer>

#include "Agent/MealTicket/ui/uMealTicketSearch.h"
#include "Agent/MealTicket/ui/uMealTicketShopPicker.h"
#include "Agent/MealTicket/ui/uMealTicketTimeSetting.h"
#include "Agent/Widgets/uQXImage.h"
#include "tests/MealTicket/MealTicketRoadSupport.h"
#include "tests/MealTicket/ui/MealTicketPageHost.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

using namespace std::chrono_literals;

const QString cTicket = QStringLiteral("Q25F14A7K2M0001");

// The pages and the scan road over one service and one local database:
// what a page changes at the service, in the database or in the store
// decides the next scan of the same ticket. The business has one shop,
// P0001, whose one meal-ticket menu M01 is bound to no device and has no
// usage window. The service's clock reads the agent's day.
class MealTicketPagesScanRoadTest : public MealTicketRoadTest
{
protected:
    void SetUp() override
    {
        MealTicketRoadTest::SetUp();
        FLink.FSimulator.prSetNow(FClock.fnNow());
        const QJsonObject menu { { QStringLiteral("biz_reg_no"), QStringLiteral("1234567890") },
            { QStringLiteral("sotid"), QStringLiteral("0000") }, { QStringLiteral("patsto_no"), QStringLiteral("P0001") },
            { QStringLiteral("menu_id"), QStringLiteral("M01") }, { QStringLiteral("menu_nm"), QStringLiteral("점심 식권") },
            { QStringLiteral("sto_menu_unitprc"), 6500 }, { QStringLiteral("device_uuid"), QString() },
            { QStringLiteral("menu_chan_div_cd"), QStringLiteral("01") }, { QStringLiteral("use_yn"), QStringLiteral("0") },
            { QStringLiteral("meal_tckt_use_sta_tm"), QString() }, { QStringLiteral("meal_tckt_use_end_tm"), QString() } };
        FLink.FSimulator.fnOrderBook().prSetShop(
            { { QStringLiteral("shops"),
                  QJsonArray { QJsonObject { { QStringLiteral("patsto_nm"), QStringLiteral("포카니 본점") },
                      { QStringLiteral("patsto_no"), QStringLiteral("P0001") } } } },
                { QStringLiteral("mealTicketMenus"), QJsonArray { menu } } });
        FHost = std::make_unique<TMealTicketPageHost>();
    }

    void TearDown() override
    {
        FHost.reset();
        MealTicketRoadTest::TearDown();
    }

    std::unique_ptr<TMealTicketPageHost> FHost;
};

// A use cancelled on the cancel page is undone at the service and in the
// local database: the same ticket scans again and is accepted.
TEST_F(MealTicketPagesScanRoadTest, CancelledUseScansAgain)
{
    const QString qr = fnTicketQr(cTicket);
    ASSERT_EQ(fnScan(qr).ScannerState, ssSuccess) << fnLog().toStdString();
    ASSERT_EQ(fnScan(qr).ScannerState, ssFailure) << "a used ticket scans once";

    TfrmMealTicketSearch page(&FHost->FWindow, FServices);
    page.show();
    page.RefreshForm();
    ASSERT_TRUE(fnWaitUntil([&] { return page.grdMealTicketList->rowCount() == 1 && TMealTicketPageHost::fnIdle(); }, 60s))
        << fnLog().toStdString();
    EXPECT_EQ(fnCellText(page.grdMealTicketList, 0, 7), cTicket);
    TMealTicketPageHost::prAcceptCancelPopups();
    page.DoCancelMealTicket(0);
    ASSERT_TRUE(fnWaitUntil(
        [&] { return page.FCancelMsg.isEmpty() && !page.tmCancelMsg->isActive() && TMealTicketPageHost::fnIdle(); }, 60s));
    EXPECT_EQ(page.grdMealTicketList->rowCount(), 0);
    // The local reset runs on a thread of its own.
    ASSERT_TRUE(fnWaitUntil(
        [&] {
            return fnScalar(QStringLiteral("SELECT use_yn || scandata_yn || proc_yn FROM tbl_meal_ticket_info"))
                == QLatin1String("000");
        },
        60s))
        << fnLog().toStdString();

    const TScanResult again = fnScan(qr);
    EXPECT_EQ(again.ScannerState, ssSuccess) << fnLog().toStdString();
    EXPECT_EQ(fnBookTicket(cTicket).value(QStringLiteral("certifications")).toInt(), 2);
    EXPECT_TRUE(fnBookTicket(cTicket).value(QStringLiteral("used")).toBool());
}

// A window saved on the usage-time page reaches the store through the
// page's own reload; the scan validation then refuses the ticket outside
// it (the window reaches half an hour beyond its end) and accepts it inside.
TEST_F(MealTicketPagesScanRoadTest, SavedUsageWindowGovernsTheScan)
{
    TfrmMealTicketTimeSetting page(&FHost->FWindow);
    page.show();
    page.RefreshForm();
    ASSERT_TRUE(fnWaitUntil(
        [&] {
            return page.Img_MealTicketMenu_Add->isEnabled() && !page.tmMealTicketMenu->isActive()
                && TMealTicketPageHost::fnIdle();
        },
        60s));
    EXPECT_EQ(page.FShopPicker->PatStoNo(), QStringLiteral("P0001"));
    page.grdMenuListClickCell(0);
    // A new row reads 11:00 to 11:30.
    page.Img_MealTicketMenu_AddClick();
    // The save's answer: "식권 이용시간이 설정되었습니다.".
    TMealTicketPageHost::prAcceptMessage();
    page.Img_MealTicketSettingSaveClick();
    ASSERT_TRUE(fnWaitUntil(
        [&] {
            return gGlobalList->MealTicketMenuList().value(0).MealTcktUseEndTm == QLatin1String("11:30:00")
                && !page.tmMealTicketMenu->isActive() && TMealTicketPageHost::fnIdle();
        },
        60s))
        << fnLog().toStdString();
    const QString qr = fnTicketQr(cTicket);

    FClock.prSetNow(QDateTime(QDate(2025, 6, 14), QTime(12, 0, 1)));
    const TScanResult late = fnScan(qr);
    EXPECT_EQ(late.ScannerState, ssFailure);
    EXPECT_EQ(late.ScanMsg, QStringLiteral("이용시간 제한"));
    EXPECT_EQ(fnBookTicket(cTicket).value(QStringLiteral("certifications")).toInt(), 0);

    FClock.prSetNow(QDateTime(QDate(2025, 6, 14), QTime(11, 15, 0)));
    const TScanResult inside = fnScan(qr);
    EXPECT_EQ(inside.ScannerState, ssSuccess) << fnLog().toStdString();
    EXPECT_EQ(inside.ScanMsg, QString());
    EXPECT_EQ(fnBookTicket(cTicket).value(QStringLiteral("certifications")).toInt(), 1);
}

} // namespace
