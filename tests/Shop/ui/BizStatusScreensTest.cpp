/*
 * Drives the shop status screens through their own handlers and buttons, and checks what they show
 * and send. It covers the status list fed by hand through DoLoadData, a reload that lands while a
 * pause is being asked, the pause time dialog under a fake clock, the start, auto-cancel and
 * setting notices, the pause check popup and a single row's exposure label. Each fixture test
 * starts from a shown owner window, a signed-in business and a fresh log folder, and TearDown
 * empties those globals again. Requests go to a recording sender that answers from the replies the
 * test scripts, and the test reads what went out through FRequests and fnChangeList.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QTextDocument>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Shop/ui/uBizStatusPauseTimeSelect.h"
#include "Agent/Shop/ui/uBizStatusSetting2.h"
#include "Agent/Shop/ui/uBizStatusSettingPanel.h"
#include "Agent/Shop/ui/uCheckTempStop.h"
#include "Agent/Shop/ui/uTempStopReason.h"
#include "tests/Shop/BizStatusTestSupport.h"
#include "tests/support/ClockFake.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// The screen with its reply handler in reach: the tests hand it the list
// the request thread would have brought.
class TfrmTestBizStatusSetting : public TfrmBizStatusSetting2
{
public:
    using TfrmBizStatusSetting2::DoLoadData;
    using TfrmBizStatusSetting2::TfrmBizStatusSetting2;
};

// A shown main window stand-in, the signed-in business and a folder for the log.
class BizStatusScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prFreeLog();
        // Every global set here is emptied again in TearDown, since these values outlive a single
        // test.
        gAppDir.prSet(FDir.fnPath());
        gBizIdMac.prSet(QStringLiteral("12345678900000dev-1"));
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        gRpsntPatstoNo.prSet(QStringLiteral("P0001"));
        prInitFormImages();
        // A shown owner of fixed size gives the screens and their screenshots the same parent in
        // every test.
        FOwner.resize(1024, 768);
        FOwner.show();
    }
    void TearDown() override
    {
        gBizIdMac.prSet(QString());
        gBizRegNo.prSet(QString());
        gRpsntPatstoNo.prSet(QString());
        gBizStatusCode = 0;
        prFreeLog();
        gAppDir.prSet(QString());
    }
    // Three shops in list order: P0001 with a long name and no stop time, P0002 with other status
    // codes and a stop time whose clock part is 11:30, and P0003 with P0001's codes but exposure
    // stopped and a reason that holds markup. The tests reach rows 0, 1 and 2 by this order.
    TShopSaleInfoList fnShops() const
    {
        TShopSaleInfo open = fnShop(QStringLiteral("P0001"), QStringLiteral("01"), QStringLiteral("00"), QString());
        open.PatstoNm = QStringLiteral("포카니 본점 서울역 앞 2층 매장");
        TShopSaleInfo paused = fnShop(QStringLiteral("P0002"), QStringLiteral("03"), QStringLiteral("01"),
                                      QStringLiteral("20261214113000"));
        TShopSaleInfo hidden = fnShop(QStringLiteral("P0003"), QStringLiteral("01"), QStringLiteral("00"), QString());
        hidden.PatstoExpsStopYn = QStringLiteral("1");
        hidden.PatstoExpsStopRsnNm = QStringLiteral("<b>심사중</b>");
        return {open, paused, hidden};
    }

    TTestDir FDir;
    QWidget FOwner;
    TRecordingSender FSender;
};

TEST_F(BizStatusScreens, ScreenShowsTheShopsAndSavesARowPress)
{
    // The screen gets the recording sender, so each save it makes lands in FSender.FRequests.
    auto screen = TfrmModalBase::fnCreate<TfrmTestBizStatusSetting>(&FOwner, FSender.fnSend());
    // The timer is stopped so that the rows come only from the DoLoadData calls the test makes.
    screen->tmPatSto.stop();
    int repaints = 0;
    // Counts the calls back to the caller; one load gives exactly one.
    screen->SetChangeOpenStatus([&repaints] { ++repaints; });
    EXPECT_FALSE(screen->Img_Sales_Open->isEnabled()) << "no switching before the first load";
    // The reply goes straight into the handler, so the rows exist before show() and no request is
    // counted for the load.
    screen->DoLoadData(fnListReply(fnShops()));
    screen->show();
    ASSERT_EQ(screen->fnRows().size(), 3u);
    EXPECT_EQ(repaints, 1);
    EXPECT_TRUE(screen->Img_Sales_Open->isEnabled());
    // Down while some shops are open; at the end, once every shop that may be switched is paused,
    // it stands up.
    EXPECT_TRUE(screen->Img_Sales_Open->Down());
    TfrmBizStatusSettingPanel* paused = screen->fnRows()[1];
    // The hour and minute of P0002's stop time, with the text for until after them.
    EXPECT_EQ(paused->LB_StopTime->text(), QStringLiteral("11시 30분 까지"));
    EXPECT_FALSE(paused->Img_Sales_Open->Down());
    TfrmBizStatusSettingPanel* hidden = screen->fnRows()[2];
    // A shop with exposure stopped can't be switched on either channel.
    EXPECT_FALSE(hidden->Img_Sales_Open->isEnabled());
    EXPECT_FALSE(hidden->Img_Delivery->isEnabled());
    EXPECT_FALSE(hidden->Img_Store->isVisible()) << "eat-in is not offered";
    EXPECT_TRUE(hidden->lblPatstoExps->text().contains(QStringLiteral("&lt;b&gt;"))) << "a service text is no markup";
    // Rows are stacked one row height apart from 0, so the third row, at index 2, starts at 2 *
    // cRowHeight.
    EXPECT_EQ(screen->fnRows()[2]->y(), 2 * TfrmBizStatusSettingPanel::cRowHeight);
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, screen.get(), QStringLiteral("BizStatusSetting2")));

    // One scripted reply for the one save this press makes.
    FSender.FReplies = {cSaved};
    prMousePress(paused->Img_Sales_Open);
    prMouseRelease(paused->Img_Sales_Open);
    // The press sends one change whose first entry carries the code P0001 was loaded with; the row
    // turns down and its stop time is cleared.
    ASSERT_EQ(FSender.FRequests.size(), 1);
    EXPECT_EQ(FSender.fnChangeList(0).at(0).toObject().value(QStringLiteral("patsto_biz_stat_cd")).toString(),
              QStringLiteral("01"));
    EXPECT_TRUE(paused->Img_Sales_Open->Down());
    EXPECT_EQ(paused->LB_StopTime->text(), QString());

    // The last open channel of a shop asks first; a cancel puts it back.
    int asked = 0;
    // An empty optional stands for a cancel of the pause question: the channel is put back down
    // and the request count stays at one.
    screen->prSetAskPauseTime([&asked] {
        ++asked;
        return std::optional<QString>();
    });
    TfrmBizStatusSettingPanel* open = screen->fnRows()[0];
    prMousePress(open->Img_Delivery);
    prMouseRelease(open->Img_Delivery);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(open->Img_Delivery->Down());
    EXPECT_EQ(FSender.FRequests.size(), 1);

    // The top switch pauses all shops that may be switched.
    screen->prSetAskPauseTime([] { return std::optional<QString>(QString()); });
    // An empty string, unlike an empty optional, is a chosen answer with no end time. A single
    // request covers all shops, and both the top label and each row's label read the no-end text.
    prMousePress(screen->Img_Sales_Open);
    prMouseRelease(screen->Img_Sales_Open);
    ASSERT_EQ(FSender.FRequests.size(), 2);
    EXPECT_FALSE(screen->Img_Sales_Open->Down());
    EXPECT_EQ(screen->LB_StopTime->text(), QStringLiteral("계속 중지"));
    EXPECT_EQ(open->LB_StopTime->text(), QStringLiteral("계속 중지"));
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, screen.get(), QStringLiteral("BizStatusSetting2_paused")));
}

// A status message reloads the list while the pause dialog is open.
struct TScreenReloadCase
{
    const char* FName;
    bool FChannel;               // the last open channel switched off, else the open/paused switch
    std::vector<int> FReloaded;  // the shops of the reload, by their place in the first list
    QString FSent;               // the shop whose pause goes out, empty for none
};

// Prints the case's name in gtest messages in place of the struct's bytes.
void PrintTo(const TScreenReloadCase& row, std::ostream* out)
{
    *out << row.FName;
}

class BizStatusScreenReload : public BizStatusScreens, public ::testing::WithParamInterface<TScreenReloadCase>
{
};

TEST_P(BizStatusScreenReload, RowsWaitForThePressAndThePauseGoesToItsShop)
{
    const TScreenReloadCase& row = GetParam();
    auto screen = TfrmModalBase::fnCreate<TfrmTestBizStatusSetting>(&FOwner, FSender.fnSend());
    screen->tmPatSto.stop();
    // The first list is kept so each case can build its reload by place.
    const TShopSaleInfoList shops = fnShops();
    screen->DoLoadData(fnListReply(shops));
    screen->show();
    TShopSaleInfoList reloaded;
    for (int place : row.FReloaded)
        reloaded.append(shops[place]);
    // The question hook reloads the list while the press waits, as a status message would, then
    // answers with a stop time. The press must still act on the shop it began with.
    screen->prSetAskPauseTime([&] {
        screen->DoLoadData(fnListReply(reloaded));
        return std::optional<QString>(QStringLiteral("20261214113000"));
    });
    FSender.FReplies = {cSaved};
    // Row 0 is P0001 before the reload. In SalesSwitchShopMoved the reload is P0002 then P0001, so
    // P0001 sits at place 1 afterwards, yet the pause still goes out for P0001 with code 03 and
    // the answered stop time.
    TfrmBizStatusSettingPanel* pressed = screen->fnRows()[0];
    TImage* image = row.FChannel ? pressed->Img_Delivery : pressed->Img_Sales_Open;
    prMousePress(image);
    prMouseRelease(image);
    // When the reload no longer holds P0001 the press has no shop left and sends nothing.
    if (row.FSent.isEmpty()) {
        EXPECT_TRUE(FSender.FRequests.isEmpty()) << "the shop is gone";
    } else {
        ASSERT_EQ(FSender.FRequests.size(), 1);
        const QJsonObject shop = FSender.fnChangeList(0).at(0).toObject();
        EXPECT_EQ(shop.value(QStringLiteral("patsto_no")).toString(), row.FSent);
        EXPECT_EQ(shop.value(QStringLiteral("patsto_biz_stat_cd")).toString(), QStringLiteral("03"));
        EXPECT_EQ(shop.value(QStringLiteral("patsto_biz_stop_time")).toString(), QStringLiteral("20261214113000"));
    }
    // The rows follow the reload only once the press is over; flushing the posted events lets that
    // happen before they are counted.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(screen->fnRows().size(), static_cast<size_t>(reloaded.size()))
        << "the rows follow the reload once the press is over";
    for (qsizetype i = 0; i < reloaded.size(); ++i)
        EXPECT_EQ(screen->fnRows()[static_cast<size_t>(i)]->ShopSaleInfo().PatstoNo, reloaded[i].PatstoNo);
}

// Five cases: the open/paused switch with the list kept, reordered or without P0001, and the last
// open channel with P0001 moved or gone.
INSTANTIATE_TEST_SUITE_P(
    Rows, BizStatusScreenReload,
    ::testing::Values(TScreenReloadCase{"SalesSwitchSameList", false, {0, 1, 2}, QStringLiteral("P0001")},
                      TScreenReloadCase{"SalesSwitchShopMoved", false, {1, 0}, QStringLiteral("P0001")},
                      TScreenReloadCase{"SalesSwitchShopGone", false, {1}, QString()},
                      TScreenReloadCase{"LastChannelShopMoved", true, {2, 0}, QStringLiteral("P0001")},
                      TScreenReloadCase{"LastChannelShopGone", true, {2}, QString()}),
    [](const ::testing::TestParamInfo<TScreenReloadCase>& info) { return std::string(info.param.FName); });

TEST_F(BizStatusScreens, PauseDialogOffersTimesAndRefusesAPassedOne)
{
    // The fake clock stands one second before 10:20, the point at which the first offered time
    // changes.
    TFakeClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 19, 59)));
    auto dialog = TfrmModalBase::fnCreate<TfrmBizStatusPauseTimeSelect>(&FOwner);
    dialog->RefreshInit();
    dialog->show();
    // At 10:19:59 the first offer is 10:30 and the tenth is 15:00: ten half-hour steps.
    EXPECT_EQ(dialog->LB_Time[0]->text(), QStringLiteral("10시 30분 까지"));
    EXPECT_EQ(dialog->LB_Time[9]->text(), QStringLiteral("15시 00분 까지"));
    EXPECT_EQ(dialog->LB_TimeAll->text(), QStringLiteral("계속 중지"));
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, dialog.get(), QStringLiteral("BizStatusPauseTimeSelect")));

    // From 10:20:00 the 10:30 offer still on screen is refused. The popup says the time has
    // passed, the dialog stays open and its offers start at 11:00 instead.
    clock.prSetNow(QDateTime(QDate(2026, 12, 14), QTime(10, 20, 0)));
    bool told = false;
    prWhen([] { return gMessagePopUp && gMessagePopUp->isVisible(); },
           [&told] {
               told = gMessagePopUp->lblMsg->text().contains(QStringLiteral("선택한 시간이 지났습니다."));
               gMessagePopUp->accept();
           });
    // The prWhen above answers the popup this click opens and records whether its text names the
    // passed time.
    dialog->Img_Time01Click(0);
    EXPECT_TRUE(told);
    EXPECT_EQ(dialog->result(), 0) << "the dialog stays open";
    EXPECT_EQ(dialog->LB_Time[0]->text(), QStringLiteral("11시 00분 까지")) << "fresh times";

    // The refreshed first button now holds 11:00, which is accepted and returned as a
    // fourteen-digit stamp ending in that time.
    dialog->Img_Time01Click(0);
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog->SelectTime(), QStringLiteral("20261214110000"));
}

TEST_F(BizStatusScreens, StartNoticeReopensTheShops)
{
    // The popup makes two requests: the list, answered with fnShops, and then the save, answered
    // with cSaved.
    FSender.FReplies = {fnListReply(fnShops()), cSaved};
    TfrmTempStopReasonStart popup(&FOwner, FSender.fnSend());
    popup.show();
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, &popup, QStringLiteral("TempStopReasonStart")));
    prMouseClick(popup.Img_SalesStart);
    EXPECT_EQ(popup.result(), int(QDialog::Accepted));
    ASSERT_EQ(FSender.FRequests.size(), 2);
    // The checked entry is the second one in the save's change list, P0002. It was loaded paused
    // and goes out with the code the open rows carry.
    EXPECT_EQ(FSender.fnChangeList(1).at(1).toObject().value(QStringLiteral("patsto_biz_stat_cd")).toString(),
              QStringLiteral("01"));
}

TEST_F(BizStatusScreens, AutoCancelNoticeFollowsItsTag)
{
    TfrmTempStopReasonAutoCancel popup(&FOwner, FSender.fnSend());
    // With tag 1 the press only answers Yes and sends nothing.
    popup.SetTag(1);
    popup.show();
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, &popup, QStringLiteral("TempStopReasonAutoCancel")));
    prMouseClick(popup.Img_SalesStart);
    EXPECT_EQ(popup.result(), cTempStopResultYes);
    EXPECT_TRUE(FSender.FRequests.isEmpty()) << "the status screen decides, not this notice";

    // Left untagged, the notice sends its own restart; the empty reply fails that request.
    TfrmTempStopReasonAutoCancel failing(&FOwner, FSender.fnSend());
    failing.show();
    FSender.FReplies = {QString()};
    prMouseClick(failing.Img_SalesStart);
    EXPECT_EQ(failing.result(), 0) << "a failed restart leaves the notice open";
    EXPECT_TRUE(failing.isVisible());
}

TEST_F(BizStatusScreens, SettingNoticeShowsItsMessage)
{
    // The label holds its default text before any SetBizStatusMsg.
    TfrmTempStopReasonSetting popup(&FOwner);
    EXPECT_EQ(popup.Lb_Text->text(), QStringLiteral("운영 중인 가게가 영업 임시중지 상태입니다."));
    popup.SetBizStatusMsg(QStringLiteral("영업이 중지된 가게 중에\r\n시간 설정이 안된 가게가 있습니다."));
    popup.show();
    // The message is kept exactly as given, CR LF break included.
    EXPECT_EQ(popup.BizStatusMsg(), QStringLiteral("영업이 중지된 가게 중에\r\n시간 설정이 안된 가게가 있습니다."));
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, &popup, QStringLiteral("TempStopReasonSetting")));
    prMouseClick(popup.Img_Close);
    // Close ends the dialog as rejected.
    EXPECT_EQ(popup.result(), int(QDialog::Rejected));
}

TEST_F(BizStatusScreens, CheckTempStopShowsMinutesAndEnd)
{
    TfrmCheckTempStop popup(&FOwner);
    // The minutes and the end time fill separate labels: 30 gives the minute line and 14:40 the
    // bracketed end line.
    popup.SetPauseTime(30);
    popup.SetBizStopTime(QDateTime(QDate(2026, 12, 14), QTime(14, 40)));
    popup.show();
    EXPECT_EQ(popup.Lb_Msg->text(), QStringLiteral("30분 동안 가게를 잠시 정지합니다"));
    EXPECT_EQ(popup.Lb_BizStopTime->text(), QStringLiteral("(14시 40분까지)"));
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, &popup, QStringLiteral("CheckTempStop")));
    prMouseClick(popup.btnOK);
    EXPECT_EQ(popup.result(), int(QDialog::Accepted));
}

TEST(BizStatusRow, BalloonCutsTheNameIntoLinesOfEight)
{
    // Eleven letters split after the eighth: eight on the first line, three on the second.
    EXPECT_EQ(fnBalloonText(QStringLiteral("포카니본점서울역앞이층")), QStringLiteral("포카니본점서울역\n앞이층"));
}


// One row's exposure flag and reason, kept as C strings that the test converts.
struct TExposureCase
{
    const char* Name;
    const char* StopYn;
    const char* Reason;
};

void PrintTo(const TExposureCase& row, std::ostream* stream)
{
    *stream << row.Name;
}

class BizStatusRowExposure : public ::testing::TestWithParam<TExposureCase>
{
};

// The exposure and its reason show whole inside the row: every line of
// them, the reason's wrapped ones too.
TEST_P(BizStatusRowExposure, ShowsEveryLineInsideTheRow)
{
    const TExposureCase& row = GetParam();
    // This suite has no fixture, so it loads the form pictures itself.
    prInitFormImages();
    QWidget owner;
    // The owner is exactly one row in size, so a label that sits outside the row or needs more
    // height would fail the checks below.
    owner.resize(TfrmBizStatusSettingPanel::cRowWidth, TfrmBizStatusSettingPanel::cRowHeight);
    TfrmBizStatusSettingPanel panel(&owner);
    TShopSaleInfo shop = fnShop(QStringLiteral("P0009"), QStringLiteral("01"), QStringLiteral("00"), QString());
    shop.PatstoExpsStopYn = QString::fromLatin1(row.StopYn);
    // DisableYn follows the stop flag in every case.
    shop.DisableYn = shop.PatstoExpsStopYn;
    shop.PatstoExpsStopRsnNm = QString::fromUtf8(row.Reason);
    panel.SetShopSaleInfo(shop);
    panel.ApplyData();
    owner.show();
    fnSaveScreenshot(&owner, QStringLiteral("BizStatusRow_%1").arg(QLatin1String(row.Name)));
    QLabel* exposure = panel.lblPatstoExps;
    // The label's geometry lies inside the row, and the height it wants for its width fits the
    // height it has, so no wrapped line of the reason is cut.
    EXPECT_TRUE(panel.rect().contains(exposure->geometry()));
    EXPECT_LE(exposure->heightForWidth(exposure->width()), exposure->height()) << "no line clipped";
    // Nor a line's letters: the label's top and bottom pixel rows are blank.
    const QImage drawn = exposure->grab().toImage();
    // The top-left pixel gives the background; any other colour on the top or bottom pixel row
    // means letters touch that edge.
    const QRgb blank = drawn.pixel(0, 0);
    for (int y : {0, drawn.height() - 1})
        for (int x = 0; x < drawn.width(); ++x)
            ASSERT_EQ(drawn.pixel(x, y), blank) << "letters at row " << y << ", column " << x;
    // Read back as HTML and turned into plain text, the label must hold the reason as typed.
    QTextDocument shown;
    shown.setHtml(exposure->text());
    EXPECT_TRUE(shown.toPlainText().contains(QString::fromUtf8(row.Reason)));
}

// Shown and stopped rows with no reason, a short reason and a wrapping reason, plus a reason
// holding %-markers that must come through as typed.
const TExposureCase cExposureCases[] = {
    {"Shown", "0", ""},
    {"StoppedWithoutReason", "1", ""},
    {"StoppedShortReason", "1", "심사중"},
    {"StoppedTwoLineReason", "1", "영업신고증 확인 중"},
    {"ShownWithReason", "0", "영업신고증 확인 중"},
    {"ReasonWithPlaceholders", "1", "심사 %1 %3 %4"},
};
INSTANTIATE_TEST_SUITE_P(BizStatusRow, BizStatusRowExposure, ::testing::ValuesIn(cExposureCases),
                         [](const ::testing::TestParamInfo<TExposureCase>& info) { return std::string(info.param.Name); });

} // namespace
