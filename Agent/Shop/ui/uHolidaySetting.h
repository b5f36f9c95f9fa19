#pragma once

#include "Agent/Shop/uHolidayRules.h"
#include "Agent/Shop/ui/uShopScreenBase.h"

class QLabel;
class QTableWidget;
class QTimer;
class TDropDownPicker;

// The closing-day screen "휴무일 설정": the public-holiday flag and the
// regular closing-day rules of the chosen shop, added from a period and a
// weekday list, removed from the rule list and saved. The rules live in
// THolidayRules; this shows them.
class TfrmHolidaySetting : public TShopScreenBase
{
    Q_OBJECT

public:
    explicit TfrmHolidaySetting(QWidget* owner);

    THolidayRules& Rules() { return FRules; }

    // The owners of the shared drop-down list.
    enum TListOwner : int32_t { loWeek, loDay };

    void Img_Holiday_YMouseDown(bool closes);
    void Img_DownComboMouseDown(TListOwner list);
    void grdWeekListClickCell(TListOwner list, int32_t row);
    void Img_AddClick();
    void grdHolidayListClickCell(int32_t row, int32_t column);
    void Img_SaveClick();
    void Img_CancelClick();

    TImage* Img_Holiday_New_Y;
    TImage* Img_Holiday_New_N;
    QLabel* Lb_Week = nullptr;
    TImage* Img_DownCombo_Week;
    QLabel* Lb_Day = nullptr;
    TImage* Img_DownCombo_Day;
    TImage* Img_Add;
    QLabel* Lb_DayMessage;
    QWidget* Pan_HolidayList;
    QTableWidget* grdHolidayList = nullptr;
    TImage* Img_Scroll_Up;
    TImage* Img_Scroll_Down;
    TDropDownPicker* Pan_Grid;
    TImage* Img_Save;
    TImage* Img_Cancel;
    QTimer* tmHolyDay;

protected:
    bool fnResponse(int msg, const QString& reply) override;
    void WMResponseError(int failedMsg) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* fnComboBox(const QString& name, const QString& text, const QRect& place, TImage*& arrow, TListOwner list);
    void prResetStep();
    void prShowFlag();
    void prShowChoices();
    // Rebuilds the rule list from the rules.
    void prShowRules();
    void prSetArrow(TListOwner list, bool open);

    THolidayRules FRules;
};
