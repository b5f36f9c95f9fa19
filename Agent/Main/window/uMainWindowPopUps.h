#pragma once

#include "Agent/Main/window/uMainWindowParts.h"

// The popup kinds whose windows are built, as the main window opens them.
std::unique_ptr<TPopUpKindWindow> fnCreatePopupHtml(QWidget* owner);
std::unique_ptr<TPopUpKindWindow> fnCreateUpdateMainPopup(QWidget* owner);
// The business status screen and the three stop notices.
std::unique_ptr<TPopUpKindWindow> fnCreateBizStatusSetting2(QWidget* owner);
std::unique_ptr<TPopUpKindWindow> fnCreateTempStopReasonStart(QWidget* owner);
std::unique_ptr<TPopUpKindWindow> fnCreateTempStopReasonSetting(QWidget* owner);
std::unique_ptr<TPopUpKindWindow> fnCreateTempStopReasonAutoCancel(QWidget* owner);
// The delivery-call failure and delivery cancel notices; an open one takes
// a newer text in place.
std::unique_ptr<TPopUpKindWindow> fnCreateDeliveryFailPopup(QWidget* owner);
std::unique_ptr<TPopUpKindWindow> fnCreateDeliveryCancelPopup(QWidget* owner);
// The sold-out and nearby-delivery screens of the title bar's buttons.
std::unique_ptr<TPopUpKindWindow> fnCreateMenuTempStop(QWidget* owner);
std::unique_ptr<TPopUpKindWindow> fnCreateNearbyDeliveryOrder(QWidget* owner);
// The owner's pushed notice; an open one takes a newer text in place.
std::unique_ptr<TPopUpKindWindow> fnCreateBossNotification(QWidget* owner);
// The notices of a failing service (payload: the headline) and of a lost
// internet connection (payload: its three lines, one a line).
std::unique_ptr<TPopUpKindWindow> fnCreateLoginInServiceFail(QWidget* owner);
std::unique_ptr<TPopUpKindWindow> fnCreateLoginInternetFail(QWidget* owner);
// A login notice on the main window's notice layer.
QWidget* fnCreateNoticePopup(QWidget* layer, const TNoticeData& notice, std::function<void()> onClose);
// The customer-notification-time guide on the main window's popup layer.
QWidget* fnCreateCustNotificationTime(QWidget* layer, std::function<void()> onClose);

// Gives the context the window of every popup kind and the two layer forms.
void prInstallWindowPopUps(TMainWindowContext& context);
