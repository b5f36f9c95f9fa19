#pragma once

#include <array>
#include <cstdint>

#include <QList>

#include "Agent/MealTicket/uMealTicketSoundRules.h"
#include "Agent/MealTicket/ui/uMealTicketPageBase.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QTimer;
class TDropDownPicker;
class TImage;
class TMealTicketShopPicker;
class TframeMenuAlarmTable;

// "식권 알림음 설정": for each meal-ticket menu of the chosen shop the voice
// announced after a successful and after a failed scan, a switch for both,
// and one volume for every meal-ticket announcement.
class TfrmMealTicketAlarmSetting : public TfrmMealTicketPageBase
{
    Q_OBJECT

public:
    static constexpr int32_t cVoiceListHeight = 147;
    static constexpr int32_t cVoiceRowHeight = 34;

    explicit TfrmMealTicketAlarmSetting(QWidget* AParent);
    ~TfrmMealTicketAlarmSetting() override;

    void InitForm();
    void RefreshForm();
    bool IsChanged() const { return FRules.IsChanged(); }
    const TMealTicketSoundRules& Rules() const { return FRules; }
    QList<TframeMenuAlarmTable*> MenuFrames() const { return FMenuFrameList; }

    // Opens or closes the voice list of a row's side.
    void prSidePressed(TframeMenuAlarmTable* AFrame, bool ASuccess);
    // Row r of the open voice list chosen.
    void grdAlarmTypeListClick(int32_t ARow);
    void prStepVolume(int32_t ADelta);
    void Img_MealTicketSettingSaveClick();

    TMealTicketShopPicker* FShopPicker;
    TImage* Img_Minus_Volume;
    QLineEdit* Ed_Volume;
    TImage* Img_plus_Volume;
    QWidget* Pan_MenuAlarmTable;
    QScrollArea* scbMenuAlarmTable;
    QWidget* FRowPanel;
    TImage* Img_Scroll_Up;
    TImage* Img_Scroll_Down;
    TDropDownPicker* Pan_AlarmTypeList;
    TImage* Img_MealTicketSettingSave;
    QTimer* tmPatSto;
    QTimer* tmMealTicketMenu;

protected:
    bool fnMessage(int32_t AMsg, const QString& AReply, qintptr ALParam) override;

private:
    void prBuild();
    void WMResponsePatStoList(const QString& AReply);
    void WMResponseMealTicketMenuList(const QString& AReply);
    void SetMealTicketMenuList(const QList<TMealTicketMenu>& AMenus, bool AComplete);
    void AddMealTicketMenuFrame(TMealTicketSoundOption& AOption);
    void prFreeFrames();
    void prShowVolume();
    void prUpdateSaveButton();
    void prScrollRows(int32_t ADelta);
    void prUpdateScrollButtons();
    void prCloseVoiceList();
    void prPlayTest(bool ASuccess, int32_t AVoice);

    TMealTicketSoundRules FRules;
    QLabel* Lb_Volume = nullptr;
    // Above the rows' columns: menu name, success, failure, switch.
    std::array<QLabel*, 4> FHeadings {};
    QList<TframeMenuAlarmTable*> FMenuFrameList;
    // The row and side whose voice list was opened last.
    TframeMenuAlarmTable* FSelectFrame = nullptr;
    bool FSelectSuccess = true;
};
