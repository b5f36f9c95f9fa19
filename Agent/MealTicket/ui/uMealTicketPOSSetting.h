#pragma once

#include <cstdint>

#include "Agent/MealTicket/ui/uMealTicketPageBase.h"

class QLabel;
class QTableWidget;
class TImage;

// "QR사용 식권 설정": binds meal-ticket menus of one shop to this device, so
// that only this device's scans accept them. Every menu list it loads also
// replaces the store's meal-ticket menu list.
class TfrmMealTicketPOSSetting : public TfrmMealTicketShopPageBase
{
    Q_OBJECT

public:
    static constexpr int32_t cColumns = 11;

    explicit TfrmMealTicketPOSSetting(QWidget* AParent);

    void InitForm();
    void RefreshForm() { prLoadLists(); }
    // A click on the binding button of the row.
    void prBindingClick(int32_t ARow);

    QTableWidget* grdMenuList;
    QLabel* lblMenuTitle;
    TImage* Img_Scroll_Up;
    TImage* Img_Scroll_Down;

private:
    void prBuild();
    void WMResponseMealTicketMenuList(const QString& AReply) override;
    void prSetBindingPicture(int32_t ARow, const QString& AState);
};
