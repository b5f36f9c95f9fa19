/*
 * Lists the chosen shop's meal-ticket menus in an 11-column grid. Only the name, the price and the
 * binding picture are visible. Hidden columns 3 to 10 hold the menu fields that a binding request
 * needs and the binding state. RefreshForm starts the base class's shop or menu timer, and the
 * menu reply refills the grid in WMResponseMealTicketMenuList. A click in column 2 toggles the
 * row's use flag through fnSetUsageMealTicketMenu. Only an accepted result redraws the picture and
 * stores the new flag in the row. The up and down images scroll the grid one row at a time.
 */
#include "uMealTicketPOSSetting.h"

#include <QLabel>
#include <QTableWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/MealTicket/uMealTicketPOSRules.h"
#include "Agent/MealTicket/uMealTicketPageReply.h"
#include "Agent/MealTicket/ui/uMealTicketShopPicker.h"

namespace {

// The same unit name goes to the shop picker, the reply reader and the menu store.
const QString cUnit = QStringLiteral("uMealTicketPOSSetting");
constexpr int32_t cListBottomGap = 24;

// State "1" gives the on picture and "2" the disabled one. Every other state, including an empty
// one, gives the off picture.
QString fnBindingPicture(const QString& AState)
{
    if (AState == QLatin1String("1"))
        return QStringLiteral("IMG_MEAL_TICKET_USAGE_ON");
    if (AState == QLatin1String("2"))
        return QStringLiteral("IMG_MEAL_TICKET_USAGE_DISALBE");
    return QStringLiteral("IMG_MEAL_TICKET_USAGE_OFF");
}

// What the picture reads, for the screen reader and the tests.
QString fnBindingReading(const QString& AState)
{
    // Only state "0" reads "사용". Every other state, "2" included, reads "사용해제".
    return AState == QLatin1String("0") ? QStringLiteral("사용") : QStringLiteral("사용해제");
}

} // namespace

TfrmMealTicketPOSSetting::TfrmMealTicketPOSSetting(QWidget* AParent)
    : TfrmMealTicketShopPageBase(AParent, cUnit, QRect(20, 62, 300, 44))
{
    setObjectName(QStringLiteral("frmMealTicketPOSSetting"));
    resize(860, 620);
    prBuild();
    prSetFormStyle(this);
    // Both scroll buttons start disabled and the grid starts hidden until a menu reply fills them.
    Img_Scroll_Up->setEnabled(false);
    Img_Scroll_Down->setEnabled(false);
    grdMenuList->hide();
}

void TfrmMealTicketPOSSetting::prBuild()
{
    QLabel* header = fnTextLabel(this,
        QStringLiteral("이 POS에서만 QR을 확인할 메뉴를 지정해 주세요. 사용 설정이 없는 메뉴는 모든 POS에서 QR 확인이 가능합니다."),
        QRect(20, 10, 820, 44), 14);
    header->setWordWrap(true);
    lblMenuTitle = fnTextLabel(this, QStringLiteral("식권 메뉴명"), QRect(20, 116, 420, 36));
    fnTextLabel(this, QStringLiteral("메뉴 가격"), QRect(440, 116, 180, 36))->setAlignment(Qt::AlignCenter);
    fnTextLabel(this, QStringLiteral("QR 설정"), QRect(620, 116, 180, 36))->setAlignment(Qt::AlignCenter);
    grdMenuList = fnPageGrid(this, QStringLiteral("grdMenuList"), 44, QRect(20, 156, 780, 440));
    // Only the binding column reacts to clicks. The name and price cells do nothing.
    connect(grdMenuList, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 2)
            prBindingClick(row);
    });
    Img_Scroll_Up = fnStemImage(this, QStringLiteral("Img_Scroll_Up"), QStringLiteral("IMG_SCROLL_UP"), QRect(806, 156, 40, 218), true);
    Img_Scroll_Down = fnStemImage(this, QStringLiteral("Img_Scroll_Down"), QStringLiteral("IMG_SCROLL_DOWN"),
        QRect(806, 378, 40, 218), true);
    // Each click moves one row. prScrollGrid clamps at both ends and re-enables the buttons.
    connect(Img_Scroll_Up, &TImage::Click, this, [this] { prScrollGrid(grdMenuList, -1, Img_Scroll_Up, Img_Scroll_Down); });
    connect(Img_Scroll_Down, &TImage::Click, this, [this] { prScrollGrid(grdMenuList, 1, Img_Scroll_Up, Img_Scroll_Down); });
    connect(grdMenuList, &QTableWidget::itemSelectionChanged, this,
        [this] { prSetGridButtons(grdMenuList, Img_Scroll_Up, Img_Scroll_Down); });
}

void TfrmMealTicketPOSSetting::InitForm()
{
    // The list and its scroll strip reach down to the bottom margin of
    // whatever height the tab gives the page.
    const int32_t strip = height() - grdMenuList->y() - cListBottomGap;
    // For example, a page height of 620 with the grid at y 156 and a gap of 24 gives a strip of
    // 440.
    grdMenuList->resize(grdMenuList->width(), strip);
    // With a strip of 440, half is (440 - 3) / 2 = 218, so the down image sits at 156 + 218 + 4 =
    // 378, which matches the geometry set in prBuild.
    const int32_t half = (strip - 3) / 2;
    Img_Scroll_Up->resize(Img_Scroll_Up->width(), half);
    Img_Scroll_Down->setGeometry(Img_Scroll_Down->x(), Img_Scroll_Up->y() + half + 4, Img_Scroll_Down->width(), half);
}

void TfrmMealTicketPOSSetting::WMResponseMealTicketMenuList(const QString& AReply)
{
    const TMealTicketMenuReply reply = fnReadMealTicketMenuList(cUnit, AReply);
    // A reply that is not accepted leaves the grid as it was; only the spinner is closed.
    if (reply.FAccepted) {
        grdMenuList->clear();
        grdMenuList->setColumnCount(cColumns);
        grdMenuList->setRowCount(0);
        grdMenuList->scrollToTop();
        // The name column takes the width of its heading label, so the cells line up under the
        // headings.
        grdMenuList->setColumnWidth(0, lblMenuTitle->width());
        grdMenuList->setColumnWidth(1, 180);
        grdMenuList->setColumnWidth(2, 180);
        for (int32_t column = 3; column < cColumns; ++column)
            grdMenuList->setColumnHidden(column, true);
        for (const TMealTicketMenu& menu : reply.FMenus) {
            // Menus of other shops get no row, but they are still part of the stored list below.
            if (menu.PatstoNo != FShopPicker->PatStoNo())
                continue;
            const int32_t row = grdMenuList->rowCount();
            grdMenuList->setRowCount(row + 1);
            prSetCell(grdMenuList, row, 0, menu.MenuNm, Qt::AlignLeft | Qt::AlignVCenter);
            prSetCell(grdMenuList, row, 1, fnGroupedNumber(menu.StoMenuUnitPrc), Qt::AlignRight | Qt::AlignVCenter);
            // The state depends on this device's UUID. It is kept in column 10 and decides the
            // picture and whether the cell can be clicked.
            const QString state = fnMenuBindingState(menu, gDeviceUUID.fnGet());
            prSetCell(grdMenuList, row, 3, menu.MenuId);
            prSetCell(grdMenuList, row, 4, menu.DeviceUUID);
            prSetCell(grdMenuList, row, 5, menu.MenuChanDivCd);
            // The use flag is stored as "1" or "0" and read back by prBindingClick to choose the
            // opposite value.
            prSetCell(grdMenuList, row, 6, menu.UseYn ? QStringLiteral("1") : QStringLiteral("0"));
            prSetCell(grdMenuList, row, 7, menu.BizRegNo);
            prSetCell(grdMenuList, row, 8, menu.SotId);
            prSetCell(grdMenuList, row, 9, menu.PatstoNo);
            prSetCell(grdMenuList, row, 10, state);
            prSetBindingPicture(row, state);
        }
        // Visibility follows the whole reply, not only the rows of the chosen shop.
        grdMenuList->setVisible(!reply.FMenus.isEmpty());
        // Only a complete reply replaces the stored menu list.
        if (reply.FComplete)
            prStoreMealTicketMenus(cUnit, reply.FMenus);
        prSetGridButtons(grdMenuList, Img_Scroll_Up, Img_Scroll_Down);
    }
    // The spinner is closed after every menu reply, whether or not it was accepted.
    ShowPnlProgressMessage(false);
}

void TfrmMealTicketPOSSetting::prSetBindingPicture(int32_t ARow, const QString& AState)
{
    prInitFormImages();
    // A fresh item with empty text replaces the cell, and the picture is carried in the decoration
    // role.
    prSetCell(grdMenuList, ARow, 2, QString());
    QTableWidgetItem* item = grdMenuList->item(ARow, 2);
    item->setData(Qt::DecorationRole, QPixmap(QStringLiteral(":/images/") + fnBindingPicture(AState)));
    item->setData(Qt::AccessibleTextRole, fnBindingReading(AState));
    item->setData(Qt::UserRole, fnBindingPicture(AState));
    // State "2" disables the item. prBindingClick also refuses such rows by checking column 10.
    if (AState == QLatin1String("2"))
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
}

void TfrmMealTicketPOSSetting::prBindingClick(int32_t ARow)
{
    // Out-of-range rows and rows in state "2" are ignored.
    if (ARow < 0 || ARow >= grdMenuList->rowCount() || fnCellText(grdMenuList, ARow, 10) == QLatin1String("2"))
        return;
    // The flag toggles: "0" becomes "1", and any other value becomes "0".
    const QString useYn = fnCellText(grdMenuList, ARow, 6) == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    const TMenuBinding binding { fnCellText(grdMenuList, ARow, 7), fnCellText(grdMenuList, ARow, 8),
        fnCellText(grdMenuList, ARow, 9), fnCellText(grdMenuList, ARow, 3), useYn };
    const TMenuBindingResult result = fnSetUsageMealTicketMenu(binding);
    // The message is shown whenever the result asks for it, even when the change was accepted.
    if (result.FShowRefusal)
        prShowMessage(result.FResultMsg);
    if (!result.FAccepted)
        return;
    // The picture follows the new flag. Column 10 keeps the state from the last load.
    prSetBindingPicture(ARow, useYn == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
    prSetCell(grdMenuList, ARow, 6, useYn);
}
