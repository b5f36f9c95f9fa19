/*
 * Drives the local settings dialogs as real widgets: the label printer screen, the application
 * mode dialog, the scanner beep dialog, the administrator system settings and the alarm dialog.
 * Each test signs in through TSettingsScreenEnv, shows a dialog and presses its images with mouse
 * helpers. It then checks what the widgets show and what reaches the globals and the saved JSON.
 * Popups are answered by prWhen handlers registered before the action that brings the popup up.
 * Each page is saved as a screenshot, and the save is expected to succeed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Widgets/uDropDownPicker.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopupOKCancel.h"
#include "Agent/Widgets/uPrinterConnectionArea.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Settings/ui/uAlarmSetting2.h"
#include "Agent/Settings/ui/uLabelPrinterSet.h"
#include "Agent/Settings/ui/uOnOffSwitch.h"
#include "Agent/Settings/ui/uPOSModeSetting.h"
#include "Agent/Settings/ui/uScannerSetting.h"
#include "Agent/Settings/ui/uSystemSettings.h"
#include "tests/Settings/SettingsTestSupport.h"
#include "tests/support/LabelPrinterFake.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// Answers the next message popup, keeping its text.
void prAnswerMessage(QString& AShown)
{
    // Registered before the action that opens the popup. It copies the message label's text, then
    // accepts, so AShown must still exist when the popup appears.
    prWhen([] { return gMessagePopUp && gMessagePopUp->isVisible(); }, [&AShown] {
        AShown = gMessagePopUp->lblMsg->text();
        gMessagePopUp->accept();
    });
}

// Keeps Qt's warnings while it lives, instead of printing them.
class TQtWarnings
{
public:
    // Points the static pointer at this list before installing the handler, so no kept message
    // meets an unset pointer. The destructor undoes both steps in reverse order.
    TQtWarnings()
    {
        gWarnings = &FTexts;
        FPrevious = qInstallMessageHandler(&prKeep);
    }
    ~TQtWarnings()
    {
        qInstallMessageHandler(FPrevious);
        gWarnings = nullptr;
    }
    TQtWarnings(const TQtWarnings&) = delete;
    TQtWarnings& operator=(const TQtWarnings&) = delete;

    const QStringList& fnTexts() const { return FTexts; }

private:
    static void prKeep(QtMsgType AType, const QMessageLogContext&, const QString& AText)
    {
        // Debug and info messages are dropped and warnings and worse are kept. Nothing is kept
        // once the pointer is cleared.
        if (gWarnings && AType != QtDebugMsg && AType != QtInfoMsg)
            gWarnings->append(AText);
    }

    // Static because the handler is a plain function without an object, so only one TQtWarnings
    // may live at a time.
    static inline QStringList* gWarnings = nullptr;
    QStringList FTexts;
    // The handler in place before construction, restored on destruction.
    QtMessageHandler FPrevious = nullptr;
};

class LocalSettingsScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { FScreen.prSignIn(QStringLiteral("1234567890-001")); }

    TSettingsScreenEnv FScreen;
};

// Label printer ----------------------------------------------------------------------------

class LabelPrinterScreenTest : public LocalSettingsScreenTest
{
protected:
    std::unique_ptr<TfrmLabelPrinterSet> fnScreen(const TLabelPrinterSetting& AStored)
    {
        // The setting is stored globally first so the new screen loads it. Every screen built here
        // gets the same fake library, so a test can set its statuses beforehand.
        gGlobalList->SetLabelPrinter(AStored);
        auto screen = std::make_unique<TfrmLabelPrinterSet>(nullptr, [this] { return FLibrary; });
        screen->show();
        return screen;
    }

    std::shared_ptr<TFakeLabelPrinter> FLibrary = std::make_shared<TFakeLabelPrinter>();
};

TLabelPrinterSetting fnUsedLabelPrinter(const char* APrintType)
{
    // Fills all three connection fields whatever the kind, so each page has values to show.
    TLabelPrinterSetting printer;
    printer.UsePrinter = true;
    printer.PrintType = QLatin1String(APrintType);
    printer.ComPort = QStringLiteral("COM3");
    printer.USBPrint = QStringLiteral("SLP-TX400: A1B2");
    printer.Net_IP = QStringLiteral("192.168.0.50");
    return printer;
}

TEST_F(LabelPrinterScreenTest, Pages)
{
    for (const char* kind : { "COM", "USB", "NET" }) {
        auto screen = fnScreen(fnUsedLabelPrinter(kind));
        EXPECT_TRUE(screen->FUseArea->isVisible());
        EXPECT_TRUE(fnSaveScreenshot(screen.get(), QStringLiteral("LabelPrinterSet_General_") + QLatin1String(kind)));
    }
    auto screen = fnScreen(fnUsedLabelPrinter("NET"));
    // The last of the four IP boxes holds the address's last part, 50.
    EXPECT_EQ(screen->FConnection->ED_IP[3]->text(), QStringLiteral("50"));
    prMousePress(screen->Img_Advanced);
    EXPECT_EQ(screen->PC_PrinterSetting->currentIndex(), 1);
    EXPECT_TRUE(fnSaveScreenshot(screen.get(), QStringLiteral("LabelPrinterSet_Advanced")));

    // Choosing row 1 of the three paper types picks continuous paper. That disables the offset box
    // and sets the gap length to 0.0.
    screen->ShowPicker(TfrmLabelPrinterSet::lpPaperType);
    ASSERT_EQ(screen->Pan_Grid->grdList->rowCount(), 3);
    Q_EMIT screen->Pan_Grid->grdList->cellClicked(1, 0);
    EXPECT_EQ(screen->LB_PaperTypeValue->text(), QStringLiteral("연속 용지"));
    EXPECT_FALSE(screen->FNumbers[lnOffset]->isEnabled());
    EXPECT_EQ(screen->FNumbers[lnGapLength]->text(), QStringLiteral("0.0"));
    EXPECT_TRUE(fnSaveScreenshot(screen.get(), QStringLiteral("LabelPrinterSet_ContinuousPaper")));
}

TEST_F(LabelPrinterScreenTest, AnUnusedPrinterOpensResetAndSavesWithoutChecks)
{
    TLabelPrinterSetting stored = fnUsedLabelPrinter("NET");
    stored.UsePrinter = false;
    auto screen = fnScreen(stored);
    EXPECT_FALSE(screen->FUseArea->isVisible());
    EXPECT_TRUE(fnSaveScreenshot(screen.get(), QStringLiteral("LabelPrinterSet_Unused")));
    // The unused printer opens reset. Saving accepts at once and writes UsePrinter false, an empty
    // IP and the default vertical margin 3.0, even though the stored address was set.
    screen->Img_PrintSaveClick();
    EXPECT_EQ(screen->result(), int(QDialog::Accepted));
    const TJson node = FScreen.fnFile("settings_printer.json")["Print"]["Printers"]["LabelPrinter"];
    EXPECT_EQ(node["UsePrinter"], false);
    EXPECT_EQ(node["IPAddress"], "");
    EXPECT_EQ(node["PaperSettings"]["VerticalMargin"], 3.0);
}

TEST_F(LabelPrinterScreenTest, SwitchingOffAnUsedPrinterAsksAndCancelKeepsEverything)
{
    auto screen = fnScreen(fnUsedLabelPrinter("NET"));
    // Rejecting the confirmation keeps the printer in use with its address, and the area stays
    // visible.
    prWhen([] { return gPopupOKCancel && gPopupOKCancel->isVisible(); }, [] { gPopupOKCancel->reject(); });
    prMousePress(screen->Img_PrintN);
    EXPECT_TRUE(screen->Rules().Setting().UsePrinter);
    EXPECT_EQ(screen->Rules().Setting().Net_IP, QStringLiteral("192.168.0.50"));
    EXPECT_TRUE(screen->FUseArea->isVisible());
}

TEST_F(LabelPrinterScreenTest, ANumberBoxTakesTheKeypadsValue)
{
    auto screen = fnScreen(fnUsedLabelPrinter("USB"));
    QString title;
    // FAskNumber stands in for the keypad. It records the title and returns 52.5, which the box
    // shows and the setting takes.
    screen->FAskNumber = [&title](const QString& ATitle) {
        title = ATitle;
        return std::optional<double>(52.5);
    };
    prMousePress(screen->Img_Advanced);
    prMousePress(screen->FNumbers[lnPaperWidth]);
    EXPECT_EQ(title, QStringLiteral("너비 (mm)"));
    EXPECT_EQ(screen->FNumbers[lnPaperWidth]->text(), QStringLiteral("52.5"));
    EXPECT_DOUBLE_EQ(screen->Rules().Setting().LabelPaper.PaperWidth, 52.5);
    // The cutting interval is locked while the cutter is off.
    title.clear();
    prMousePress(screen->FNumbers[lnCuttingSpace]);
    EXPECT_TRUE(title.isEmpty());
}

TEST_F(LabelPrinterScreenTest, AFailedTestLabelIsShown)
{
    // The fake's single status 73 makes the test print fail, and the screen reports that in a
    // message popup.
    FLibrary->FStatuses = { 73 };
    auto screen = fnScreen(fnUsedLabelPrinter("NET"));
    QString shown;
    prAnswerMessage(shown);
    screen->Img_PrintTestClick();
    EXPECT_EQ(shown, QStringLiteral("테스트 출력 중 오류가 발생했습니다."));
}

// Application mode and scanner beep ------------------------------------------------------------

TEST_F(LocalSettingsScreenTest, ModeDialog)
{
    gApplicationMode = amPCA;
    TfrmPOSModeSetting dialog(nullptr);
    dialog.show();
    EXPECT_TRUE(fnSaveScreenshot(&dialog, QStringLiteral("POSModeSetting")));
    QString shown;
    prAnswerMessage(shown);
    // Saving with the mode unchanged shows the no-change message.
    dialog.Img_SaveClick();
    EXPECT_EQ(shown, QStringLiteral("변경된 내용이 없습니다."));

    prMousePress(dialog.FModeImages[amMTC]);
    EXPECT_EQ(dialog.FModeImages[amMTC]->ResName(), QStringLiteral("IMG_MTC_MODE_ON"));
    prWhen([] { return gPopupOKCancel && gPopupOKCancel->isVisible(); }, [] { gPopupOKCancel->reject(); });
    // Choosing MTC lights its image. A rejected confirmation keeps the dialog open and the global
    // at PCA.
    dialog.Img_SaveClick();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(gApplicationMode, amPCA);

    prWhen([] { return gPopupOKCancel && gPopupOKCancel->isVisible(); }, [] { gPopupOKCancel->accept(); });
    // An accepted confirmation closes the dialog, sets the global, and stores MTC as 1 under the
    // business node.
    dialog.Img_SaveClick();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(gApplicationMode, amMTC);
    EXPECT_EQ(FScreen.fnFile("settings.json")["System"]["PRD"]["1234567890-001"]["Application-Mode"], 1);
}

TEST_F(LocalSettingsScreenTest, ScannerDialogBeepsOnAChoiceAndCancelKeepsTheLevel)
{
    gScannerBeepVolume = 1;
    QList<int32_t> beeps;
    QList<int32_t> applied;
    {
        TfrmScannerSetting dialog(nullptr);
        dialog.Rules().FTestBeep = [&beeps](int32_t level) { beeps.append(level); };
        dialog.Rules().FApplyBeep = [&applied](int32_t level) { applied.append(level); };
        dialog.show();
        // Pressing level 3 beeps once. Pressing it again and then pressing level 0 add no beep.
        // Rejecting applies nothing and leaves the global at 1, checked after the dialog is
        // destroyed.
        prMousePress(dialog.ImgBeepVolume[3]);
        prMousePress(dialog.ImgBeepVolume[3]);
        prMousePress(dialog.ImgBeepVolume[0]);
        EXPECT_TRUE(fnSaveScreenshot(&dialog, QStringLiteral("ScannerSetting")));
        dialog.reject();
    }
    EXPECT_EQ(beeps, QList<int32_t> { 3 });
    EXPECT_TRUE(applied.isEmpty());
    EXPECT_EQ(gScannerBeepVolume, 1);

    TfrmScannerSetting dialog(nullptr);
    dialog.Rules().FTestBeep = [&beeps](int32_t level) { beeps.append(level); };
    dialog.Rules().FApplyBeep = [&applied](int32_t level) { applied.append(level); };
    // This dialog is never shown. OK applies level 2 both through the hook and to the global.
    prMousePress(dialog.ImgBeepVolume[2]);
    dialog.btnOKClick();
    EXPECT_EQ(applied, QList<int32_t> { 2 });
    EXPECT_EQ(gScannerBeepVolume, 2);
}

// Administrator settings ------------------------------------------------------------------------

class SystemSettingsScreenTest : public LocalSettingsScreenTest
{
protected:
    void SetUp() override
    {
        LocalSettingsScreenTest::SetUp();
        // Acceptance starts on with no agency, so the agency label shows own delivery.
        gAutoOrderAccept = true;
        gAutoOrderDelvAgentCd.prSet(QString());
        // As the settings loader leaves them: no scheduler without autostart.
        gAutoRun = false;
        gUseTaskScheduler = false;
        gDeviceUUID.prSet(QStringLiteral("DEV-UUID-1"));
    }
    // Acceptance is switched back off since this fixture turned the global on.
    void TearDown() override { gAutoOrderAccept = false; }
};

TEST_F(SystemSettingsScreenTest, BothTabsWithLockedSwitches)
{
    TfrmSystemSettings dialog(nullptr);
    dialog.Rules().FShowAcceptingOrder = [](bool) {};
    dialog.show();
    // With autostart off the scheduler switch is locked, so its off image is disabled.
    EXPECT_FALSE(dialog.FSwitches[swTaskScheduler]->FOffImage->isEnabled());
    EXPECT_EQ(dialog.Lb_AutoOrder_Agent->text(), QStringLiteral("(직접배달)"));
    EXPECT_TRUE(fnSaveScreenshot(&dialog, QStringLiteral("SystemSettings_General")));
    // Img_Settings2 opens the network tab. Keep-alive is off there, so its time box is disabled.
    prMousePress(dialog.Img_Settings2);
    EXPECT_EQ(dialog.ActiveTab(), stNetwork);
    EXPECT_FALSE(dialog.FBoxes[snKeepAliveTime]->isEnabled());
    EXPECT_TRUE(fnSaveScreenshot(&dialog, QStringLiteral("SystemSettings_Network")));
    dialog.reject();
}

// Every picture the screen asks for is in the artwork: the locked
// keep-alive steppers show their own disabled pictures, and reading the
// pictures of either tab draws no warning from Qt.
TEST_F(SystemSettingsScreenTest, EveryPictureOfBothTabsIsInTheArtwork)
{
    TQtWarnings warnings;
    TfrmSystemSettings dialog(nullptr);
    dialog.Rules().FShowAcceptingOrder = [](bool) {};
    dialog.show();
    prMousePress(dialog.Img_Settings2);
    ASSERT_EQ(dialog.ActiveTab(), stNetwork);
    ASSERT_FALSE(gTcpKeepAliveEnable);
    // Each locked keep-alive stepper is disabled and names its own disabled picture.
    for (const TSystemNumber item : {snKeepAliveTime, snKeepAliveInterval}) {
        SCOPED_TRACE(int(item));
        EXPECT_FALSE(dialog.FMinus[size_t(item)]->isEnabled());
        EXPECT_EQ(dialog.FMinus[size_t(item)]->fnApplyResName(), QStringLiteral("IMG_ARROW_DOWN_NORMAL_DISABLE"));
        EXPECT_FALSE(dialog.FPlus[size_t(item)]->isEnabled());
        EXPECT_EQ(dialog.FPlus[size_t(item)]->fnApplyResName(), QStringLiteral("IMG_ARROW_UP_NORMAL_DISABLE"));
    }
    // Every named picture must load from the resources, and a failure prints the name.
    for (const TImage* image : dialog.findChildren<TImage*>()) {
        if (!image->fnApplyResName().isEmpty()) {
            EXPECT_FALSE(fnResourcePicture(image->fnApplyResName()).isNull()) << image->fnApplyResName().toStdString();
        }
    }
    EXPECT_TRUE(fnSaveScreenshot(&dialog, QStringLiteral("SystemSettings_Network_LockedKeepAlive")));
    dialog.reject();
    // The kept warnings are joined and compared with an empty string, so any that appear are
    // printed in full.
    EXPECT_EQ(warnings.fnTexts().join(QLatin1Char('\n')).toStdString(), std::string());
}

TEST_F(SystemSettingsScreenTest, AChangeOnTheOtherTabCountsAsNone)
{
    TfrmSystemSettings dialog(nullptr);
    dialog.Rules().FShowAcceptingOrder = [](bool) {};
    dialog.show();
    // An edit on the network tab saved from the general tab counts as no change. The no-change
    // message shows and the dialog stays open.
    dialog.prShowTab(stNetwork);
    dialog.FBoxes[snHttpRead]->setValue(12);
    dialog.prShowTab(stGeneral);
    QString shown;
    prAnswerMessage(shown);
    dialog.Img_SaveClick();
    EXPECT_EQ(shown, QStringLiteral("변경된 내용이 없습니다."));
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
}

TEST_F(SystemSettingsScreenTest, ClosingWithoutSavingShowsTheIndicatorAsAcceptanceGoesOn)
{
    QList<bool> indicator;
    {
        TfrmSystemSettings dialog(nullptr);
        dialog.Rules().FShowAcceptingOrder = [&indicator](bool visible) { indicator.append(visible); };
        dialog.show();
        // Switching off hides the indicator and empties the label. Closing without a save shows
        // the indicator again because acceptance is still on.
        dialog.prPressSwitch(swAutoOrder, false);
        EXPECT_TRUE(dialog.Lb_AutoOrder_Agent->text().isEmpty());
        prMouseClick(dialog.Img_Close);
    }
    EXPECT_EQ(indicator, (QList<bool> { false, true }));
    EXPECT_TRUE(gAutoOrderAccept);
}

TEST_F(SystemSettingsScreenTest, WithoutTheAgencyDialogSwitchingOnChangesNothing)
{
    gAutoOrderAccept = false;
    TDeliveryAgent agent;
    agent.delvAgntCd = QStringLiteral("20001");
    agent.delvBrndNm = QStringLiteral("바로고");
    agent.delvChanDivCd = QStringLiteral("01");
    gGlobalList->SetDeliveryAgentList({ agent });
    // With no chooser installed, pressing the switch leaves it off. A chooser answering 1 turns it
    // on with the first agent's label, and it is removed at once so later tests have none.
    prSetSelectDeliveryMulti({});
    TfrmSystemSettings dialog(nullptr);
    dialog.Rules().FShowAcceptingOrder = [](bool) {};
    dialog.prPressSwitch(swAutoOrder, true);
    EXPECT_FALSE(dialog.FSwitches[swAutoOrder]->fnOn());

    prSetSelectDeliveryMulti([](QWidget*, const QString& message) {
        EXPECT_EQ(message, QStringLiteral("주문 자동 접수시 이용할 배달대행사를 선택해 주세요."));
        return std::optional<int32_t>(1);
    });
    dialog.prPressSwitch(swAutoOrder, true);
    prSetSelectDeliveryMulti({});
    EXPECT_TRUE(dialog.FSwitches[swAutoOrder]->fnOn());
    EXPECT_EQ(dialog.Lb_AutoOrder_Agent->text(), QStringLiteral("(바로고)"));
}

// Alarm sounds ------------------------------------------------------------------------------------

TEST_F(LocalSettingsScreenTest, AlarmDialog)
{
    // The stored option has cycle time 4, cycle count 3 and packaging off. The dialog opens with
    // no cycle image tagged and the third count image tagged.
    TSoundOption stored = gSoundOption.fnGet();
    stored.CycleTime = 4;
    stored.CycleCnt = 3;
    stored.PackagingYN = false;
    gSoundOption.prSet(stored);
    auto dialog = TfrmModalBase::fnCreate<TfrmAlarmSetting2>(nullptr);
    dialog->RefreshInit();
    dialog->show();
    for (TImage* image : dialog->Img_Cycle)
        EXPECT_EQ(fnImageTag(image), 0) << image->objectName().toStdString();
    EXPECT_EQ(fnImageTag(dialog->Img_CycleCnt[2]), 1);
    // With packaging off, test button 2 starts disabled. Switching sound 0 off disables button 0
    // in the same way.
    EXPECT_FALSE(dialog->FTestButtons[2]->isEnabled());
    EXPECT_TRUE(fnSaveScreenshot(dialog.get(), QStringLiteral("AlarmSetting2")));
    dialog->ShowSoundSwitch(0, false);
    EXPECT_FALSE(dialog->FTestButtons[0]->isEnabled());
    // Twelve presses are more than the ten volume images, and the tenth image ends lit.
    for (int32_t step = 0; step < 12; ++step)
        prMouseClick(dialog->Img_Vol_Plus);
    EXPECT_EQ(dialog->Img_Vol[9]->ResName(), QStringLiteral("IMG_VOL_PROG_R_ON"));
    // Saving accepts and writes the option back. Sound 0 switched off clears OwnerDeliveryYN, and
    // the cycle time stays 4.
    dialog->Img_Beep_SaveClick();
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    EXPECT_FALSE(gSoundOption.fnGet().OwnerDeliveryYN);
    EXPECT_EQ(gSoundOption.fnGet().CycleTime, 4);
}

} // namespace
