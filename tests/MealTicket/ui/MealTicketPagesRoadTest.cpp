/*
 * Drives the search, POS-binding and usage-time pages in a real window against a simulator reached
 * through TSimulatorLink. The pages' list requests go through the host's request thread, and their
 * saves go straight to the simulator. SetUp starts the link, sets the signed-in business and
 * device, creates the global store and the host, then seeds one shop with two menus. Each test
 * acts on a page, waits with fnWaitUntil until its grid or the store settles and no modal widget
 * is open, then checks the page, the simulator's books and the store.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMealTicketServices.h"
#include "Agent/MealTicket/uMealTicketRequest.h"
#include "Agent/MealTicket/ui/uMealTicketPOSSetting.h"
#include "Agent/MealTicket/ui/uMealTicketSearch.h"
#include "Agent/MealTicket/ui/uMealTicketTimeSetting.h"
#include "tests/MealTicket/ui/MealTicketPageHost.h"
#include "tests/Server/SimulatorFixture.h"
#include "tools/simulator/uSimMealTicketBook.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

// The one ticket booked in the simulator, used and then cancelled by the first test.
const QString cTicketNo = QStringLiteral("202506140010001");

// Stands in for the meal-ticket services. It creates no local database and starts no send thread,
// and it records each asynchronous cancel's ticket number instead of resetting anything, so the
// cancel test can check that exactly this ticket was asked for.
class TNoDatabase final : public TMealTicketServices
{
public:
    void CreateLocalDB() override {}
    void StartSendNotProcMealTicketThread(THandle) override {}
    void prAsyncCancelMealTicket(const QString&, const QString& AMealTicketNo) override { FCancels.append(AMealTicketNo); }
    QStringList FCancels;
};

// One entry of the shop's mealTicketMenus list. Only the menu id, use_yn, bound device and usage
// window vary, and the menu name is the fixed prefix followed by the id.
QJsonObject fnMenu(const char* AMenuId, const char* AUseYn, const char* ADevice, const char* AStart, const char* AEnd)
{
    return { { QStringLiteral("biz_reg_no"), QStringLiteral("1234567890") }, { QStringLiteral("sotid"), QStringLiteral("0001") },
        { QStringLiteral("patsto_no"), QStringLiteral("P0001") }, { QStringLiteral("menu_id"), QLatin1String(AMenuId) },
        { QStringLiteral("menu_nm"), QStringLiteral("메뉴") + QLatin1String(AMenuId) }, { QStringLiteral("sto_menu_unitprc"), 6500 },
        { QStringLiteral("device_uuid"), QLatin1String(ADevice) }, { QStringLiteral("menu_chan_div_cd"), QStringLiteral("01") },
        { QStringLiteral("use_yn"), QLatin1String(AUseYn) }, { QStringLiteral("meal_tckt_use_sta_tm"), QLatin1String(AStart) },
        { QStringLiteral("meal_tckt_use_end_tm"), QLatin1String(AEnd) } };
}

// The pages in a plain window, their list requests through the request
// thread, their saves straight to a simulator of their own.
class MealTicketPagesRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // The link starts with an empty argument; on failure the assertion prints the error it
        // filled in.
        ASSERT_TRUE(FLink.fnStart(QString(), error)) << error.toStdString();
        gBizRegNo.prSet(QStringLiteral("12345678900001"));
        // The device in the shop's mealTicketDevices entry below is the menus' biz_reg_no followed
        // by this uuid; M2 is bound to another device.
        gDeviceUUID.prSet(QStringLiteral("device-one"));
        // The store exists before the host and its pages, and TearDown drops it only after the
        // host is gone.
        gGlobalList = std::make_unique<TGlobalList>();
        FHost = std::make_unique<TMealTicketPageHost>();
        // Menu M1 is unused, unbound and has no window; M2 is in use on device-two with an 11:30
        // to 14:00 window.
        FLink.FSimulator.fnOrderBook().prSetShop(
            { { QStringLiteral("shops"),
                  QJsonArray { QJsonObject { { QStringLiteral("patsto_nm"), QStringLiteral("본점") },
                      { QStringLiteral("patsto_no"), QStringLiteral("P0001") } } } },
                { QStringLiteral("mealTicketMenus"),
                    QJsonArray { fnMenu("M1", "0", "", "", ""), fnMenu("M2", "1", "device-two", "1130", "1400") } },
                { QStringLiteral("mealTicketDevices"), QJsonArray { QStringLiteral("1234567890device-one") } } });
    }
    void TearDown() override
    {
        // Destroying the host first stops its request thread, so no late list reply reaches the
        // pages after the store is dropped.
        FHost.reset();
        gGlobalList.reset();
    }
    static bool fnIdle() { return TMealTicketPageHost::fnIdle(); }

    TSimulatorLink FLink;
    std::unique_ptr<TMealTicketPageHost> FHost;
};

// A use the service recorded today is listed; its cancel frees the ticket
// at the service and asks for the local reset.
TEST_F(MealTicketPagesRoadTest, UsedTicketListedAndCancelled)
{
    TSimMealTicketBook& book = FLink.FSimulator.fnMealTicketBook();
    QJsonArray codes;
    QString error;
    // The ticket enters the book unused; the codes and error filled in here are not checked.
    ASSERT_TRUE(book.fnAddTickets({ { QStringLiteral("meal_tckt_no"), cTicketNo } }, codes, error));
    const QDateTime now(QDate(2025, 6, 14), QTime(12, 0));
    // The simulator's clock is fixed at noon on the day the certification below claims, so the use
    // counts as today's.
    FLink.FSimulator.prSetNow(now);
    // The certification request is built by hand, with the QR time formatted as yyyyMMddHHmmss
    // from the same clock (20250614120000), and answered directly by the book to record the use.
    const TSimRequest use { QStringLiteral("POST"), QStringLiteral("/api/cftra/requestCafeteriaTicketCertification"), {}, {},
        QJsonDocument::fromJson(QStringLiteral(R"({"dataHeader":{"QXVType":"1","serviceCode":""},"dataBody":{"ticket_list":[)"
                                               R"({"patsto_no":"P0001","meal_tckt_no":"%1","qr_dttm":"%2","menu_id":"M01","menu_amt":"6500","device_uuid":"device-one"}]}})")
                                    .arg(cTicketNo, now.toString(QStringLiteral("yyyyMMddHHmmss")))
                                    .toUtf8()) };
    ASSERT_TRUE(book.fnAnswer(use, now).has_value());

    const auto database = std::make_shared<TNoDatabase>();
    // The double stands in for the services, so the cancel's local reset only lands in FCancels.
    TfrmMealTicketSearch page(&FHost->FWindow, database);
    page.show();
    page.RefreshForm();
    // On timeout the assertion prints the simulator's ticket book to show what the service held.
    ASSERT_TRUE(fnWaitUntil([&] { return page.grdMealTicketList->rowCount() == 1 && fnIdle(); }, std::chrono::seconds(60)))
        << QJsonDocument(book.fnTickets()).toJson().toStdString();
    // Column 1 shows the ticket number's last four digits.
    EXPECT_EQ(fnCellText(page.grdMealTicketList, 0, 1), QStringLiteral("0001"));
    // The handlers are armed before the cancel because DoCancelMealTicket opens the confirm
    // modally, and the result popup may follow before it returns.
    TMealTicketPageHost::prAcceptCancelPopups();
    page.DoCancelMealTicket(0);
    // The cancel is over once its message is consumed, its timer has stopped and no popup remains.
    ASSERT_TRUE(fnWaitUntil([&] { return page.FCancelMsg.isEmpty() && !page.tmCancelMsg->isActive() && fnIdle(); },
        std::chrono::seconds(60)));
    EXPECT_EQ(database->FCancels, QStringList { cTicketNo });
    EXPECT_EQ(page.grdMealTicketList->rowCount(), 0);
    // The service's own record is freed as well as the page's row.
    EXPECT_FALSE(book.fnTickets().at(0).toObject().value(QStringLiteral("used")).toBool());
}

// Binding this device's menu goes through; a menu bound elsewhere stays
// out of reach; the store takes every menu.
TEST_F(MealTicketPagesRoadTest, BindingAgainstTheService)
{
    TfrmMealTicketPOSSetting page(&FHost->FWindow);
    page.show();
    page.RefreshForm();
    // Both shop menus are listed once the menu reply arrives.
    ASSERT_TRUE(fnWaitUntil([&] { return page.grdMenuList->rowCount() == 2 && fnIdle(); }, std::chrono::seconds(60)));
    // The menu bound to another device reads 2 in column 10.
    EXPECT_EQ(fnCellText(page.grdMenuList, 1, 10), QStringLiteral("2"));
    // Row 0 is unbound and gets bound to this device; row 1 is bound elsewhere, so its click must
    // leave the service's binding untouched.
    page.prBindingClick(0);
    page.prBindingClick(1);
    // The binding is checked in the simulator's shop, not on the page.
    const QJsonArray menus = FLink.FSimulator.fnOrderBook().fnShop().value(QStringLiteral("mealTicketMenus")).toArray();
    EXPECT_EQ(menus.at(0).toObject().value(QStringLiteral("device_uuid")).toString(), QStringLiteral("device-one"));
    EXPECT_EQ(menus.at(1).toObject().value(QStringLiteral("device_uuid")).toString(), QStringLiteral("device-two"));
    // The store holds every menu of the shop after the list loads.
    EXPECT_EQ(gGlobalList->MealTicketMenuList().size(), 2);
}

// A window saved on the page reaches the service; the reload brings it
// back into the store, where the scan validation reads it.
TEST_F(MealTicketPagesRoadTest, SavedWindowReachesTheServiceAndTheStore)
{
    TfrmMealTicketTimeSetting page(&FHost->FWindow);
    page.show();
    page.RefreshForm();
    // Only M2 carries a usage window, so one time frame is shown at first.
    ASSERT_TRUE(fnWaitUntil([&] { return page.MenuFrames().size() == 1 && fnIdle(); }, std::chrono::seconds(60)));
    page.grdMenuListClickCell(0);
    // Adds a frame for the menu picked from the list, and the message popup answered next
    // acknowledges the save.
    page.Img_MealTicketMenu_AddClick();
    TMealTicketPageHost::prAcceptMessage();
    // The save reloads the menus itself; the wait holds until the first stored menu has a start
    // time again.
    page.Img_MealTicketSettingSaveClick();
    // The save's own reload brings the window back into the store.
    ASSERT_TRUE(fnWaitUntil([&] { return !gGlobalList->MealTicketMenuList().value(0).MealTcktUseStaTm.isEmpty() && fnIdle(); },
        std::chrono::seconds(60)));
    const TMealTicketMenuList store = gGlobalList->MealTicketMenuList();
    ASSERT_EQ(store.size(), 2);
    EXPECT_EQ(page.MenuFrames().size(), 2);
    // The added frame's default window, 11:00 to 11:30, comes back from the service in HH:mm:ss
    // form.
    EXPECT_EQ(store.at(0).MealTcktUseStaTm, QStringLiteral("11:00:00"));
    EXPECT_EQ(store.at(0).MealTcktUseEndTm, QStringLiteral("11:30:00"));
}

} // namespace
