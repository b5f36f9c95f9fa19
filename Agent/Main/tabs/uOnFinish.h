#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Agent/Main/tabs/uOrderTabServices.h"
#include "Agent/Order/ui/uOrderCancelReason.h"
#include "Agent/Server/uServiceApi.h"
#include "Platform/Messages.h"

class QLabel;
class TImage;
class TMessageEvent;
class TOrder;
class TOrderDetailPane;
class TOrderTabColumn;
class TfrmOrderList;

// What the finished tab reaches beyond the order tabs' services: the
// server-adjusted clock, the popups, the cancel-reason dialog, the cancel
// request and the print queue. The program's tab takes the defaults and the
// print queue from the main window; tests hand in their own.
struct TOnFinishServices
{
    TOrderTabServices Orders;
    std::function<QDateTime()> Now;
    std::function<bool(QWidget* AOwner, const QString& ATitle, const QString& AMessage)> ShowOKCancelPopUp;
    // The message popup; with ADim over the dim screen.
    std::function<void(QWidget* AOwner, const QString& ATitle, const QString& AMessage, bool ADim)> ShowMessagePopUp;
    std::function<std::optional<TOrderCancelChoice>(QWidget* AOwner, const TOrder& AOrder)> ChooseCancelReason;
    std::function<TApiResult(const QString& APatstoNo, const QString& AOrdDt, const QString& AOrdNo,
                             const QString& ACnclMessage, const QString& ACnclReason, const QString& AOrdTpCd)>
        OrderCancel;
    // Queues a receipt job of the kind for the order, as a reissue.
    std::function<void(int32_t APrintAllCustShop, const QString& APatstoNo, const QString& AOrdNo)> PrintOutReceipt;
};

// The data module's services, the real popups and requests; no print queue.
TOnFinishServices fnDefaultOnFinishServices();

// The tab of today's finished and cancelled orders: the type filter, the
// paged list in its finished view and the detail pane of the selected
// order with the cancel and reprint buttons.
class TfrmOnFinish final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cMenuScrollStep = 7;

    TfrmOnFinish(QWidget* AOwner, TOnFinishServices AServices = fnDefaultOnFinishServices());
    ~TfrmOnFinish() override;

    // Rebuilds the list, the counts and the page labels.
    void RefreshOrder();
    // Whether an order change since the last refresh concerns the tab.
    bool fnOrdersChanged() const;
    // The list's detail routine: shows the order and, when asked, requests
    // its detail from the service.
    void ShowOrderDetail(const TOrder& AOrder, bool bRequest);
    // The main window's finished-tab label, which shows the count.
    void SetCountLabel(QLabel* ALabel);

    THandle fnHandle() const { return FReceiver.fnHandle(); }
    TfrmOrderList* fnOrderList() const;
    TOrderTabColumn* fnColumn() const { return pnlLeft; }
    TOrderDetailPane* fnDetailPane() const { return pnlOrderRight; }
    const TOrder& fnOrder() const { return *FOrder; }
    TImage* fnButton(const QString& AName) const;
    QString fnFinishCountText() const;
    QString fnCancelCountText() const;

    void btnFinishCancelClick();
    void btnFinishPrintShopClick();
    void btnFinishPrintCustClick();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void prBuildRight();
    QWidget* fnBuildButtons();
    void ClearOrderDetail();
    void ShowFinishCounts(int32_t AFinish, int32_t ACancel);
    void prPrintReceipt(int32_t AKind, const QString& ATag, const QString& AText);
    void FinishCancelProcess();
    void WmViewOrderDetails(TMessageEvent& AMessage);
    void PutOrderInCard(const QString& AOrdNo);
    bool fnOrderShown() const;

    const TOnFinishServices FServices;
    std::unique_ptr<TOrder> FOrder;
    TOrderTabColumn* pnlLeft = nullptr;
    QWidget* pnlRight = nullptr;
    QLabel* imgNoOrder = nullptr;
    QLabel* lblNoOrder = nullptr;
    TOrderDetailPane* pnlOrderRight = nullptr;
    TImage* btnFinishCancel = nullptr;
    TImage* btnFinishPrintShop = nullptr;
    TImage* btnFinishPrintCust = nullptr;
    QLabel* lblFinishCount = nullptr;
    QLabel* lblCancelCount = nullptr;
    QPointer<QLabel> FCountLabel;
    // Last: it unregisters before the rest goes.
    TMessageReceiver FReceiver{this};
};
