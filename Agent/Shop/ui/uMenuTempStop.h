#pragma once

#include <QPointer>

#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Shop/uMenuTempStopRules.h"
#include "Agent/Shop/ui/uShopScreenBase.h"

class QCheckBox;
class QLabel;
class QTableWidget;
class QTimer;
class TDropDownPicker;

// The confirmation of a sold-out change: the sold-out panel or the
// cancel panel with the item's name. OK accepts.
class TfrmMenuTempStopConfirm : public TfrmPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmMenuTempStopConfirm(QWidget* owner);

    // Sold out now: the cancel panel; else the sold-out panel.
    void prShow(const QString& name, bool soldOutNow);

    QWidget* Pan_SoldOut;
    QLabel* Lb_SoldOut_Menu;
    QWidget* Pan_SoldOutCancel;
    QLabel* Lb_SoldOutCancel_Menu;
};
// The confirmation while it is shown, else null.
extern QPointer<TfrmMenuTempStopConfirm> gfrmMenuTempStopConfirm;

// The sold-out screen "메뉴임시품절": the chosen shop's menus or options,
// filtered by group and to sold-out items only; pressing an item's picture
// asks and sends the change at once. The lists live in TMenuTempStopRules;
// this shows them.
class TfrmMenuTempStop : public TShopScreenBase
{
    Q_OBJECT

public:
    explicit TfrmMenuTempStop(QWidget* owner);

    TMenuTempStopRules& Rules() { return FRules; }
    // Asks before a change: true to send it. The confirmation by default;
    // tests answer themselves.
    std::function<bool(const QString& name, bool soldOutNow)> FConfirm;

    void Img_MenuMouseDown(TMenuOptionTap tab);
    void grdSoldoutListClickCell(int32_t row, int32_t column);
    void grdTempStopClickCell(int32_t row);
    void Img_DownComboMouseDown();
    void Chk_SoldoutViewClick();
    void Img_CloseClick();

    TImage* Img_Menu;
    TImage* Img_Option;
    QLabel* Lb_Group = nullptr;
    TImage* Img_DownCombo;
    QCheckBox* Chk_SoldoutView;
    QTableWidget* grdSoldoutList = nullptr;
    TImage* Img_Scroll_Up;
    TImage* Img_Scroll_Down;
    TDropDownPicker* Pan_TempStopList;
    TImage* Img_Close;
    QTimer* tmMenu;
    QTimer* tmOption;

protected:
    bool fnResponse(int msg, const QString& reply) override;
    void WMResponseError(int failedMsg) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer* fnTabTimer(TMenuOptionTap tab);
    void prLoadTab();
    void prShowTabs();
    void prShowGroups();
    void prShowItems();
    void prSetArrow(bool open);
    // The item row's picture and tick.
    void prShowMark(int32_t row, TSoldOutMark mark);

    TMenuTempStopRules FRules;
    std::vector<TSoldOutItemRow> FRows;
};
// The screen while the main window shows it, else null.
extern QPointer<TfrmMenuTempStop> gfrmMenuTempStop;
