/*
 * Drives the meal-ticket sound page through a fake service and a recording sound player, checking
 * which menu rows it shows, how its voice list opens and chooses, what its test button plays and
 * what a save writes and reloads. SetUp fills the store's sound options and volume, swaps the
 * page's request path for canned replies keyed by message id, then waits for the first load. Each
 * test reads the page's frames, labels and save button state. TearDown deletes the page before
 * clearing the globals it reads.
 */
#include <gtest/gtest.h>

#include <map>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTableWidget>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uSoundManager.h"
#include "Agent/Widgets/uDropDownPicker.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/MealTicket/ui/uMealTicketAlarmSetting.h"
#include "Agent/MealTicket/ui/uMenuAlarmTable.h"
#include "tests/support/SoundFake.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

QString fnMenuElement(const char* AShop, const char* AMenu, const char* AName)
{
    // Only the shop number, menu id and menu name vary between elements; every other field is the
    // same fixed text, and the name is read as UTF-8 so the Korean labels survive.
    return QStringLiteral(R"({"biz_reg_no":"1234567890","sotid":"0001","patsto_no":"%1","menu_id":"%2","menu_nm":"%3",)"
                          R"("sto_menu_unitprc":6500,"device_uuid":"","menu_chan_div_cd":"01","use_yn":"0",)"
                          R"("meal_tckt_use_sta_tm":"","meal_tckt_use_end_tm":""})")
        .arg(QLatin1String(AShop), QLatin1String(AMenu), QString::fromUtf8(AName));
}

// The sound page in a window with one shop, six menus of it (one twice)
// and one of another shop; the stored sounds give the first menu the
// female voice; the sound manager plays on a recording player.
class MealTicketSoundPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gAppDir.prSet(FDir.fnPath());
        gSettings = std::make_unique<TJSONSetting>(FDir.fnFile(QStringLiteral("settings.json")));
        gGlobalList = std::make_unique<TGlobalList>();
        TMealTicketSoundOption stored;
        stored.PatStoNo = QStringLiteral("P1");
        stored.MenuID = QStringLiteral("M1");
        stored.ScanSuccessSoundType = mstFemaleAnnouncer;
        gGlobalList->SetMealTicketSoundOptionList({ stored });
        TSoundOption sound;
        sound.MealTicketVolume = 6;
        gSoundOption.prSet(sound);
        // The player is shared with the test, so every play the manager makes can be read back
        // from FPlayer.
        FManager = std::make_unique<TSoundManager>(FPlayer, [](const QString&) { return 0.0; }, 1);
        gSoundManager = FManager.get();
        FReplies[WM_RESPONSEPATSTOLIST] = QStringLiteral(R"({"dlt_patstoMbrId":[{"patsto_nm":"본점","patsto_no":"P1"}]})");
        // Eight elements in all: M1 twice and X1 of another shop besides M2 to M6, so the page has
        // a duplicate and a foreign shop to leave out.
        QStringList menus { fnMenuElement("P1", "M1", "정식"), fnMenuElement("P2", "X1", "다른 가게"),
            fnMenuElement("P1", "M1", "중복된 정식") };
        for (int menu = 2; menu <= 6; ++menu)
            menus.append(fnMenuElement("P1", QStringLiteral("M%1").arg(menu).toLatin1().constData(), "특식"));
        FReplies[WM_RESPONSEMEALTICKETMENULIST]
            = QStringLiteral(R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":""},"body":{"setup_list":[%1]}})")
                  .arg(menus.join(QLatin1Char(',')));
        FWindow.resize(974, 622);
        FPage = new TfrmMealTicketAlarmSetting(&FWindow);
        FPage->setGeometry(FWindow.rect());
        // Each request is answered by posting a message back to its target: the canned reply as
        // payload when the map holds its message id, else WM_RESPONSEERROR carrying that id.
        FPage->FPostRequest = [this](std::unique_ptr<TRequestHttp>& ARecord) {
            const auto reply = FReplies.find(ARecord->Msg);
            if (reply == FReplies.end())
                fnPostMessage(ARecord->Target, WM_RESPONSEERROR, 0, ARecord->Msg);
            else
                fnPostMessage(ARecord->Target, ARecord->Msg, 0, 0, fnMakePayload(reply->second));
        };
        FWindow.show();
        FPage->InitForm();
        // Waiting here lets every test start from rows already built from the replies.
        prLoad();
    }
    void TearDown() override
    {
        // The page goes first, while the sound manager and global list it may still touch are
        // alive.
        delete FPage;
        gSoundManager = nullptr;
        FManager.reset();
        gSoundOption.prSet(TSoundOption());
        gGlobalList.reset();
        gSettings.reset();
        gAppDir.prSet(QString());
    }
    void prLoad()
    {
        FPage->RefreshForm();
        // The load runs on the shop and menu timers and may raise a modal popup, so rows count as
        // ready only once both timers are stopped, no modal is open and at least one frame exists.
        ASSERT_TRUE(fnWaitUntil([this] {
            return !FPage->tmPatSto->isActive() && !FPage->tmMealTicketMenu->isActive() && !QApplication::activeModalWidget()
                && !FPage->MenuFrames().isEmpty();
        }));
    }
    // The next message popup's text; the popup is then confirmed.
    static void prAnswerMessage(QString& AText)
    {
        // The handler is set before the click that raises the popup, so it runs while the popup is
        // showing and closes it, letting the click return.
        prWhen([] { return gMessagePopUp && gMessagePopUp->isVisible(); },
            [&AText] {
                AText = gMessagePopUp->lblMsg->text();
                gMessagePopUp->accept();
            });
    }
    TframeMenuAlarmTable* fnFrame(int AIndex) const { return FPage->MenuFrames().at(AIndex); }
    bool fnSaveEnabled() const { return FPage->Img_MealTicketSettingSave->isEnabled(); }

    TTestDir FDir;
    QWidget FWindow;
    TfrmMealTicketAlarmSetting* FPage = nullptr;
    std::map<int, QString> FReplies;
    std::shared_ptr<TFakeSoundPlayer> FPlayer = std::make_shared<TFakeSoundPlayer>();
    std::unique_ptr<TSoundManager> FManager;
};

TEST_F(MealTicketSoundPageTest, RowsOfTheChosenShopWithTheStoredVoices)
{
    // Six rows from eight elements: the duplicate M1 yields one row and P2's X1 none.
    ASSERT_EQ(FPage->MenuFrames().size(), 6);
    EXPECT_EQ(fnFrame(0)->Lb_MenuNm->text(), QStringLiteral("정식"));
    // The success voice comes from the stored option for P1/M1; the failure side, with nothing
    // stored, shows the male voice.
    EXPECT_EQ(fnFrame(0)->Lb_Success->text(), QStringLiteral("여자 아나운서"));
    EXPECT_EQ(fnFrame(0)->Lb_Failure->text(), QStringLiteral("남자 아나운서"));
    EXPECT_EQ(FPage->Ed_Volume->text(), QStringLiteral("6"));
    // With nothing changed since the load the save stays disabled.
    EXPECT_FALSE(fnSaveEnabled());
    // The menus of every shop replace the store's menu list.
    EXPECT_EQ(gGlobalList->MealTicketMenuList().size(), 8);
}

TEST_F(MealTicketSoundPageTest, SwitchOffAndOnLeavesNothingToSave)
{
    fnFrame(0)->prSwitch(false);
    EXPECT_TRUE(fnSaveEnabled());
    EXPECT_EQ(fnFrame(0)->Lb_Success->text(), QStringLiteral("무음"));
    EXPECT_FALSE(fnFrame(0)->Img_Success->isVisible());
    fnFrame(0)->prSwitch(true);
    // Switching back to the loaded values disables the save again, so it tracks differences from
    // the loaded state rather than any edit.
    EXPECT_FALSE(fnSaveEnabled());
    EXPECT_EQ(fnFrame(0)->Lb_Success->text(), QStringLiteral("여자 아나운서"));
}

// The list opens below a row's side, or above it near the page's bottom;
// a chosen row gives the next voice and enables the save.
TEST_F(MealTicketSoundPageTest, VoiceListBelowOrAboveAndItsChoice)
{
    TframeMenuAlarmTable* first = fnFrame(0);
    // false opens the list for the failure side of the row, which sits high on the page, so the
    // list goes below its shape.
    FPage->prSidePressed(first, false);
    TDropDownPicker* list = FPage->Pan_AlarmTypeList;
    ASSERT_TRUE(list->isVisible());
    const QRect shape(first->Shp_Failure->mapTo(FPage, QPoint(0, 0)), first->Shp_Failure->size());
    EXPECT_EQ(list->y(), shape.bottom() + 1);
    EXPECT_EQ(list->height(), TfrmMealTicketAlarmSetting::cVoiceListHeight);
    // Two rows: the two announcer voices.
    EXPECT_EQ(list->grdList->rowCount(), 2);
    EXPECT_EQ(fnImageTag(first->Img_Failure), 1);
    fnSaveScreenshotWithPopUp(&FWindow, list, QStringLiteral("mealticket_sound_voice_list"));
    // Row 1 is the female voice; choosing it closes the list and moves the row's failure side and
    // test button to that voice.
    FPage->grdAlarmTypeListClick(1);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(fnImageTag(first->Img_Failure), 0);
    EXPECT_EQ(first->Lb_Failure->text(), QStringLiteral("여자 아나운서"));
    EXPECT_EQ(fnImageTag(first->Img_TestFailure), mstFemaleAnnouncer);
    EXPECT_TRUE(fnSaveEnabled());

    TframeMenuAlarmTable* last = fnFrame(5);
    // The last row sits near the page's bottom, so the list is placed above its success shape,
    // ending one pixel over its top.
    FPage->prSidePressed(last, true);
    const QRect lastShape(last->Shp_Success->mapTo(FPage, QPoint(0, 0)), last->Shp_Success->size());
    EXPECT_EQ(list->geometry().bottom() + 1, lastShape.top());
    // Pressing the same side again closes the open list instead of reopening it.
    FPage->prSidePressed(last, true);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(MealTicketSoundPageTest, TestButtonPlaysTheVoiceAtTheShownVolume)
{
    // The caption of its picture stays readable: the button is not squeezed.
    QPixmap picture;
    ASSERT_TRUE(picture.load(QStringLiteral(":/images/IMG_BTN_ALARM_SOUND_OFF")));
    EXPECT_EQ(fnFrame(0)->Img_TestSuccess->size(), picture.size());
    // The first row's success side holds the stored female voice, so its sound is the one played.
    prMouseClick(fnFrame(0)->Img_TestSuccess);
    ASSERT_TRUE(fnWaitUntil([this] { return FPlayer->fnPlayCount() == 1; }));
    EXPECT_EQ(FPlayer->fnPlays().at(0).FSource, QStringLiteral(":/sounds/SOUND_SCAN_SUCCESS_2"));
    // The shown volume 6 is played as 0.6.
    EXPECT_NEAR(FPlayer->fnPlays().at(0).FVolume, 0.6, 0.001);
}

// A save writes settings.json and the store, tells so, and reloads the rows
// from the service with the new values.
TEST_F(MealTicketSoundPageTest, SaveAndReload)
{
    // 6 stepped up by one gives 7, which the save stores in gSoundOption.
    FPage->prStepVolume(1);
    EXPECT_TRUE(fnSaveEnabled());
    fnFrame(1)->prSwitch(false);
    QString shown;
    prAnswerMessage(shown);
    FPage->Img_MealTicketSettingSaveClick();
    EXPECT_EQ(shown, QStringLiteral("식권 알림음이 설정되었습니다."));
    // The save reloads menus from the service; the rows are checked only after that reload has
    // finished and the save is disabled again.
    ASSERT_TRUE(fnWaitUntil([this] { return !FPage->tmMealTicketMenu->isActive() && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(fnWaitUntil([this] { return !FPage->MenuFrames().isEmpty() && !fnSaveEnabled(); }));
    EXPECT_EQ(gSoundOption.fnGet().MealTicketVolume, 7);
    EXPECT_EQ(fnFrame(1)->Lb_Success->text(), QStringLiteral("무음"));
    // One option per shown row is stored: six.
    EXPECT_EQ(gGlobalList->MealTicketSoundOptionList().size(), 6);
}

TEST_F(MealTicketSoundPageTest, FailedWriteIsToldAndTheValuesStay)
{
    // The settings file now lies in a folder that does not exist, so the write cannot succeed.
    gSettings = std::make_unique<TJSONSetting>(FDir.fnFile(QStringLiteral("missing/settings.json")));
    FPage->prStepVolume(-1);
    QString shown;
    prAnswerMessage(shown);
    FPage->Img_MealTicketSettingSaveClick();
    EXPECT_EQ(shown, QStringLiteral("식권 알림음이 설정되지 않았습니다."));
    // 6 stepped down by one gives 5, which gSoundOption holds after the failed write.
    EXPECT_EQ(gSoundOption.fnGet().MealTicketVolume, 5);
}

} // namespace
