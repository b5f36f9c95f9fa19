#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"

// The shop picker's and the menu pages' service traffic: the shop list, the
// meal-ticket menu list of every shop (which also replaces the store's
// list), and the binding of a menu to this device.

struct TMealTicketShop
{
    QString FName;
    QString FPatStoNo;
};

QString fnMealTicketShopListRequest(const QString& ABizRegNo);
// The shops of "dlt_patstoMbrId", logged under "<unit>.WMResponsePatStoList";
// nullopt (logged) when the reply does not read.
std::optional<QList<TMealTicketShop>> fnReadMealTicketShopList(const QString& AUnit, const QString& AReply);

QString fnMealTicketMenuListRequest(const QString& ABizRegNo);

struct TMealTicketMenuReply
{
    // "0000" with "setup_list": the elements in FMenus, for every shop.
    bool FAccepted = false;
    // Every element converted: only then is the store's list replaced.
    bool FComplete = false;
    QList<TMealTicketMenu> FMenus;
};
// Logged under "<unit>.WMResponseMealTicketMenuList"; elements that do not
// convert are logged under "<unit>.SetMealTicketMenuList" and end the list.
TMealTicketMenuReply fnReadMealTicketMenuList(const QString& AUnit, const QString& AReply);
// Replaces the store's meal-ticket menu list (keyed by shop and menu id).
void prStoreMealTicketMenus(const QString& AUnit, const QList<TMealTicketMenu>& AMenus);

// The binding state of a menu at load: "0" free, "1" bound to this device
// (device ids compared ignoring case), "2" bound to another device.
QString fnMenuBindingState(const TMealTicketMenu& AMenu, const QString& ADeviceUUID);

struct TMenuBinding
{
    QString FBizRegNo;
    QString FSotId;
    QString FPatStoNo;
    QString FMenuId;
    QString FUseYn;
};
QString fnMenuBindingRequest(const TMenuBinding& ABinding, const QString& ADeviceUUID);

struct TMenuBindingResult
{
    bool FAccepted = false;
    // A refusal the user is told of, with the service's text.
    bool FShowRefusal = false;
    QString FResultMsg;
};
// Sends the binding synchronously and reads the answer.
TMenuBindingResult fnSetUsageMealTicketMenu(const TMenuBinding& ABinding);
