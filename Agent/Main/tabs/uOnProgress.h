#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "Agent/Main/tabs/uOnProgressActions.h"
#include "Agent/Main/tabs/uOrderDetailView.h"
#include "Agent/Main/tabs/uOrderList.h"
#include "Agent/Main/tabs/uOrderTabServices.h"
#include "Platform/Messages.h"

class QLabel;
class TImage;
class TMessageEvent;
class TOnProgressButtons;
class TOrder;
class TOrderDetailPane;
class TOrderTabColumn;

// The in-progress tab of the main window: the type filter, the paged order
// list and the detail pane of the selected order with the button set of its
// state. It keeps one working copy of the selected order; everything else
// it shows comes from copies the order store hands out.
class TfrmOnProgress final : public QWidget, public TOnProgressView
{
    Q_OBJECT

public:
    TfrmOnProgress(QWidget* AOwner, TOrderTabServices AServices = fnDataModuleOrderServices());
    ~TfrmOnProgress() override;

    // Rebuilds the list and the counts.
    void RefreshOrder() override;
    // Whether an order change since the last refresh concerns the tab.
    bool fnOrdersChanged() const;
    // Redraws the preparation-time buttons from the settings store, then
    // tells the open preparation-time dialogs.
    void RefreshCookAndDeliveryTime();
    // Tells the open preparation-time dialogs to reload the business status.
    void RefreshBizStatus();
    void ShowUnrecognizedOrder();
    void SetOnUnrecognizedOrderProc(TBooleanParameterProc AValue);
    // The list's detail routine: shows the order and, when asked, requests
    // its detail from the service.
    void ShowOrderDetail(const TOrder& AOrder, bool bRequest);
    // Pages to the order's card and shows it.
    void SetFocusOrder(const QString& AOrdNo);
    // The widget's accept request: accepts the stored order without asking.
    void SetAcceptOrder(const QString& AOrdNo) { FActions->SetAcceptOrder(AOrdNo); }
    // What the buttons do, with the order dialogs, popups and receipts they reach.
    TOnProgressActions& fnActions() { return *FActions; }
    void SetOrderDialogs(TOrderDialogs AValue) { FActions->fnLinks().Dialogs = std::move(AValue); }

    // What the actions change on the tab.
    void prDisableCookFin() override;
    void prShowTimeLine(TTimeLine ATimeLine, int32_t ATag, int32_t AMinutes, const QString& ADetail) override;
    QString fnAutoSwitchTimeText() const override;
    void prShowAutoSwitchTime(int32_t AMinutes) override;

    // What the main window hands in: its tab label for the counts, whether
    // this tab is in front, and how the open preparation-time and
    // auto-switch dialogs hear of a change.
    void SetCountLabel(QLabel* ALabel);
    void SetIsTabInFrontFunc(std::function<bool()> AValue);
    void SetCookDeliveryTimeHook(std::function<void()> AValue) { FCookDeliveryTimeHook = std::move(AValue); }
    void SetBizStatusHook(std::function<void()> AValue) { FBizStatusHook = std::move(AValue); }
    // The main window's refresh timers: each runs its refresh once, soon.
    void prEnableRefreshCookDeliveryTime() { tmRefreshCookDeliveryTime.start(); }
    void prEnableRefreshBizStatus() { tmRefrehsBizStatus.start(); }

    // The receiver of the order-detail notices.
    THandle fnHandle() const { return FReceiver.fnHandle(); }
    TfrmOrderList* fnOrderList() const;
    TOnProgressButtons* fnButtons() const { return pgButtons; }
    TOrderDetailPane* fnDetailPane() const { return pnlOrderRight; }
    const TOrder& fnOrder() const { return *FOrder; }
    TImage* fnFilter(int AIndex) const;
    QString fnPageText() const;
    // The type filter: the picture clicked toggles its type.
    void imgDeliveryClick(TImage* ASender);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void prBuildRight();
    void ClearOrderDetail();
    void prDrawPrepareTimes();
    void UpdateOrderCounts(int32_t AReceptWait, int32_t AProgress, int32_t AReservation);
    void prShowPage();
    void WmViewOrderDetails(TMessageEvent& AMessage);
    void RefreshOrderInPanel(const QString& AOrdNo);
    void prConnectActions();
    void prSetLabel(const QString& AName, const QString& AText);

    const TOrderTabServices FServices;
    std::unique_ptr<TOrder> FOrder;
    TOrderTabColumn* pnlLeft = nullptr;
    std::unique_ptr<TOnProgressActions> FActions;
    std::array<TOrderType, 3> FOrderTypes{otDelv, otPack, otShop};
    TfrmOrderList* FFrmOrderList = nullptr;
    QWidget* Panel6 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label17 = nullptr;
    TOrderDetailPane* pnlOrderRight = nullptr;
    TOnProgressButtons* pgButtons = nullptr;
    QPointer<QLabel> FCountLabel;
    std::function<void()> FCookDeliveryTimeHook;
    std::function<void()> FBizStatusHook;
    QTimer tmRefreshCookDeliveryTime;
    QTimer tmRefrehsBizStatus;
    // Last: it unregisters before the rest goes.
    TMessageReceiver FReceiver{this};
};
