/*
 * Runs the in-progress tab's cook and delivery time dialog against the simulator, through a real
 * request thread, for one waiting delivery order. The fixture sets the shop globals and the
 * starting times, starts the thread, puts order T1 in the store and builds the tab with the hooks
 * the main window passes in. TearDown stops the thread and clears those globals. Each test
 * registers its dialog steps with prWhen before it clicks the time button, because the click opens
 * the dialog and the steps must run while it is shown. Results are read from the simulator's
 * recorded requests, the global list and the tab's labels.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "Agent/Common/uGlobal.h"
#include "Agent/Main/tabs/uOnProgress.h"
#include "Agent/Main/tabs/uOnProgressButtons.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRolling.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Agent/Shop/ui/uCheckTempStop.h"
#include "Agent/Shop/ui/uCookAndDeliveryTime.h"
#include "Agent/Shop/ui/uPrepareTimeRefresh.h"
#include "tests/Main/tabs/OnProgressActionsSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "tools/simulator/uSimBizStatusBook.h"

namespace {

const QString cSettingsPath = QStringLiteral("/o2o/shop/lo/requestOrderPrepareTimeSettings");
const QString cChangePath = QStringLiteral("/o2o/shop/sh/requestChgBizStatListPca");

// The in-progress tab with its own order dialogs over the simulator: the
// time button of a waiting delivery order opens the real dialog, whose
// status list comes through the request thread.
class OnProgressPrepareTime : public TOnProgressActionsFixture
{
protected:
    void SetUp() override
    {
        TOnProgressActionsFixture::SetUp();
        // These globals outlive the test, so TearDown sets each of them back to an empty string.
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        gBizIdMac.prSet(QStringLiteral("12345678900000dev-1"));
        gRpsntPatstoNo.prSet(QStringLiteral("P0001"));
        gHttpReadTimeout = 30000;
        // Starting times: the expected values show that one plus click on the busy cook time turns
        // 30 into the 35 that is sent, and that the tab then shows 35 plus 30 delivery minutes as
        // 65.
        gGlobalList->SetCookDeliveryTime(TCookDeliveryTime{QStringLiteral("NORMAL"), 20, 15, 30, 30});
        FThread.prStart();
        // T1 has status codes 01 and 10 and the same shop number as gRpsntPatstoNo, and the first
        // test asserts that the time button is visible for it.
        prPutOrder(QStringLiteral("T1"), QStringLiteral("01"), QStringLiteral("10"),
                   [](TOrder& AOrder) { AOrder.FPatstoNo = QStringLiteral("P0001"); });
        FWindow.resize(940, 951);
        TOrderTabServices services;
        services.Store = [this] { return FStore.get(); };
        FTab = new TfrmOnProgress(&FWindow, services);
        FTab->setGeometry(0, 0, 940, 951);
        // Error pop-ups are collected as title|message and not shown, so each test can assert that
        // none appeared.
        FTab->fnActions().fnLinks().MessagePopUp = [this](const QString& ATitle, const QString& AMessage) {
            FPopUps << ATitle + u'|' + AMessage;
        };
        // As the main window hands them in.
        FTab->SetCookDeliveryTimeHook(prRefreshOpenPrepareTimes);
        FTab->SetBizStatusHook(prRefreshOpenBizStatus);
        FWindow.show();
        // Refreshing after show lays out T1's card and the button page that holds the time button.
        FTab->RefreshOrder();
    }
    void TearDown() override
    {
        FThread.prStop();
        gBizRegNo.prSet(QString());
        gBizIdMac.prSet(QString());
        gRpsntPatstoNo.prSet(QString());
        TOnProgressActionsFixture::TearDown();
    }
    // The dialog is open with its status read and its spinner gone.
    bool fnDialogReady() const
    {
        // Acting earlier would press controls before the status reply has arrived; the enabled
        // pause picture is the sign that it has.
        return frmCookAndDeliveryTime && frmCookAndDeliveryTime->isVisible()
               && frmCookAndDeliveryTime->Img_PauseTime->isEnabled() && FWindow.findChildren<TfrmRolling*>().isEmpty();
    }
    TImage* fnTimeButton() const { return FTab->fnButtons()->fnButton(QStringLiteral("btnCookDelvTimeLine")); }
    QString fnTabLabel(const char* AName) const
    {
        // A missing control, or one that is not a QLabel, gives an empty string, so the comparison
        // fails instead of dereferencing null.
        auto* label = qobject_cast<QLabel*>(FTab->fnButtons()->fnControl(QString::fromLatin1(AName)));
        return label ? label->text() : QString();
    }

    TRequestHttpThread FThread;
    QWidget FWindow;
    TfrmOnProgress* FTab = nullptr;
};

TEST_F(OnProgressPrepareTime, BusyWithNewMinutesIsSavedAndShownOnTheTab)
{
    ASSERT_TRUE(fnTimeButton()->isVisible());
    // Busy mode is chosen with a press and the minute step with a click, and the screenshot is
    // taken before Img_Change saves.
    prWhen([this] { return fnDialogReady(); },
           [this] {
               prMousePress(frmCookAndDeliveryTime->Img_BusyTime);
               prMouseClick(frmCookAndDeliveryTime->Img_BusyCook_Plus);
               fnSaveScreenshotWithPopUp(&FWindow, frmCookAndDeliveryTime, QStringLiteral("on_progress_cook_delivery_busy"));
               prMouseClick(frmCookAndDeliveryTime->Img_Change);
           });
    prMouseClick(fnTimeButton());
    EXPECT_TRUE(FPopUps.isEmpty()) << FPopUps.join(u'\n').toStdString();
    // Exactly one settings request must go out; its body carries work state code 01 and the raised
    // busy cook minutes.
    ASSERT_EQ(fnBodies(cSettingsPath).size(), 1);
    EXPECT_EQ(fnDataBody(cSettingsPath).value(QStringLiteral("set_delv_work_stat_cd")).toString(), QStringLiteral("01"));
    EXPECT_EQ(fnDataBody(cSettingsPath).value(QStringLiteral("busy_cook_cmpt_expt_tm")).toString(), QStringLiteral("35"));
    // After the reply the global list, the button's tag and both tab labels all show busy mode,
    // with 65 being 35 cook plus 30 delivery minutes.
    EXPECT_EQ(gGlobalList->CookDeliveryTime().WorkIntensity, QStringLiteral("BUSY"));
    EXPECT_EQ(fnTimeButton()->property("tag").toInt(), 1);
    EXPECT_EQ(fnTabLabel("Lb_CookDelvTime"), QStringLiteral("65"));
    EXPECT_EQ(fnTabLabel("Lb_CookDelvTime_Detail"), QStringLiteral("조리 35분, 배달 30분"));
}

TEST_F(OnProgressPrepareTime, APauseIsSentForEveryDeviceAndConfirmedWithItsEnd)
{
    QString confirmed;
    prWhen([this] { return fnDialogReady(); },
           [this] {
               prMousePress(frmCookAndDeliveryTime->Img_PauseTime);
               prMousePress(frmCookAndDeliveryTime->Img_Pause30);
               prMouseClick(frmCookAndDeliveryTime->Img_Change);
           });
    // The change is followed by a confirmation popup; its stop time text is kept for the
    // comparison with the sent value, and the popup is closed with mrOk.
    prWhen([this] { return FWindow.findChild<TfrmCheckTempStop*>() != nullptr && FWindow.findChild<TfrmCheckTempStop*>()->isVisible(); },
           [this, &confirmed] {
               auto* popup = FWindow.findChild<TfrmCheckTempStop*>();
               confirmed = popup->Lb_BizStopTime->text();
               popup->done(mrOk);
           });
    prMouseClick(fnTimeButton());
    EXPECT_TRUE(FPopUps.isEmpty()) << FPopUps.join(u'\n').toStdString();
    const QList<TSimRequest> changes = FLink.FSimulator.fnRequests(cChangePath);
    ASSERT_EQ(changes.size(), 1);
    const QJsonObject request = changes.first().FJson.object();
    // The header's req_bizid is expected to be empty, unlike the device id set in gBizIdMac.
    EXPECT_EQ(request.value(QStringLiteral("dataHeader")).toObject().value(QStringLiteral("req_bizid")).toString(), QString());
    const QJsonObject shop =
        request.value(QStringLiteral("dataBody")).toObject().value(QStringLiteral("bizStat_list")).toArray().at(0).toObject();
    EXPECT_EQ(shop.value(QStringLiteral("patsto_no")).toString(), QStringLiteral("P0001"));
    EXPECT_EQ(shop.value(QStringLiteral("patsto_biz_stat_cd")).toString(), QStringLiteral("03"));
    const QString stopTime = shop.value(QStringLiteral("patsto_biz_stop_time")).toString();
    // The stop time has 14 characters, and characters 8 to 11 must match the popup: a value whose
    // characters 8 to 11 are 1530 must show (15시 30분까지).
    ASSERT_EQ(stopTime.size(), 14);
    EXPECT_EQ(confirmed, QStringLiteral("(%1시 %2분까지)").arg(stopTime.mid(8, 2), stopTime.mid(10, 2)));
    // The simulator's status book must also hold pause code 03 for shop P0001; the other shops in
    // the book are not checked.
    for (const QJsonValue& booked : FLink.FSimulator.fnBizStatusBook().fnShops()) {
        if (booked.toObject().value(QStringLiteral("patsto_no")).toString() == QLatin1String("P0001")) {
            EXPECT_EQ(booked.toObject().value(QStringLiteral("patsto_biz_stat_cd")).toString(), QStringLiteral("03"));
        }
    }
}

TEST_F(OnProgressPrepareTime, TimesPushedWhileTheDialogIsOpenReplaceItsMinutes)
{
    prWhen([this] { return fnDialogReady(); },
           [this] {
               // The minus click makes a local edit that the pushed times must then overwrite.
               prMouseClick(frmCookAndDeliveryTime->Img_NormalCook_Minus);
               // Another device saved: the store changed and the main window
               // told the tab.
               gGlobalList->SetCookDeliveryTime(TCookDeliveryTime{QStringLiteral("NORMAL"), 40, 20, 30, 30});
               // This makes the tab call the refresh hook set in SetUp, which is how the open
               // dialog learns of the new times.
               FTab->prEnableRefreshCookDeliveryTime();
           });
    // 60 is the pushed 40 cook plus 20 delivery minutes, so the edited value has been replaced;
    // Cancel then closes without saving.
    prWhen([] { return frmCookAndDeliveryTime && frmCookAndDeliveryTime->Lb_NormalTime->text() == QLatin1String("60"); },
           [] { prMouseClick(frmCookAndDeliveryTime->Img_Cancel); });
    prMouseClick(fnTimeButton());
    // After Cancel no settings request may have been sent.
    EXPECT_TRUE(fnBodies(cSettingsPath).isEmpty());
    EXPECT_EQ(fnTabLabel("Lb_CookDelvTime"), QStringLiteral("60")) << "the tab shows the pushed minutes too";
}

} // namespace
