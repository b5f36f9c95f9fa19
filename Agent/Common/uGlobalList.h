#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QList>
#include <QMap>
#include <QString>

#include "Agent/Common/uPrintOutputFormat.h"
#include "Agent/Common/uTypeDef.h"
#include "Platform/Guarded.h"

// Meal-ticket menus and their scan sounds in list order; an entry's key is
// fnMenuLinkKey(shop number, menu id).
using TMealTicketMenuList = QList<TMealTicketMenu>;
using TMealTicketSoundOptionList = QList<TMealTicketSoundOption>;
// Output formats keyed by the member name of their form type
// (cPrintFormTypeNames).
using TPrintOutFormatList = QMap<QString, TPrintOutFormat>;

// The settings and lists that worker threads read while the main thread may
// replace them. Every member has a lock of its own and no operation holds two;
// getters hand out copies, setters copy in, so no caller ever holds a
// reference into the store. The setters that log do so under their member
// lock: the log's locks always come after a store lock.
class TGlobalList
{
public:
    TGlobalList();
    TGlobalList(const TGlobalList&) = delete;
    TGlobalList& operator=(const TGlobalList&) = delete;

    // The printer slots. A meal-ticket menu display switch belongs only to
    // the meal-ticket printer and is neither stored nor handed out here.
    QList<TPrinterSetting> PrinterList() const;
    void SetPrinterList(const QList<TPrinterSetting>& AList);
    // Changes the stored slots in place in one step, so that a save made
    // while the caller prepared its change is not overwritten; hands back
    // what the change reports (whether it changed anything).
    bool prUpdatePrinterList(const std::function<bool(QList<TPrinterSetting>&)>& AChange);
    // Every slot stops printing exchange vouchers and goes back to one copy.
    void DisableExchangeVoucher();

    // Agencies without their operation status, which is read live elsewhere.
    QList<TDeliveryAgent> DeliveryAgentList() const;
    void SetDeliveryAgentList(const QList<TDeliveryAgent>& AList);
    int32_t DeliveryAgentCount() const;
    void ClearDeliveryAgentList();

    TMealTicketMenuList MealTicketMenuList() const;
    void SetMealTicketMenuList(const TMealTicketMenuList& AList);

    // Only the shop, the menu and the four sound switches are kept; names,
    // old values and the change mark stay at their defaults.
    TMealTicketSoundOptionList MealTicketSoundOptionList() const;
    void SetMealTicketSoundOptionList(const TMealTicketSoundOptionList& AList);

    // Only the fields a meal-ticket printer uses are kept.
    TPrinterSetting MealTicketPrinter() const;
    void SetMealTicketPrinter(const TPrinterSetting& AValue);

    TLabelPrinterSetting LabelPrinter() const;
    void SetLabelPrinter(const TLabelPrinterSetting& AValue);

    TMealTicketScanMode MealTicketScanMode() const;
    void SetMealTicketScanMode(TMealTicketScanMode AValue);

    int32_t ESGScanCount() const;
    void SetESGScanCount(int32_t AValue);
    // Adds to the counter and returns the new total in one step.
    int32_t AddESGScanCount(int32_t AScanCount);

    // The eleven formats under the member names of their form types.
    TPrintOutFormatList PrintOutFormatList() const;
    // Each stored format takes the items and unit of the entry under its
    // name; formats without an entry stay. A stored format keeps its own
    // form type whatever the entry says, so every form always has a format.
    void SetPrintOutFormatList(const TPrintOutFormatList& AList);
    TPrintOutFormat PrintOutForm(TPrintFormType AFormType) const;
    // Stores the format as the format of its own form type.
    void SetPrintOutForm(const TPrintOutFormat& AFormat);
    TPrintOutFormat DeliveryCustForm() const { return PrintOutForm(pfDelvCust); }
    TPrintOutFormat DeliveryShopForm() const { return PrintOutForm(pfDelvShop); }
    TPrintOutFormat DeliveryKitchenForm() const { return PrintOutForm(pfDelvKitchen); }
    TPrintOutFormat PackagingCustForm() const { return PrintOutForm(pfPackCust); }
    TPrintOutFormat PackagingShopForm() const { return PrintOutForm(pfPackShop); }
    TPrintOutFormat PackagingKitchenForm() const { return PrintOutForm(pfPackKitchen); }
    TPrintOutFormat PackagingExchangeForm() const { return PrintOutForm(pfPackExchange); }
    TPrintOutFormat ShopMealCustForm() const { return PrintOutForm(pfShopMealCust); }
    TPrintOutFormat ShopMealShopForm() const { return PrintOutForm(pfShopMealShop); }
    TPrintOutFormat ShopMealKitchenForm() const { return PrintOutForm(pfShopMealKitchen); }
    TPrintOutFormat ShopMealExchangeForm() const { return PrintOutForm(pfShopMealExchange); }

    TCookDeliveryTime CookDeliveryTime() const;
    void SetCookDeliveryTime(const TCookDeliveryTime& AValue);
    TCookTime CookTime() const;
    void SetCookTime(const TCookTime& AValue);
    int8_t AutoSwitchTime() const;
    void SetAutoSwitchTime(int8_t AValue);

private:
    using TFormArray = std::array<TPrintOutFormat, cPrintFormTypeCount>;

    TGuarded<QList<TPrinterSetting>> FPrinterList;
    TGuarded<QList<TDeliveryAgent>> FDeliveryAgentList;
    TGuarded<TMealTicketMenuList> FMealTicketMenuList;
    TGuarded<TMealTicketSoundOptionList> FMealTicketSoundOptionList;
    TGuarded<TPrinterSetting> FMealTicketPrinter;
    TGuarded<TMealTicketScanMode> FMealTicketScanMode { mtsUSE };
    TGuarded<int32_t> FESGScanCount { 0 };
    // Indexed by form type: the format of a type is always at its ordinal.
    TGuarded<TFormArray> FPrintOutFormatList;
    TGuarded<TLabelPrinterSetting> FLabelPrinter;
    TGuarded<TCookDeliveryTime> FCookDeliveryTime;
    TGuarded<TCookTime> FCookTime;
    TGuarded<int8_t> FAutoSwitchTime { 30 };
};

// The process-wide store, created by the environment start and freed at
// program end.
extern std::unique_ptr<TGlobalList> gGlobalList;
