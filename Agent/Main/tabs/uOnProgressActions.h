#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QDateTime>
#include <QString>

#include "Agent/Main/tabs/uOrderDialogs.h"
#include "Agent/Server/uServiceApi.h"

class QWidget;
class TOrder;
class TOrderStore;

// What the in-progress tab's actions change on the tab itself.
class TOnProgressView
{
public:
    virtual ~TOnProgressView() = default;
    virtual void RefreshOrder() = 0;
    // `btnCookFin` disabled with its disabled picture.
    virtual void prDisableCookFin() = 0;
    // The time-line button of one preparation-time panel with its minutes
    // (tag 0 NORMAL, 1 BUSY); the detail line only on the panel that has one.
    enum TTimeLine { tlCookDelv, tlCook, tlOdCook };
    virtual void prShowTimeLine(TTimeLine ATimeLine, int32_t ATag, int32_t AMinutes, const QString& ADetail) = 0;
    // `Lb_AutoSwitchTime`.
    virtual QString fnAutoSwitchTimeText() const = 0;
    virtual void prShowAutoSwitchTime(int32_t AMinutes) = 0;
};

// What the actions reach beside the tab.
struct TOnProgressLinks
{
    // Null while no order store exists.
    std::function<TOrderStore*()> Store;
    TOrderDialogs Dialogs;
    // The modal message popup over the main window (title may be empty).
    std::function<void(const QString& ATitle, const QString& AMessage)> MessagePopUp;
    // The print manager's receipts: kind, shop number, order number, reissue.
    std::function<void(int32_t AKind, const QString& APatstoNo, const QString& AOrdNo, bool AReIssue)> PrintOutReceipt;
};

// The message popup and the process-wide print manager, over the window.
TOnProgressLinks fnStandardOnProgressLinks(QWidget* AOwner, std::function<TOrderStore*()> AStore);

// The actions of the in-progress tab's buttons on the tab's working order.
// Each runs to its end within one click on the main thread: it sends its
// request synchronously, reports in a modal popup and, on success, changes
// the order store at once; `WM_REFRESHALLORDER` and `WM_DELIVERYCALLERROR`
// go to the main window.
class TOnProgressActions
{
public:
    TOnProgressActions(TOnProgressView& AView, TOrder& AOrder, TOnProgressLinks ALinks);

    TOnProgressLinks& fnLinks() { return FLinks; }

    // Acceptance, cancellation, reprints, time settings.
    void AcceptProcess();
    void AcceptOrderProcess();
    void AcceptOwnerDeliveryProcess();
    void CancelOrderProcess();
    void SetAcceptOrder(const QString& AOrdNo);
    void btnPrintCustClick();
    void btnPrintShopClick();
    void btnCookDelvTimeLineClick();
    void btnCookTimeLineClick();
    void btnOdCookTimeLineClick();
    void btnAutoSwitchTimeClick();

    // Delivery calls, cooking and completion.
    void DeliveryProcess();
    void DeliveryCallCancelProcess();
    void FinishOrderProcess();
    void FinishCook();
    void OwnerDeliveryFinishCook();
    void CookStartProcess();
    void AddCookTimeProcess();

private:
    TOrderStore* fnStore() const;
    // Shows the alert and answers true when the reservation starts sooner
    // than the switch minutes from now.
    bool fnAutoSwitchAlerted(int32_t ASwitchMinutes);
    // The accepted order reaches the store, and the tab when it changed.
    void prApplyAccepted(const TOrder& AOrder);
    void prAcceptFailed(const QString& ATag, const QString& AOrdNo, const TApiResult& AResult);
    void prPrepareTimeClick(const std::function<TPrepareTimeChoice(const TOrder&)>& ADialog, const char* AName,
                            TOnProgressView::TTimeLine ATimeLine);
    // The direct-delivery notice; true when it confirmed itself.
    bool fnDirectDeliveryConfirmed();
    // Logs that the dialog is missing when the call is empty.
    bool fnInstalled(bool AInstalled, const char* AName) const;
    void prFailurePopUp(const QString& ATitle, const QString& AServerMessage) const;
    void prNoticePopUp(const QString& ATitle, const QString& AMessage = QString()) const;

    TOnProgressView& FView;
    TOrder& FOrder;
    TOnProgressLinks FLinks;
};

// Rules of the actions, without pixels.

// The alert's minutes when a reservation at AReserveTime, seen at ANow,
// starts sooner than the switch minutes: the whole minutes between them
// down to a multiple of 5; nullopt when it does not.
std::optional<int32_t> fnAutoSwitchAlertMinutes(const QDateTime& AReserveTime, const QDateTime& ANow,
                                                int32_t ASwitchMinutes);

// The confirmation a completion asks first; nullopt when it asks none.
struct TFinishConfirmTexts
{
    QString Msg1;
    QString Msg2;
};
std::optional<TFinishConfirmTexts> fnFinishConfirmTexts(const TOrder& AOrder);

// The server message of a failed cancel as the popup shows it.
QString fnCancelFailureMessage(const QString& AServerMessage);
// The delivery-call error text of a cancel answered "9983".
QString fnCancelCallErrorText(bool AOwnerDelivery, const QString& AServerMessage, const QString& ACenterTel);
