/*
 * Checks the preparation-time dialogs, the auto-switch dialog and the notification-time settings
 * screen. PrepareTimeScreens prepares the globals and a shown owner widget. Its prAnswer swaps a
 * screen's FPostRequest for a lambda that records each URL and posts FReply, or an error when
 * FReply is null, back to the requesting window. A test sets FReply, triggers a status request and
 * waits in fnAnswered until the reply was handled. PrepareTimeDialogs runs each of its tests over
 * the three-row cDialogs table. PrepareTimeSaves also starts the simulator link, so Change and
 * Save reach it, and the tests read back the bodies it recorded.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>

#include <QJsonDocument>
#include <QImage>
#include <QJsonObject>
#include <QLabel>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uModalResult.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRolling.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Shop/ui/uAutoSwitchTimeVer2.h"
#include "Agent/Shop/ui/uCookAndDeliveryTime.h"
#include "Agent/Shop/ui/uCookNDeliTimeSettingVer2.h"
#include "Agent/Shop/ui/uODDelvCookTime.h"
#include "Agent/Shop/ui/uPackShopCookTime.h"
#include "Agent/Shop/ui/uPrepareTimeRefresh.h"
#include "tests/Server/SimulatorFixture.h"
#include "tests/Shop/BizStatusTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

using TDialogFactory = std::function<std::unique_ptr<TPrepareTimeDialog>(QWidget*)>;

// One of the three preparation-time dialogs, as the table names it.
struct TDialogCase
{
    // FName names the case in test names and output; FCreate builds the dialog; FDelivery marks
    // the dialog that adds a delivery time to the cook time.
    const char* FName;
    TDialogFactory FCreate;
    bool FDelivery;
    QString FPauseEnd;  // the pause-end text of a stop at 15:30
};

// gtest finds this overload and prints a case by its name instead of its raw bytes.
void PrintTo(const TDialogCase& dialog, std::ostream* out)
{
    *out << dialog.FName;
}

template <class TDialog>
TDialogFactory fnFactory()
{
    // The factory returns the concrete dialog as a unique_ptr to the shared base, owned by the
    // test.
    return [](QWidget* owner) { return std::make_unique<TDialog>(owner); };
}

// The pause-end texts differ only in the space before the minutes, which the third dialog leaves
// out.
const TDialogCase cDialogs[] = {
    {"PackShopCookTime", fnFactory<TfrmPackShopCookTime>(), false, QStringLiteral("(15시 30분 까지)")},
    {"ODDelvCookTime", fnFactory<TfrmODDelvCookTime>(), false, QStringLiteral("(15시 30분 까지)")},
    {"CookAndDeliveryTime", fnFactory<TfrmCookAndDeliveryTime>(), true, QStringLiteral("(15시30분 까지)")},
};

// A shown main window stand-in, the signed-in business, a settings store
// and the request thread's stand-in that answers each status request with
// the reply set last.
class PrepareTimeScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings and logs are kept under the test's temporary directory.
        gAppDir.prSet(FDir.fnPath());
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        gBizIdMac.prSet(QStringLiteral("12345678900000dev-1"));
        gRpsntPatstoNo.prSet(QStringLiteral("P0001"));
        // Each test gets a fresh global list. Its normal cook and delivery times here are 20 and
        // 15, so the normal total is 35.
        gGlobalList = std::make_unique<TGlobalList>();
        gGlobalList->SetCookDeliveryTime(TCookDeliveryTime{QStringLiteral("NORMAL"), 20, 15, 30, 30});
        gGlobalList->SetCookTime(TCookTime{QStringLiteral("NORMAL"), 20, 30});
        gGlobalList->SetAutoSwitchTime(30);
        prInitFormImages();
        FOwner.resize(1024, 768);
        // The owner is shown because the combined screenshots capture it together with the dialog,
        // and fnAnswered looks for the spinner among its children.
        FOwner.show();
        FOrder.FPatstoNo = QStringLiteral("P0001");
        FOrder.FPatstoNm = QStringLiteral("포카니 본점");
    }
    void TearDown() override
    {
        // Every global set in SetUp is cleared, so no value carries into the next test.
        gGlobalList.reset();
        gBizRegNo.prSet(QString());
        gBizIdMac.prSet(QString());
        gRpsntPatstoNo.prSet(QString());
        prFreeLog();
        gAppDir.prSet(QString());
    }

    // Answers with FReply as the request thread would, or fails the request.
    template <class TScreen>
    void prAnswer(TScreen& screen)
    {
        // Instead of a request thread, the record is answered at once: its URL is logged and a
        // message is posted to record->Target. On failure that is WM_RESPONSEERROR carrying the
        // request's message id; otherwise it is that id with the reply payload. The record is then
        // reset, since it was consumed here.
        screen.FPostRequest = [this](std::unique_ptr<TRequestHttp>& record) {
            FRequests.append(record->Url);
            // Only a null FReply (QString()) fails the request; an empty but non-null string would
            // still be sent as a reply.
            if (FReply.isNull())
                fnPostMessage(record->Target, WM_RESPONSEERROR, 0, record->Msg);
            else
                fnPostMessage(record->Target, record->Msg, 0, 0, fnMakePayload(FReply));
            record.reset();
        };
    }
    // Waits until the requests made so far were answered and the spinner went.
    bool fnAnswered(int requests)
    {
        // The posted reply arrives through the event loop, so the wait needs both enough recorded
        // requests and no TfrmRolling spinner left on the owner. ">=" tolerates extra requests
        // from a poll timer.
        return fnWaitUntil([&] { return FRequests.size() >= requests && FOwner.findChildren<TfrmRolling*>().isEmpty(); });
    }
    std::unique_ptr<TPrepareTimeDialog> fnOpen(const TDialogCase& kind, const TShopSaleInfoList& shops)
    {
        // The hook and the reply are set before show(), because showing the dialog sends its first
        // status request.
        std::unique_ptr<TPrepareTimeDialog> dialog = kind.FCreate(&FOwner);
        prAnswer(*dialog);
        FReply = fnListReply(shops);
        // SetOrder gives the dialog the order's shop P0001, which the status list is matched
        // against.
        dialog->SetOrder(FOrder);
        dialog->show();
        // Waits for exactly one request beyond those already logged, so several dialogs can be
        // opened in one test.
        EXPECT_TRUE(fnAnswered(FRequests.size() + 1));
        return dialog;
    }
    static TShopSaleInfo fnOrderShop(const QString& stat, const QString& stopTime = QString())
    {
        // Status "01" gets second code "00" and any other status gets "01": fnOrderShop("03", t)
        // builds P0001 with "03", "01" and stop time t.
        TShopSaleInfo shop = fnShop(QStringLiteral("P0001"), stat,
                                    stat == QLatin1String("01") ? QStringLiteral("00") : QStringLiteral("01"), stopTime);
        shop.PatstoNm = QStringLiteral("포카니 본점");
        return shop;
    }

    TTestDir FDir;
    QWidget FOwner;
    TOrder FOrder;
    QString FReply;
    QStringList FRequests;
};

class PrepareTimeDialogs : public PrepareTimeScreens, public ::testing::WithParamInterface<TDialogCase>
{
};

TEST_P(PrepareTimeDialogs, ShowsTheStoresMinutesAndStepsThemOnTheChosenIntensity)
{
    const TDialogCase& kind = GetParam();
    // The delivery dialog shows cook 35 plus delivery 20; the cook-only dialogs show 30.
    if (kind.FDelivery)
        gGlobalList->SetCookDeliveryTime(TCookDeliveryTime{QStringLiteral("NORMAL"), 35, 20, 30, 30});
    else
        gGlobalList->SetCookTime(TCookTime{QStringLiteral("NORMAL"), 30, 30});
    const std::unique_ptr<TPrepareTimeDialog> dialog = fnOpen(kind, {fnOrderShop(QStringLiteral("01"))});
    EXPECT_EQ(dialog->WorkIntensity(), QStringLiteral("NORMAL"));
    EXPECT_TRUE(dialog->Img_PauseTime->isEnabled());
    EXPECT_EQ(dialog->Img_NormalTime->ResName(), QStringLiteral("IMG_NORMAL_TIME_ON"));
    EXPECT_TRUE(dialog->Img_NormalCook_Plus->isEnabled());
    EXPECT_FALSE(dialog->Img_BusyCook_Plus->isEnabled()) << "BUSY is not chosen";
    // Lb_NormalTime is the sum the dialog shows: 35 + 20 = 55 for the delivery dialog, the cook
    // time alone, 30, for the others.
    EXPECT_EQ(dialog->Lb_NormalTime->text(), kind.FDelivery ? QStringLiteral("55") : QStringLiteral("30"));
    EXPECT_EQ(dialog->Lb_PatstoNm->text(), QStringLiteral("포카니 본점"));
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, dialog.get(), QString::fromLatin1(kind.FName) + QStringLiteral("_normal")));

    prMouseClick(dialog->Img_NormalCook_Plus);
    // One plus step adds 5: 35 becomes 40, while 30 does not move.
    EXPECT_EQ(dialog->NormalCookTime(), kind.FDelivery ? 40 : 30) << "30 stays, 35 + 20 gives 40 + 20";
    if (kind.FDelivery) {
        // At 40 + 20 the total reaches 60, so a further cook or delivery plus leaves both values
        // as they are.
        prMouseClick(dialog->Img_NormalCook_Plus);
        prMouseClick(dialog->Img_NormalDelivery_Plus);
        EXPECT_EQ(dialog->NormalCookTime(), 40) << "40 + 20 is full";
        EXPECT_EQ(dialog->NormalDeliveryTime(), 20);
        EXPECT_EQ(dialog->Lb_NormalTime->text(), QStringLiteral("60"));
    }
    // After the click's release the plus image is back on its OFF resource.
    EXPECT_EQ(dialog->Img_NormalCook_Plus->ResName(), QStringLiteral("IMG_NORMAL_TIME_PLUS_OFF")) << "released";

    // Intensities are chosen by a press, not a full click.
    prMousePress(dialog->Img_BusyTime);
    EXPECT_EQ(dialog->WorkIntensity(), QStringLiteral("BUSY"));
    // BUSY starts at 30, and one minus step gives 25.
    prMouseClick(dialog->Img_BusyCook_Minus);
    EXPECT_EQ(dialog->BusyCookTime(), 25);
    EXPECT_EQ(dialog->Lb_BusyCookTime->text(), QStringLiteral("25"));
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, dialog.get(), QString::fromLatin1(kind.FName) + QStringLiteral("_busy")));

    prMousePress(dialog->Img_PauseTime);
    EXPECT_EQ(dialog->WorkIntensity(), QStringLiteral("PAUSE"));
    EXPECT_EQ(dialog->Img_PauseTime->ResName(), QStringLiteral("IMG_PAUSE_TIME_ON"));
    // Tag 1 marks the chosen pause length: 10 is chosen when PAUSE is entered, and pressing 30
    // moves the tag to it.
    EXPECT_EQ(fnImageTag(dialog->Img_Pause10), 1);
    prMousePress(dialog->Img_Pause30);
    EXPECT_EQ(dialog->PauseTime(), 30);
    EXPECT_EQ(dialog->Lb_PauseTime->text(), QStringLiteral("30"));
    EXPECT_EQ(fnImageTag(dialog->Img_Pause10), 0);
    EXPECT_EQ(fnImageTag(dialog->Img_Pause30), 1);
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, dialog.get(), QString::fromLatin1(kind.FName) + QStringLiteral("_pause")));

    // A push of the store's times drops the pause and the unsaved steps.
    prRefreshOpenPrepareTimes();
    // The refresh reaches the dialog through the event loop, so the test waits for it. Afterwards
    // BUSY is back at the stored 30.
    EXPECT_TRUE(fnWaitUntil([&] { return dialog->WorkIntensity() == QLatin1String("NORMAL"); }));
    EXPECT_EQ(dialog->BusyCookTime(), 30);
}

TEST_P(PrepareTimeDialogs, APausedShopOffersTheLiftWithItsEnd)
{
    const TDialogCase& kind = GetParam();
    const std::unique_ptr<TPrepareTimeDialog> dialog =
        fnOpen(kind, {fnOrderShop(QStringLiteral("03"), QStringLiteral("20261214153000"))});
    // Tag 1 on Img_PauseTime marks a shop that is already paused.
    EXPECT_EQ(fnImageTag(dialog->Img_PauseTime), 1);
    EXPECT_EQ(dialog->Lb_Pause_Commet->text(), kind.FPauseEnd);
    prMousePress(dialog->Img_PauseTime);
    // On a paused shop, pressing pause offers the lift image and disables the lengths. The status
    // code stays "03" because nothing was saved.
    EXPECT_EQ(dialog->Img_PauseTime->ResName(), QStringLiteral("IMG_NOT_PAUSE_TIME_ON"));
    EXPECT_TRUE(dialog->Lb_Pause_Commet->isEnabled());
    EXPECT_FALSE(dialog->Img_Pause30->isEnabled()) << "a lift takes no length";
    EXPECT_EQ(dialog->PatstoBizStatCd(), QStringLiteral("03"));
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, dialog.get(), QString::fromLatin1(kind.FName) + QStringLiteral("_paused")));

    // Paused until reopened by hand.
    FReply = fnListReply({fnOrderShop(QStringLiteral("03"))});
    prRefreshOpenBizStatus();
    // Two requests: the one sent on opening and the one from this refresh.
    EXPECT_TRUE(fnAnswered(2));
    // A "03" reply without a stop time shows the open-ended text in place of an end time.
    EXPECT_EQ(dialog->Lb_Pause_Commet->text(), QStringLiteral("계속중지"));
    EXPECT_EQ(dialog->WorkIntensity(), QStringLiteral("PAUSE")) << "PAUSE stays chosen";
}

TEST_P(PrepareTimeDialogs, AHiddenShopCannotBePausedAndFallsBackToNormal)
{
    const TDialogCase& kind = GetParam();
    const std::unique_ptr<TPrepareTimeDialog> dialog = fnOpen(kind, {fnOrderShop(QStringLiteral("01"))});
    prMousePress(dialog->Img_PauseTime);
    // 60 is chosen first, so the test can see the length return to 10.
    prMousePress(dialog->Img_Pause60);
    TShopSaleInfo hidden = fnOrderShop(QStringLiteral("01"));
    hidden.PatstoExpsStopYn = QStringLiteral("1");
    hidden.PatstoExpsStopRsnNm = QStringLiteral("<b>심사중</b>");
    FReply = fnListReply({hidden});
    // Starting the poll timer by hand sends the next status request, which FReply answers with a
    // hidden shop.
    dialog->tmBizStatList.start();
    EXPECT_TRUE(fnAnswered(2));
    EXPECT_FALSE(dialog->Img_PauseTime->isEnabled());
    EXPECT_EQ(dialog->WorkIntensity(), QStringLiteral("NORMAL"));
    // Leaving PAUSE drops the chosen length back to the default 10.
    EXPECT_EQ(dialog->PauseTime(), 10);
    EXPECT_EQ(dialog->Lb_Pause_Commet->text(), QStringLiteral("노출중지"));
    EXPECT_EQ(dialog->Lb_PatstoExps->text(), QStringLiteral("<b>심사중</b>"));
    // The hide reason is shown as plain text, so its tags appear literally.
    EXPECT_EQ(dialog->Lb_PatstoExps->textFormat(), Qt::PlainText) << "a service text is no markup";
}

TEST_P(PrepareTimeDialogs, WithoutTheOrdersShopOrAReplyPauseStaysOff)
{
    const TDialogCase& kind = GetParam();
    // The list holds only P0002, so the order's shop P0001 gets no status: pause stays disabled
    // and the status code stays empty.
    const std::unique_ptr<TPrepareTimeDialog> dialog =
        fnOpen(kind, {fnShop(QStringLiteral("P0002"), QStringLiteral("01"), QStringLiteral("00"), QString())});
    EXPECT_FALSE(dialog->Img_PauseTime->isEnabled());
    EXPECT_EQ(dialog->PatstoBizStatCd(), QString());
    // A null reply makes the next poll fail; pause must stay off after a failure as well.
    FReply = QString();
    dialog->tmBizStatList.start();
    EXPECT_TRUE(fnAnswered(2));
    EXPECT_FALSE(dialog->Img_PauseTime->isEnabled());
    EXPECT_EQ(dialog->Lb_PauseTime->text(), QStringLiteral("10"));
    dialog->Img_ChangeClick();
    EXPECT_EQ(dialog->result(), mrOk) << "NORMAL unchanged needs no request";
}

QLabel* fnLabelOfText(const QWidget* parent, const QString& text)
{
    // findChildren searches the whole tree. The first label whose text equals exactly is returned,
    // or nullptr, which the callers ASSERT against.
    for (QLabel* label : parent->findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// The daily reset note reads as one sentence: its three parts one after the
// other on one line, the first followed by a space, each shown whole.
TEST_P(PrepareTimeDialogs, TheDailyResetNoteReadsAsOneLine)
{
    const TDialogCase& kind = GetParam();
    const std::unique_ptr<TPrepareTimeDialog> dialog = fnOpen(kind, {fnOrderShop(QStringLiteral("01"))});
    QLabel* parts[] = {fnLabelOfText(dialog.get(), QStringLiteral("※ 매일 오전 05시 이후 첫 로그인시")),
                       fnLabelOfText(dialog.get(), QStringLiteral("“보통”")),
                       fnLabelOfText(dialog.get(), QStringLiteral("으로 변경됩니다."))};
    for (QLabel* part : parts) {
        ASSERT_NE(part, nullptr);
        SCOPED_TRACE(part->text().toStdString());
        // Each label is at least as wide as its text, so no part is cut off.
        EXPECT_GE(part->width(), QFontMetrics(part->font()).horizontalAdvance(part->text()));
        EXPECT_EQ(part->y(), parts[0]->y());
        EXPECT_TRUE(dialog->rect().contains(part->geometry()));
    }
    // Where each part's text ends: the labels draw from their left edge.
    const auto textEnd = [](const QLabel* part) {
        EXPECT_TRUE(part->alignment() & Qt::AlignLeft);
        return part->x() + QFontMetrics(part->font()).horizontalAdvance(part->text());
    };
    const int space = QFontMetrics(parts[0]->font()).horizontalAdvance(QLatin1Char(' '));
    // The first and second parts are one space apart, measured in the first part's font; the third
    // part starts right where the second part's text ends.
    EXPECT_EQ(parts[1]->x() - textEnd(parts[0]), space);
    EXPECT_EQ(parts[2]->x(), textEnd(parts[1]));
    EXPECT_GE(parts[1]->x(), parts[0]->x() + parts[0]->width()) << "no part over another";
    EXPECT_GE(parts[2]->x(), parts[1]->x() + parts[1]->width());
}

// Test names take FName, e.g.
// PrepareTime/PrepareTimeDialogs.….ShowsTheStoresMinutesAndStepsThemOnTheChosenIntensity/PackShopCookTime.
INSTANTIATE_TEST_SUITE_P(PrepareTime, PrepareTimeDialogs, ::testing::ValuesIn(cDialogs),
                         [](const ::testing::TestParamInfo<TDialogCase>& info) { return std::string(info.param.FName); });

// The explanation's accented words, exactly as written.
struct TExplanationCase
{
    const char* FName;
    QString FText;
};

void PrintTo(const TExplanationCase& row, std::ostream* out)
{
    *out << row.FName;
}

class AutoSwitchExplanation : public PrepareTimeScreens, public ::testing::WithParamInterface<TExplanationCase>
{
};

TEST_P(AutoSwitchExplanation, AccentedWordsAreShownAsWritten)
{
    const TExplanationCase& row = GetParam();
    TfrmAutoSwitchTimeVer2 dialog(&FOwner);
    int found = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // Only labels whose style sheet holds the accent colour #FB521C are counted, and exactly
        // one must carry the row's text.
        if (label->styleSheet().contains(QStringLiteral("#FB521C")) && label->text() == row.FText)
            ++found;
    }
    EXPECT_EQ(found, 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, AutoSwitchExplanation,
                         ::testing::Values(TExplanationCase{"CookingState", QStringLiteral("조리중")},
                                           TExplanationCase{"CustomerNotice", QStringLiteral("알림을 안내합니다.")}),
                         [](const ::testing::TestParamInfo<TExplanationCase>& info) { return std::string(info.param.FName); });

TEST_F(PrepareTimeScreens, AutoSwitchDialogStepsTheStoresMinutes)
{
    gGlobalList->SetAutoSwitchTime(7);
    TfrmAutoSwitchTimeVer2 dialog(&FOwner);
    // Before it is shown the dialog reads 30; the stored 7 appears only after show(), so the test
    // waits for it.
    EXPECT_EQ(dialog.Lb_AutoSwitchTime->text(), QStringLiteral("30"));
    dialog.show();
    EXPECT_TRUE(fnWaitUntil([&] { return dialog.AutSwithcTime() == 7; }));
    // While shown, the global frmAutoSwitchTimeVer2 pointer refers to this dialog.
    EXPECT_EQ(frmAutoSwitchTimeVer2.data(), &dialog);
    prMouseClick(dialog.Img_AutoSwitchTime_Plus);
    // One plus step adds 5: 7 becomes 12.
    EXPECT_EQ(dialog.Lb_AutoSwitchTime->text(), QStringLiteral("12"));
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, &dialog, QStringLiteral("AutoSwitchTimeVer2")));

    // A value pushed meanwhile replaces the steps.
    gGlobalList->SetAutoSwitchTime(60);
    prRefreshOpenPrepareTimes();
    EXPECT_TRUE(fnWaitUntil([&] { return dialog.AutSwithcTime() == 60; }));
    // At 60 a further plus leaves the value at 60.
    prMouseClick(dialog.Img_AutoSwitchTime_Plus);
    EXPECT_EQ(dialog.AutSwithcTime(), 60);
    prMouseClick(dialog.Img_Change);
    EXPECT_EQ(dialog.result(), mrOk);
}

// The notification-time screen's load and what it allows.
TEST_F(PrepareTimeScreens, NotificationTimeScreenEditsOnlyAfterALoad)
{
    TfrmCookNDeliTimeSettingVer2 screen(&FOwner);
    prAnswer(screen);
    // A FAIL head counts as a refused load and leaves the screen read-only.
    FReply = QStringLiteral(R"({"head":{"result":"FAIL","resultCode":"9999","resultMsg":"NO"}})");
    screen.show();
    EXPECT_TRUE(fnAnswered(1));
    EXPECT_FALSE(screen.fnEditing());
    EXPECT_FALSE(screen.Lb_DelvNormalCookTime->isEnabled());
    // The refused load still shows the stored times: normal cook 20 plus delivery 15 gives 35.
    EXPECT_EQ(screen.Lb_DelvNormalTime->text(), QStringLiteral("35"));
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, &screen, QStringLiteral("CookNDeliTimeSettingVer2_off")));

    // The store's change turns editing on even after a refused load.
    gGlobalList->SetCookDeliveryTime(TCookDeliveryTime{QStringLiteral("BUSY"), 35, 20, 30, 30});
    // The static refresh reloads this screen from the global list; with 35 and 20 the normal total
    // reads 55.
    TfrmCookNDeliTimeSettingVer2::prRefreshOpen(screen);
    EXPECT_TRUE(fnWaitUntil([&] { return screen.fnEditing(); }));
    EXPECT_EQ(screen.Lb_DelvNormalTime->text(), QStringLiteral("55"));
    // fnStepButton gives the plus (true) or minus (false) button of the row its label belongs to.
    prMouseClick(screen.fnStepButton(screen.Lb_DelvNormalCookTime, true));
    EXPECT_EQ(screen.Lb_DelvNormalCookTime->text(), QStringLiteral("40"));
    prMouseClick(screen.fnStepButton(screen.Lb_DelvNormalDeliveryTime, true));
    EXPECT_EQ(screen.Lb_DelvNormalDeliveryTime->text(), QStringLiteral("20")) << "40 + 20 is full";
    EXPECT_EQ(screen.Lb_DelvNormalTime->text(), QStringLiteral("60"));
    prMouseClick(screen.fnStepButton(screen.Lb_CookNormalCookTime, true));
    // The cook-only normal time goes from the stored 20 to 25 and then to 30; its row total equals
    // the cook time.
    prMouseClick(screen.fnStepButton(screen.Lb_CookNormalCookTime, true));
    EXPECT_EQ(screen.Lb_CookNormalCookTime->text(), QStringLiteral("30"));
    EXPECT_EQ(screen.Lb_CookNormalTime->text(), QStringLiteral("30"));
    prMouseClick(screen.fnStepButton(screen.Lb_CookBusyCookTime, false));
    EXPECT_EQ(screen.Lb_CookBusyCookTime->text(), QStringLiteral("25"));
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, &screen, QStringLiteral("CookNDeliTimeSettingVer2_on")));
}

// Clear of a plate's frame and its rounded corners.
constexpr int cPlateInset = 12;

// Where a plate's caption, mark and rule lie: the pixels inside its frame
// that differ from its fill.
QRect fnInkBox(const QImage& APlate)
{
    // The fill is sampled at the bottom centre, two pixels inside the inset, where no caption is
    // expected.
    const QColor fill = APlate.pixelColor(APlate.width() / 2, APlate.height() - cPlateInset - 2);
    QRect box;
    for (int y = cPlateInset; y < APlate.height() - cPlateInset; ++y) {
        for (int x = cPlateInset; x < APlate.width() - cPlateInset; ++x) {
            const QColor pixel = APlate.pixelColor(x, y);
            // Colour distance is the sum of the RGB differences. Against a white fill,
            // (230,230,230) scores 75 and counts as ink, while (240,240,240) scores 45 and does
            // not; fully transparent pixels never count.
            const int distance = std::abs(pixel.red() - fill.red()) + std::abs(pixel.green() - fill.green()) +
                                 std::abs(pixel.blue() - fill.blue());
            if (pixel.alpha() > 0 && distance > 60)
                box |= QRect(x, y, 1, 1);
        }
    }
    // An empty rect means no ink was found inside the inset.
    return box;
}

// The notification-time screen heads its rows with the intensity plates:
// each drawn whole at its proportions, its name centred and clear of the
// frame.
TEST_F(PrepareTimeScreens, IntensityPlatesShowTheirNameClearOfTheFrame)
{
    TfrmCookNDeliTimeSettingVer2 screen(&FOwner);
    prAnswer(screen);
    FReply = QStringLiteral(R"({"head":{"result":"FAIL","resultCode":"9999","resultMsg":"NO"}})");
    screen.show();
    EXPECT_TRUE(fnAnswered(1));
    gGlobalList->SetCookDeliveryTime(TCookDeliveryTime{QStringLiteral("NORMAL"), 35, 20, 30, 30});
    TfrmCookNDeliTimeSettingVer2::prRefreshOpen(screen);
    // Plates are checked only once editing is on, when each shows its _TIME_ON image.
    ASSERT_TRUE(fnWaitUntil([&] { return screen.fnEditing(); }));
    for (const char* name : {"Img_Normal0", "Img_Busy0", "Img_Normal1", "Img_Busy1"}) {
        SCOPED_TRACE(name);
        auto* plate = screen.findChild<TImage*>(QString::fromLatin1(name));
        ASSERT_NE(plate, nullptr);
        EXPECT_TRUE(plate->fnApplyResName().endsWith(QStringLiteral("_TIME_ON")));
        // The resource image is loaded at its own size, so the margins are measured in image
        // pixels, not in scaled widget pixels.
        const QImage picture(QStringLiteral(":/images/") + plate->fnApplyResName());
        const QRect drawn = plate->fnPictureRect();
        EXPECT_TRUE(plate->rect().contains(drawn));
        // The drawn rect keeps the image's aspect ratio within 0.05.
        EXPECT_NEAR(double(drawn.width()) / drawn.height(), double(picture.width()) / picture.height(), 0.05);
        const QRect ink = fnInkBox(picture);
        ASSERT_FALSE(ink.isEmpty());
        const int leftMargin = ink.left();
        // A right margin is the width minus one minus the last ink column, which mirrors the left
        // margin counted from column 0.
        const int rightMargin = picture.width() - 1 - ink.right();
        EXPECT_GT(leftMargin, cPlateInset) << "clear of the frame";
        EXPECT_GT(rightMargin, cPlateInset) << "clear of the frame";
        EXPECT_LE(std::abs(leftMargin - rightMargin), 4) << "the name is centred";
    }
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, &screen, QStringLiteral("CookNDeliTimeSettingVer2_plates")));
}

// The notification-time screen's notes read like the preparation-time
// dialogs' own: the minutes joined to "까지", the quoted intensities in the
// colour those dialogs give "“보통”", every part in their notes' face and
// size, each following part where the sentence puts it.
TEST_F(PrepareTimeScreens, NotificationTimeNotesReadLikeThePrepareTimeDialogs)
{
    TfrmPackShopCookTime dialog(&FOwner);
    // The packaging dialog's accent and note labels serve as the reference for colour, font and
    // spacing.
    const QLabel* dialogAccent = fnLabelOfText(&dialog, QStringLiteral("“보통”"));
    const QLabel* dialogNote = fnLabelOfText(&dialog, QStringLiteral("※ 매일 오전 05시 이후 첫 로그인시"));
    ASSERT_NE(dialogAccent, nullptr);
    ASSERT_NE(dialogNote, nullptr);
    TfrmCookNDeliTimeSettingVer2 screen(&FOwner);
    prAnswer(screen);
    FReply = QStringLiteral(R"({"head":{"result":"FAIL","resultCode":"9999","resultMsg":"NO"}})");
    screen.show();
    EXPECT_TRUE(fnAnswered(1));
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, &screen, QStringLiteral("CookNDeliTimeSettingVer2_notes")));
    QStringList texts;
    int accented = 0;
    const int space = QFontMetrics(dialogNote->font()).horizontalAdvance(QLatin1Char(' '));
    const QList<QLabel*> labels = screen.findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        texts.append(label->text());
        if (label->text() != QStringLiteral("“보통”") && label->text() != QStringLiteral("“바쁨”"))
            continue;
        SCOPED_TRACE(label->text().toStdString());
        ++accented;
        EXPECT_EQ(label->styleSheet(), dialogAccent->styleSheet());
        EXPECT_EQ(label->font(), dialogAccent->font());
        // The words after the quoted intensity follow it after one blank.
        const QLabel* next = nullptr;
        // The next part is the nearest label to the right on the same y.
        for (const QLabel* other : labels)
            if (other->y() == label->y() && other->x() > label->x() && (!next || other->x() < next->x()))
                next = other;
        ASSERT_NE(next, nullptr);
        const int textEnd = label->x() + QFontMetrics(label->font()).horizontalAdvance(label->text());
        // A part starting with "으로" follows with no gap; any other part follows after one space of
        // the note font.
        EXPECT_EQ(next->x() - textEnd, next->text().startsWith(QStringLiteral("으로")) ? 0 : space)
            << next->text().toStdString();
        EXPECT_EQ(next->font(), dialogNote->font());
    }
    EXPECT_EQ(accented, 5) << "two in each limit note, one in the reset note";
    const QString all = texts.join(QLatin1Char('|'));
    EXPECT_FALSE(all.contains(QStringLiteral("분 까지"))) << all.toStdString();
    // Each expected phrase must appear somewhere among all the labels' texts joined with '|'.
    for (const char* minutes : {"60분까지,", "90분까지 설정", "30분까지,", "60분까지 설정"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(minutes))) << minutes;
}

// The saves behind Change and Save against the simulator.
class PrepareTimeSaves : public PrepareTimeScreens
{
protected:
    void SetUp() override
    {
        PrepareTimeScreens::SetUp();
        QString error;
        // The simulator link must start, or the test stops with its error text.
        ASSERT_TRUE(FLink.fnStart(QString(), error)) << error.toStdString();
        // Sets the global HTTP read timeout used by the saves to 30000.
        gHttpReadTimeout = 30000;
    }
    // Returns the requests the simulator recorded for one path.
    QList<TSimRequest> fnSent(const char* path) const { return FLink.FSimulator.fnRequests(QString::fromLatin1(path)); }

    TSimulatorLink FLink;
};

TEST_F(PrepareTimeSaves, ChangeSendsOnlyAChangeAndKeepsTheStoreOnARefusal)
{
    const std::unique_ptr<TPrepareTimeDialog> dialog = fnOpen(cDialogs[0], {fnOrderShop(QStringLiteral("01"))});
    // NORMAL with nothing changed closes with mrOk and sends no settings request.
    dialog->Img_ChangeClick();
    EXPECT_EQ(dialog->result(), mrOk);
    EXPECT_TRUE(fnSent("/o2o/shop/lo/requestOrderPrepareTimeSettings").isEmpty());

    const std::unique_ptr<TPrepareTimeDialog> refused = fnOpen(cDialogs[0], {fnOrderShop(QStringLiteral("01"))});
    prMousePress(refused->Img_BusyTime);
    FLink.FSimulator.prScript(QStringLiteral("/o2o/shop/lo/requestOrderPrepareTimeSettings"),
                              TSimReply::fnResultCode(QStringLiteral("9999"), QStringLiteral("NO")));
    refused->Img_ChangeClick();
    // A scripted 9999 refusal ends with mrAbort, and the stored intensity stays NORMAL.
    EXPECT_EQ(refused->result(), mrAbort);
    EXPECT_EQ(gGlobalList->CookTime().WorkIntensity, QStringLiteral("NORMAL"));

    const std::unique_ptr<TPrepareTimeDialog> busy = fnOpen(cDialogs[2], {fnOrderShop(QStringLiteral("01"))});
    prMousePress(busy->Img_BusyTime);
    // The stored busy delivery time is 30, so one plus step gives 35; after the save it is both in
    // the global list and in the request body, as the string "35".
    prMouseClick(busy->Img_BusyDelivery_Plus);
    busy->Img_ChangeClick();
    EXPECT_EQ(busy->result(), mrOk);
    EXPECT_EQ(gGlobalList->CookDeliveryTime().WorkIntensity, QStringLiteral("BUSY"));
    EXPECT_EQ(gGlobalList->CookDeliveryTime().BusyDeliveryTime, 35);
    const QJsonObject body = fnSent("/o2o/shop/lo/requestOrderPrepareTimeSettings")
                                 .last().FJson.object().value(QStringLiteral("dataBody")).toObject();
    // BUSY goes out as work status code "01".
    EXPECT_EQ(body.value(QStringLiteral("set_delv_work_stat_cd")).toString(), QStringLiteral("01"));
    EXPECT_EQ(body.value(QStringLiteral("busy_delv_cmpt_expt_tm")).toString(), QStringLiteral("35"));
}

TEST_F(PrepareTimeSaves, APauseIsSentForEveryDeviceAndReadBack)
{
    const std::unique_ptr<TPrepareTimeDialog> dialog = fnOpen(cDialogs[0], {fnOrderShop(QStringLiteral("01"))});
    prMousePress(dialog->Img_PauseTime);
    prMousePress(dialog->Img_Pause30);
    dialog->Img_ChangeClick();
    ASSERT_EQ(dialog->result(), mrOk);
    EXPECT_EQ(dialog->PatstoBizStatCd(), QStringLiteral("03"));
    EXPECT_EQ(dialog->PauseTime(), 30);
    EXPECT_TRUE(dialog->BizStopTime().isValid());
    const QList<TSimRequest> changes = fnSent("/o2o/shop/sh/requestChgBizStatListPca");
    // The pause is sent as one status-change request.
    ASSERT_EQ(changes.size(), 1);
    const QJsonObject request = changes.first().FJson.object();
    EXPECT_EQ(request.value(QStringLiteral("dataHeader")).toObject().value(QStringLiteral("req_bizid")).toString(),
              QString());
    const QJsonObject shop =
        request.value(QStringLiteral("dataBody")).toObject().value(QStringLiteral("bizStat_list")).toArray().at(0).toObject();
    EXPECT_EQ(shop.value(QStringLiteral("patsto_biz_stat_cd")).toString(), QStringLiteral("03"));
    // The stop time sent is the dialog's BizStopTime in yyyyMMddHHmmss form.
    EXPECT_EQ(shop.value(QStringLiteral("patsto_biz_stop_time")).toString(),
              dialog->BizStopTime().toString(QStringLiteral("yyyyMMddHHmmss")));
}

TEST_F(PrepareTimeSaves, NotificationTimeScreenSavesBothRecordsOrNothing)
{
    TfrmCookNDeliTimeSettingVer2 screen(&FOwner);
    prAnswer(screen);
    // A null reply fails the load, so Save has nothing to send and closes with mrOk.
    FReply = QString();
    screen.show();
    EXPECT_TRUE(fnAnswered(1));
    screen.Img_SaveClick();
    EXPECT_EQ(screen.result(), mrOk) << "a failed load leaves nothing to save";
    EXPECT_TRUE(fnSent("/o2o/shop/lo/requestOrderPrepareTimeSettings").isEmpty());

    TfrmCookNDeliTimeSettingVer2 edited(&FOwner);
    prAnswer(edited);
    QString reply;
    // A real settings reply is first fetched from the simulator and then given to the screen as
    // its load reply.
    ASSERT_TRUE(fnServiceJsonSend()(gUrlRequestOrderPrepareTimeInfo.fnGet(), fnOrderPrepareTimeInfoRequest(), reply));
    FReply = reply;
    edited.show();
    // Two requests: the failed screen's request and this one's.
    EXPECT_TRUE(fnAnswered(2));
    ASSERT_TRUE(edited.fnEditing());
    prMouseClick(edited.fnStepButton(edited.Lb_CookBusyCookTime, false));
    edited.Img_SaveClick();
    EXPECT_EQ(edited.result(), mrOk);
    EXPECT_EQ(gGlobalList->CookTime().BusyCookTime, 25);
    // The saved 25 shows in the global list and in the simulator's order book.
    EXPECT_EQ(FLink.FSimulator.fnOrderBook().fnShop().value(QStringLiteral("prepareTimeInfo")).toObject()
                  .value(QStringLiteral("busy_pckg_cook_cmpt_expt_tm")).toString(),
              QStringLiteral("25"));
}

} // namespace
