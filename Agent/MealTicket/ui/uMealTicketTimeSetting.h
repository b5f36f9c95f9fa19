#pragma once

#include <cstdint>

#include <QList>

#include "Agent/MealTicket/uMealTicketTimeRules.h"
#include "Agent/MealTicket/ui/uMealTicketPageBase.h"

class QLabel;
class QScrollArea;
class TDropDownPicker;
class TImage;
class TframeMenuTimeTable;

// The usage-time page: per menu of one shop one window of the day in which
// its tickets may be used. Rows are edited without server traffic and all
// changes of the shop go in one save.
class TfrmMealTicketTimeSetting : public TfrmMealTicketShopPageBase
{
    Q_OBJECT

public:
    static constexpr int32_t cMenuPickerOwner = 1000;

    explicit TfrmMealTicketTimeSetting(QWidget* AParent);
    ~TfrmMealTicketTimeSetting() override;

    void InitForm();
    // Ignored while the page's own save runs.
    void RefreshForm();
    bool IsChanged() const { return FRules.IsChanged(); }
    bool SelfSave() const { return FSelfSave; }

    void prToggleMenuPicker();
    // A row of the menu picker chosen.
    void grdMenuListClickCell(int32_t ARow);
    void Img_MealTicketMenu_AddClick();
    void DeleteMenuTimeTable(const QString& AMenuId);
    // Opens or closes the time list of the row's field.
    void prTimeFieldPressed(const QString& AMenuId, TTimeField AField);
    void Img_MealTicketSettingSaveClick();
    TframeMenuTimeTable* fnFrame(const QString& AMenuId) const;
    QList<TframeMenuTimeTable*> MenuFrames() const { return FMenuFrameList; }

    QWidget* Pan_MenuCombo;
    QLabel* Lb_MealTicketMenu;
    TImage* Img_DownCombo_MealTicketMenu;
    TDropDownPicker* Pan_MenuList;
    TDropDownPicker* Pan_HourList;
    TImage* Img_MealTicketMenu_Add;
    QScrollArea* scbMenuTimeTable;
    QWidget* FRowPanel;
    TImage* Img_Scroll_Up;
    TImage* Img_Scroll_Down;
    TImage* Img_MealTicketSettingSave;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void prBuild();
    void WMResponseMealTicketMenuList(const QString& AReply) override;
    void prAddFrame(const TMealTicketMenuSetting& ARow);
    void prLayoutFrames();
    void prTimeChosen(int32_t AOwner, const QString& AText);
    void prScrollRows(int32_t ADelta);
    void prUpdateButtons();

    TMealTicketTimeRules FRules;
    QList<TMealTicketMenu> FShopMenus;
    QList<TframeMenuTimeTable*> FMenuFrameList;
    // The open time list's row and field; none while it is closed.
    QString FSelectMenuId;
    TTimeField FSelectField = tfStartHour;
    bool FSelfSave = false;
};
