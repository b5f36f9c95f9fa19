/*
 * A dialog that sets the alarm sound: the repeat count, the repeat period, the volume and which
 * order kinds sound. It keeps no option values of its own. Every press hands a value to FRules and
 * then repaints from FRules.SoundOption(), so the images show what the rules accepted rather than
 * what was pressed. The count and period buttons keep their image stem in a "stem" property, which
 * prShowGroup extends with _ON/_OFF names. Init resets the rules and repaints, Save calls
 * FRules.prSave and then accepts, and Cancel rejects without calling the rules.
 */
#include "uAlarmSetting2.h"

#include <QLabel>

#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Settings/ui/uOnOffSwitch.h"

namespace {

// Suffixes for the repeat-count buttons' names and images. They pair by index with
// cAlarmCycleCounts, which supplies each button's value.
const std::array<const char*, 4> cCycleCntNames { "C", "1", "3", "5" };

} // namespace

TfrmAlarmSetting2::TfrmAlarmSetting2(QWidget* AOwner)
    : TfrmModalBase(AOwner)
{
    setObjectName(QStringLiteral("frmAlarmSetting2"));
    setWindowTitle(QStringLiteral("알림음 설정"));
}

std::unique_ptr<QDialog> TfrmAlarmSetting2::fnCreateLoaded(QWidget* AOwner)
{
    auto dialog = TfrmModalBase::fnCreate<TfrmAlarmSetting2>(AOwner);
    // The dialog's controls are loaded here, before the caller shows it.
    dialog->RefreshInit();
    return dialog;
}

void TfrmAlarmSetting2::InitControls()
{
    QWidget* client = pnlClient;
    fnTextLabel(client, QStringLiteral("알림음 설정"), QRect(20, 12, 300, 40), 24);
    fnTextLabel(client, QStringLiteral("반복 횟수"), QRect(20, 60, 200, 28), 17);
    // Each button takes its name from cCycleCntNames and its value from cAlarmCycleCounts at the
    // same index; buttons sit 118 px apart, so index 2 starts at x = 256.
    for (size_t index = 0; index < Img_CycleCnt.size(); ++index) {
        const QString name = QString::fromUtf8(cCycleCntNames[index]);
        TImage* image = fnFixedImage(client, QStringLiteral("Img_CycleCnt_") + name,
            QStringLiteral("BTN_CYCLECNT_%1_OFF_93X70").arg(name), QRect(20 + int32_t(index) * 118, 92, 93, 70));
        // prShowGroup appends "_ON_93X70" or "_OFF_93X70" to this stem, so the stem has to match
        // the image resource names.
        image->setProperty("stem", QStringLiteral("BTN_CYCLECNT_") + name);
        Img_CycleCnt[index] = image;
        const int32_t value = cAlarmCycleCounts[index];
        // The count is captured by value, so each button passes its own number no matter which
        // loop pass created it.
        connect(image, &TImage::MouseDown, this, [this, value] {
            FRules.SetCycleCnt(value);
            prShowAll();
        });
    }
    fnTextLabel(client, QStringLiteral("반복 주기"), QRect(20, 172, 200, 28), 17);
    for (size_t index = 0; index < Img_Cycle.size(); ++index) {
        const int32_t value = cAlarmCycleTimes[index];
        TImage* image = fnFixedImage(client, QStringLiteral("Img_Cycle_%1").arg(value),
            QStringLiteral("BTN_CYCLE_%1_OFF_93X70").arg(value), QRect(20 + int32_t(index) * 118, 204, 93, 70));
        image->setProperty("stem", QStringLiteral("BTN_CYCLE_%1").arg(value));
        Img_Cycle[index] = image;
        connect(image, &TImage::MouseDown, this, [this, value] {
            FRules.SetCycleTime(value);
            prShowAll();
        });
    }
    fnTextLabel(client, QStringLiteral("소리 조절"), QRect(20, 284, 200, 28), 17);
    Img_Vol_Minus = fnStemImage(client, QStringLiteral("Img_Vol_Minus"), QStringLiteral("IMG_VOL_MINUS"), QRect(20, 316, 44, 44));
    Img_Vol_Plus = fnStemImage(client, QStringLiteral("Img_Vol_Plus"), QStringLiteral("IMG_VOL_PLUS"), QRect(446, 316, 44, 44));
    for (size_t index = 0; index < Img_Vol.size(); ++index)
        Img_Vol[index] = fnFixedImage(client, QStringLiteral("Img_Vol%1").arg(index), QStringLiteral("IMG_VOL_PROG_C_OFF"),
            QRect(70 + int32_t(index) * 37, 322, 36, 32));
    // The buttons pass the current volume plus or minus one. Range checks are left to
    // FRules.SetVolume, because SetVolume repaints from the volume the rules hold after the call.
    connect(Img_Vol_Minus, &TImage::Click, this, [this] { SetVolume(FRules.SoundOption().Volume - 1); });
    connect(Img_Vol_Plus, &TImage::Click, this, [this] { SetVolume(FRules.SoundOption().Volume + 1); });

    fnTextLabel(client, QStringLiteral("알림음 사용 설정"), QRect(20, 370, 300, 28), 17);
    // Each order kind gets a caption, an on/off switch and a test button on one line, 42 px apart
    // from the line above; row 2 sits at top 488.
    for (int32_t row = 0; row < cAlarmSoundRowCount; ++row) {
        const TAlarmSoundRow& sound = cAlarmSoundRows[size_t(row)];
        const int32_t top = 404 + row * 42;
        fnTextLabel(client, QString::fromUtf8(sound.FCaption), QRect(20, top, 200, 34), 16);
        auto* onOff = new TOnOffSwitch(client, QStringLiteral("Img_") + QLatin1String(sound.FName), QPoint(240, top));
        FSwitches[size_t(row)] = onOff;
        // The press goes through ShowSoundSwitch, so the rules, the switch image and the test
        // button's enabled state change together.
        connect(onOff, &TOnOffSwitch::Pressed, this, [this, row](bool on) { ShowSoundSwitch(row, on); });
        TImage* test = fnStemImage(client, QStringLiteral("Img_Test_") + QLatin1String(sound.FName),
            QStringLiteral("IMG_BTN_ALARM_SOUND"), QRect(380, top, 110, 34), true);
        FTestButtons[size_t(row)] = test;
        connect(test, &TImage::Click, this, [this, row] { FRules.PlayTestSound(row); });
    }
    Img_Beep_init = fnStemImage(client, QStringLiteral("Img_Beep_init"), QStringLiteral("IMG_BTN_INIT"), QRect(20, 656, 150, 50));
    Img_Beep_Cancel = fnStemImage(client, QStringLiteral("Img_Beep_Cancel"), QStringLiteral("IMG_BTN_CANCEL"), QRect(180, 656, 150, 50));
    Img_Beep_Save = fnStemImage(client, QStringLiteral("Img_Beep_Save"), QStringLiteral("IMG_BTN_SAVE"), QRect(340, 656, 150, 50));
    connect(Img_Beep_init, &TImage::Click, this, &TfrmAlarmSetting2::Img_Beep_initClick);
    connect(Img_Beep_Cancel, &TImage::Click, this, &QDialog::reject);
    connect(Img_Beep_Save, &TImage::Click, this, &TfrmAlarmSetting2::Img_Beep_SaveClick);
}

void TfrmAlarmSetting2::DoRefresh()
{
    FRules.DoRefresh();
    prShowAll();
}

// A button is lit when its value in AValues equals AValue, pairing images and values by index. The
// pressed image is set to the same name so a press doesn't flash another picture, and the tag is
// set to 1 for lit and 0 otherwise.
void TfrmAlarmSetting2::prShowGroup(const std::array<TImage*, 4>& AImages, const std::array<int32_t, 4>& AValues,
    int32_t AValue)
{
    // A value of no button (a period of 4 written by hand) lights none.
    for (size_t index = 0; index < AImages.size(); ++index) {
        TImage* image = AImages[index];
        const bool lit = AValues[index] == AValue;
        image->setResName(image->property("stem").toString() + (lit ? QStringLiteral("_ON_93X70") : QStringLiteral("_OFF_93X70")));
        image->setResDownName(image->ResName());
        prSetImageTag(image, lit ? 1 : 0);
    }
}

void TfrmAlarmSetting2::prShowAll()
{
    // The reference tracks the rules' option, and SetVolume writes the volume back through
    // FRules.SetVolume before drawing it.
    const TSoundOption& option = FRules.SoundOption();
    prShowGroup(Img_CycleCnt, cAlarmCycleCounts, option.CycleCnt);
    prShowGroup(Img_Cycle, cAlarmCycleTimes, option.CycleTime);
    SetVolume(option.Volume);
    for (int32_t row = 0; row < cAlarmSoundRowCount; ++row)
        ShowSoundSwitch(row, FRules.fnSwitchOn(row));
}

// The rules are updated first, then the switch image, then the test button, which is enabled only
// while its kind is on.
void TfrmAlarmSetting2::ShowSoundSwitch(int32_t ARow, bool AOn)
{
    FRules.ShowSoundSwitch(ARow, AOn);
    FSwitches[size_t(ARow)]->prShow(AOn);
    FTestButtons[size_t(ARow)]->setEnabled(AOn);
}

void TfrmAlarmSetting2::SetVolume(int32_t AValue)
{
    FRules.SetVolume(AValue);
    const int32_t volume = FRules.SoundOption().Volume;
    // Updates are held off while the ten segments change, so the bar repaints once.
    setUpdatesEnabled(false);
    for (size_t index = 0; index < Img_Vol.size(); ++index) {
        const int32_t tag = int32_t(index) + 1;
        // The first segment uses the L image, the last the R image and the rest the C image.
        // Segment index+1 is lit when it is at most the volume: volume 3 gives L_ON, C_ON, C_ON
        // and the other seven OFF, and volume 0 lights none.
        const QString part = index == 0 ? QStringLiteral("L") : index + 1 == Img_Vol.size() ? QStringLiteral("R") : QStringLiteral("C");
        Img_Vol[index]->setResName(QStringLiteral("IMG_VOL_PROG_%1_%2").arg(part, tag <= volume ? QStringLiteral("ON") : QStringLiteral("OFF")));
        Img_Vol[index]->setResDownName(Img_Vol[index]->ResName());
    }
    setUpdatesEnabled(true);
}

void TfrmAlarmSetting2::Img_Beep_initClick()
{
    FRules.prReset();
    prShowAll();
}

void TfrmAlarmSetting2::Img_Beep_SaveClick()
{
    // Accepting after the save gives the caller mrOk.
    FRules.prSave();
    accept();
}
