#pragma once

#include <array>

#include "Agent/Screens/uModalBase.h"
#include "Agent/Settings/uAlarmSettingRules.h"

class TImage;
class TOnOffSwitch;

// The alarm sound dialog: repeat count and period, volume, which order kinds
// sound, and a test button per kind.
class TfrmAlarmSetting2 : public TfrmModalBase
{
    Q_OBJECT

public:
    explicit TfrmAlarmSetting2(QWidget* AOwner);

    // The dialog created and loaded, ready to be shown modally (mrOk after
    // a save).
    static std::unique_ptr<QDialog> fnCreateLoaded(QWidget* AOwner);

    TAlarmSettingRules& Rules() { return FRules; }
    void ShowSoundSwitch(int32_t ARow, bool AOn);
    void SetVolume(int32_t AValue);
    void Img_Beep_SaveClick();
    void Img_Beep_initClick();

    std::array<TImage*, 4> Img_CycleCnt {};  // C, 1, 3, 5
    std::array<TImage*, 4> Img_Cycle {};     // 1, 2, 3, 5
    std::array<TImage*, 10> Img_Vol {};      // Img_Vol0 .. Img_Vol9
    TImage* Img_Vol_Minus;
    TImage* Img_Vol_Plus;
    std::array<TOnOffSwitch*, cAlarmSoundRowCount> FSwitches {};
    std::array<TImage*, cAlarmSoundRowCount> FTestButtons {};
    TImage* Img_Beep_Save;
    TImage* Img_Beep_Cancel;
    TImage* Img_Beep_init;

protected:
    void InitControls() override;
    void DoRefresh() override;

private:
    void prShowAll();
    void prShowGroup(const std::array<TImage*, 4>& AImages, const std::array<int32_t, 4>& AValues, int32_t AValue);

    TAlarmSettingRules FRules;
};
