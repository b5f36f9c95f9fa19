#pragma once

#include <cstdint>
#include <functional>

#include <QDateTime>
#include <QString>

#include "Agent/Widgets/uModalResult.h"

class QWidget;
class TOrder;

// The order dialogs: how the in-progress tab's actions reach the modal
// dialogs they open around an order. One call per dialog; each shows its
// dialog modally over the main window, frees it and hands back the modal
// result with the values the action reads from it. A call left empty (as in
// tests that leave a dialog out) makes the action that needs it log so and
// stop there.

// The agency choice before an acceptance with a rider call.
struct TAgencyChoice
{
    int ModalResult = mrNone;
    int32_t DeliveryMethod = 0;  // 1 or 2: agency entry 0 or 1; else none
};

// The rider, robot or direct-delivery choice of an accepted order.
struct TRiderCallChoice
{
    int ModalResult = mrNone;
    int32_t DeliveryMethod = 0;  // 1 agency, 2 robot, else direct delivery
    QString AgentCd;
    QString SelectTime;
};

// The robot's tray count: OK, Abort (back to the rider choice) or Close.
struct TRobotTrayChoice
{
    int ModalResult = mrNone;
    int32_t TrayCnt = 0;
};

// What a preparation-time dialog read back on OK or Abort.
struct TPrepareTimeChoice
{
    int ModalResult = mrNone;
    QString WorkIntensity;  // "NORMAL", "BUSY" or "PAUSE"
    int32_t NormalMinutes = 0;
    int32_t BusyMinutes = 0;
    // Of the cooking-and-delivery dialog: the split of its minutes.
    int32_t NormalCookMinutes = 0;
    int32_t NormalDeliveryMinutes = 0;
    int32_t BusyCookMinutes = 0;
    int32_t BusyDeliveryMinutes = 0;
    int8_t PauseTime = 0;  // minutes
    QDateTime BizStopTime;
    QString PatstoBizStatCd;
};

struct TAutoSwitchTimeChoice
{
    int ModalResult = mrNone;
    int32_t AutSwithcTime = 0;
};

struct TCancelReasonChoice
{
    int ModalResult = mrNone;
    QString ReasonCd;
    QString ReasonMsg;
};

struct TAddCookTimeChoice
{
    int ModalResult = mrNone;
    int32_t AddCookTime = 5;
};

struct TOrderDialogs
{
    // Shop operations, installed by their own screens.
    std::function<TAgencyChoice(const TOrder& AOrder, int32_t AScreenType)> SelectDeliveryMulti;
    std::function<TRiderCallChoice(const TOrder& AOrder)> SelectDeliveryMultiManual;
    std::function<TRobotTrayChoice(const TOrder& AOrder)> SelectRobotTray;
    std::function<TPrepareTimeChoice(const TOrder& AOrder)> CookAndDeliveryTime;
    std::function<TPrepareTimeChoice(const TOrder& AOrder)> PackShopCookTime;
    std::function<TPrepareTimeChoice(const TOrder& AOrder)> ODDelvCookTime;
    std::function<TAutoSwitchTimeChoice()> AutoSwitchTimeVer2;
    std::function<int(int8_t APauseTime, const QDateTime& ABizStopTime)> CheckTempStop;
    // The cancel-reason dialog of the order handling.
    std::function<TCancelReasonChoice(const TOrder& AOrder)> OrderCancelReason;

    // The order-screen confirm and notice popups.
    std::function<int()> DeliveryDirectPopup;
    std::function<int(const QString& AMessage)> CallCancelPopup;
    std::function<int(const QString& AMsg1, const QString& AMsg2)> PopupCooking;
    std::function<TAddCookTimeChoice()> SelectAddCookTime;
    std::function<int()> OwnerDeliveryCookStartConfirm;
    std::function<int(int32_t AAutoSwitchTime)> AlertAutoSwitchTime;
};

// Every order dialog, owned by the window.
TOrderDialogs fnStandardOrderDialogs(QWidget* AOwner);
