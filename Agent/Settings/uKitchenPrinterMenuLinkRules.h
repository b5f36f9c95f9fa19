#pragma once

#include <QList>
#include <QString>

#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uTypeDef.h"

// One row of the menu grid: a group heading or a menu under it.
struct TMenuLinkRow
{
    bool FGroup = false;
    QString FGroupId;
    // The group's name on a group row, the menu's name on a menu row.
    QString FName;
    QString FMenuId;
    QString FPatStoNo;
    bool FChecked = false;
};

struct TMenuLinkShop
{
    QString FName;
    QString FPatStoNo;
};

// The rules of the kitchen-printer menu links screen on two copies of the
// printer slots, the edited one and the reference for unsaved changes:
// which printers can carry links, the menu rows of one shop with their
// ticks, the use switch, and the save. Main thread only.
class TKitchenPrinterMenuLinkRules
{
public:
    // Loads the printers and chooses the first listed one.
    TKitchenPrinterMenuLinkRules();

    // Both copies afresh from the store; ShowPrinterList then keeps the
    // chosen printer while it is still listed.
    void LoadPrinters();
    // On when some slot in use with a kitchen sheet limits it to its links.
    bool UseSwitchOn() const;
    // The use switch: MenuLinkYN of every listed printer.
    void SetMenuLinkUse(bool AUse);

    // Slots in use with some kitchen sheet on, in slot order.
    QList<int32_t> ListedPrinters() const;
    // Keeps the chosen printer when it is still listed, else the first.
    void ShowPrinterList();
    int32_t SelectPrinter() const { return FSelectPrinter; }
    // Chooses a listed printer and shows its ticks.
    void SetSelectPrinter(int32_t AIndex);
    const QList<TPrinterSetting>& PrinterSettingList() const { return FPrinterSettingList; }
    int32_t LinkCount(int32_t AIndex) const;

    // Any difference in MenuLinkYN, or in the links of a listed printer.
    bool IsMenuLinkChanged() const;
    // The edited switches and links into the store and the file; true when
    // the file was written.
    bool SaveMenuLinks();

    const QString& PatStoNo() const { return FPatStoNo; }
    void SetPatStoNo(const QString& AValue) { FPatStoNo = AValue; }
    // The menus of the shop (the reply's "dlt_menuSoldOut"), then the rows.
    void SetMenuList(const TJson& AMenus);
    // Group rows before runs of menus of one group, meal-ticket menus left
    // out; ticks from the chosen printer's links.
    void ShowMenuList();
    const QList<TMenuLinkRow>& Rows() const { return FRows; }
    // A click on a row's check: a group row ticks or unticks its menus.
    void ClickRow(int32_t ARow);
    // "All" and "none": every menu row of the shop shown.
    void CheckAll(bool AChecked);
    bool AllCheckEnabled() const;
    bool NoneCheckEnabled() const;

    // Request bodies and replies of the two requests.
    static QString fnShopListRequest(const QString& ABizRegNo);
    static QString fnMenuListRequest(const QString& APatStoNo);
    // False (logged) when the reply cannot be read.
    static bool fnReadShopList(const QString& AReply, QList<TMenuLinkShop>& AShops);
    // True when the reply carries the menus (code "000"); they are then shown.
    bool fnReadMenuReply(const QString& AReply);

private:
    TPrinterSetting* prSelected();
    void prSetLink(const TMenuLinkRow& ARow, bool AOn);
    // The group row above the row, -1 when none.
    int32_t fnGroupRowOf(int32_t ARow) const;
    // Ticks the group row exactly when every menu of its run is ticked.
    void prUpdateGroup(int32_t AGroupRow);

    QList<TPrinterSetting> FPrinterSettingList;
    QList<TPrinterSetting> FOldPrinterSettingList;
    int32_t FSelectPrinter = -1;
    QString FPatStoNo;
    TJson FMenuList = TJson::array();
    QList<TMenuLinkRow> FRows;
};
