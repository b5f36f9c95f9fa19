#pragma once

#include <cstdint>

#include "Agent/MealTicket/ui/uMealTicketPageBase.h"

class QLabel;
class QTableWidget;
class QTimer;
class TImage;
class TMealTicketShopPicker;

// "QR사용 식권 설정": binds meal-ticket menus of one shop to this device, so
// that only this device's scans accept them. Every menu list it loads also
// replaces the store's meal-ticket menu list.
class TfrmMealTicketPOSSetting : public TfrmMealTicketPageBase
{
    Q_OBJECT

public:
    static constexpr int32_t cColumns = 11;

    explicit TfrmMealTicketPOSSetting(QWidget* AParent);

    void InitForm();
    void RefreshForm();
    // A click on the binding button of the row.
    void prBindingClick(int32_t ARow);

    TMealTicketShopPicker* FShopPicker;
    QTableWidget* grdMenuList;
    QLabel* lblMenuTitle;
    TImage* Img_Scroll_Up;
    TImage* Img_Scroll_Down;
    QTimer* tmPatSto;
    QTimer* tmMealTicketMenu;

protected:
    bool fnMessage(int32_t AMsg, const QString& AReply, qintptr ALParam) override;

private:
    void prBuild();
    void WMResponsePatStoList(const QString& AReply);
    void WMResponseMealTicketMenuList(const QString& AReply);
    void prSetBindingPicture(int32_t ARow, const QString& AState);
};
