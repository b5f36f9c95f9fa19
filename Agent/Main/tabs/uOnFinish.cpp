/*
 * Builds the tab of finished and cancelled orders. A left column holds the filter and the paged
 * list; a right panel shows either a no-order picture or the selected order's detail with a cancel
 * button and two reprint buttons. The list hands each selected order to ShowOrderDetail, which
 * copies it into FOrder, and every button works on that copy. Cancelling asks for confirmation,
 * refuses orders more than a day old by the service clock, asks for a reason and sends the
 * request. It then writes the new status to the store and refreshes. Outside work goes through
 * TOnFinishServices, whose callables are tested before they are called.
 */
#include "uOnFinish.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMainWindowLink.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uWindowLayout.h"
#include "Agent/Main/tabs/uOnProgressRules.h"
#include "Agent/Main/tabs/uOrderDetailPane.h"
#include "Agent/Main/tabs/uOrderList.h"
#include "Agent/Main/tabs/uOrderTabColumn.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uPopupOKCancel.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderStore.h"

namespace {

// Width of the left column; the right panel takes the rest, so at the initial width of 940 it gets
// 678 pixels.
constexpr int cLeftWidth = 262;
// Receipt kinds passed to PrintOutReceipt as its first argument by the two reprint buttons.
constexpr int cReceiptCustomer = 1;
constexpr int cReceiptShop = 2;
// Log tag shared by the success and failure lines of the cancel process, so both can be found
// under one name.
const QString cCancelTag = QStringLiteral("uOnFinish.FinishCancelProcess");

// A 126x72 button whose released picture is the stem plus _OFF and whose pressed picture is the
// stem plus _ON; for example IMG_PRINT_SHOP gives IMG_PRINT_SHOP_OFF and IMG_PRINT_SHOP_ON.
TImage* fnTabButton(QWidget* AParent, const QString& AName, const QString& AStem)
{
    auto* button = new TImage(AParent);
    button->setObjectName(AName);
    button->setResName(AStem + QStringLiteral("_OFF"));
    button->setResDownName(AStem + QStringLiteral("_ON"));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(126, 72);
    return button;
}

// The pane is built with these options and each fill uses them again, so finish dates, the cancel
// reason and the scroll step stay the same between the build and the fills.
TOrderDetailOptions fnFinishDetailOptions()
{
    TOrderDetailOptions options;
    options.FinishDates = true;
    options.CancelReason = true;
    options.ScrollStep = TfrmOnFinish::cMenuScrollStep;
    return options;
}

} // namespace

// PrintOutReceipt is left unset here, so with these defaults a reprint only writes its log line.
TOnFinishServices fnDefaultOnFinishServices()
{
    TOnFinishServices services;
    services.Orders = fnDataModuleOrderServices();
    services.Now = fnGetCurrentDateTime;
    services.ShowOKCancelPopUp = fnShowOKCancelPopUp;
    // Adapts the four-argument service to the popup routine, always passing false and 0 for its
    // two extra arguments.
    services.ShowMessagePopUp = [](QWidget* owner, const QString& title, const QString& message, bool dim) {
        fnShowMessagePopUp(owner, title, message, false, 0, dim);
    };
    services.ChooseCancelReason = [](QWidget* AOwner, const TOrder& AOrder) {
        return fnShowOrderCancelReason(AOwner, AOrder);
    };
    services.OrderCancel = fnOrderCancel;
    return services;
}

TfrmOnFinish::TfrmOnFinish(QWidget* AOwner, TOnFinishServices AServices)
    : QWidget(AOwner)
    , FServices(std::move(AServices))
{
    prInitFormImages();
    prSetFormStyle(this);
    setObjectName(QStringLiteral("frmOnFinish"));
    resize(940, 951);
    // The left column gets the page-up, page-down and page-label names for this tab, so its
    // controls can be found by name.
    pnlLeft = new TOrderTabColumn(this, FServices.Orders,
                                  {QStringLiteral("btnFinishPageUp"), QStringLiteral("btnFinishPageDown"),
                                   QStringLiteral("lblPage_Fin"), QStringLiteral("lblTotalPage_Fin")});
    // A change of the type filter rebuilds the whole list and the counts.
    connect(pnlLeft, &TOrderTabColumn::FilterChanged, this, &TfrmOnFinish::RefreshOrder);
    // Kept up to date for whoever reads them; the design shows them nowhere.
    lblFinishCount = new QLabel(this);
    lblFinishCount->setObjectName(QStringLiteral("lblFinishCount"));
    lblFinishCount->hide();
    lblCancelCount = new QLabel(this);
    lblCancelCount->setObjectName(QStringLiteral("lblCancelCount"));
    lblCancelCount->hide();
    // prBuildRight must come before ClearOrderDetail, which uses pnlOrderRight and
    // btnFinishCancel, both of them made there.
    prBuildRight();
    ClearOrderDetail();
    // FCountLabel is still null here, so only the hidden labels get their zero counts.
    ShowFinishCounts(0, 0);
    fnOrderList()->SetViewType(vtFinish);
    // From here the list may call ShowOrderDetail; a call made before FOrder exists below is
    // dropped by that method's null check.
    fnOrderList()->SetOnShowDetailProc(
        [this](const TOrder& AOrder, bool bRequest) { ShowOrderDetail(AOrder, bRequest); });
    FOrder = std::make_unique<TOrder>();
}

TfrmOnFinish::~TfrmOnFinish() = default;

TfrmOrderList* TfrmOnFinish::fnOrderList() const
{
    return pnlLeft->fnOrderList();
}

void TfrmOnFinish::prBuildRight()
{
    // Plain white background; when the detail pane is hidden, only the no-order picture and its
    // text show on it.
    pnlRight = new QWidget(this);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    pnlRight->setAutoFillBackground(true);
    QPalette palette = pnlRight->palette();
    palette.setColor(QPalette::Window, Qt::white);
    pnlRight->setPalette(palette);
    imgNoOrder = new QLabel(pnlRight);
    imgNoOrder->setObjectName(QStringLiteral("imgNoOrder"));
    imgNoOrder->setPixmap(QPixmap(QStringLiteral(":/images/IMG_NO_ORDER")));
    imgNoOrder->adjustSize();
    lblNoOrder = new QLabel(QStringLiteral("주문내역이 없습니다."), pnlRight);
    lblNoOrder->setObjectName(QStringLiteral("lblNoOrder"));
    QFont font(fnBuiltInFontName(QStringLiteral("Noto Sans KR Medium")));
    font.setPixelSize(20);
    lblNoOrder->setFont(font);
    lblNoOrder->adjustSize();
    // Made after the picture and its text, so it lies above them and covers them while it is
    // visible.
    pnlOrderRight = new TOrderDetailPane(pnlRight, fnFinishDetailOptions());
    pnlOrderRight->prSetButtonArea(fnBuildButtons());
}

QWidget* TfrmOnFinish::fnBuildButtons()
{
    auto* buttons = new QWidget(pnlOrderRight);
    buttons->setObjectName(QStringLiteral("pnlFinishButtons"));
    auto* layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    btnFinishCancel = fnTabButton(buttons, QStringLiteral("btnFinishCancel"), QStringLiteral("IMG_ORDER_CANCEL126"));
    btnFinishPrintShop = fnTabButton(buttons, QStringLiteral("btnFinishPrintShop"), QStringLiteral("IMG_PRINT_SHOP"));
    btnFinishPrintCust = fnTabButton(buttons, QStringLiteral("btnFinishPrintCust"), QStringLiteral("IMG_PRINT_CUST"));
    layout->addWidget(btnFinishCancel);
    // The stretch keeps the cancel button at the left edge and pushes both reprint buttons to the
    // right.
    layout->addStretch(1);
    layout->addWidget(btnFinishPrintShop);
    layout->addWidget(btnFinishPrintCust);
    connect(btnFinishCancel, &TImage::Click, this, &TfrmOnFinish::btnFinishCancelClick);
    connect(btnFinishPrintShop, &TImage::Click, this, &TfrmOnFinish::btnFinishPrintShopClick);
    connect(btnFinishPrintCust, &TImage::Click, this, &TfrmOnFinish::btnFinishPrintCustClick);
    return buttons;
}

TImage* TfrmOnFinish::fnButton(const QString& AName) const
{
    // Searches every descendant by object name and returns null when none matches.
    return findChild<TImage*>(AName);
}

void TfrmOnFinish::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    pnlLeft->setGeometry(0, 0, cLeftWidth, height());
    pnlRight->setGeometry(cLeftWidth, 0, width() - cLeftWidth, height());
    pnlOrderRight->setGeometry(pnlRight->rect());
    // The picture and its text centred as a pair.
    const int top =
        static_cast<int>(std::lround((pnlRight->height() - imgNoOrder->height() - lblNoOrder->height()) / 2.0));
    imgNoOrder->move((pnlRight->width() - imgNoOrder->width()) / 2, top);
    lblNoOrder->move((pnlRight->width() - lblNoOrder->width()) / 2, top + imgNoOrder->height());
}

void TfrmOnFinish::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!fnOrderList()->isVisible())
        fnOrderList()->show();
}

bool TfrmOnFinish::fnOrdersChanged() const
{
    return fnOrderList()->fnStoreChanged();
}

void TfrmOnFinish::RefreshOrder()
{
    // The list is rebuilt first so that the counts and the page labels read the fresh list.
    fnOrderList()->RefreshOrderFinish();
    ShowFinishCounts(fnOrderList()->FinishCount(), fnOrderList()->CancelCount());
    // The pane is shown only while the finished view has orders, which uncovers the no-order
    // picture when it has none.
    pnlOrderRight->setVisible(fnOrderList()->FinishOrderCount() > 0);
    pnlLeft->prShowPage();
}

void TfrmOnFinish::ShowFinishCounts(int32_t AFinish, int32_t ACancel)
{
    // The hidden labels are always rewritten, even when no visible count label has been set.
    lblFinishCount->setText(QStringLiteral("완료 %1 건").arg(AFinish));
    lblCancelCount->setText(QStringLiteral("취소 %1 건").arg(ACancel));
    // FCountLabel is a QPointer, so it reads null once the main window's label is destroyed and
    // the update stops here.
    if (!FCountLabel)
        return;
    FCountLabel->setTextFormat(Qt::RichText);
    // The visible label shows the sum; 3 finished and 2 cancelled show 5.
    FCountLabel->setText(fnDisplayHtml(fnTabCountHtml(AFinish + ACancel, QStringLiteral("완료"))));
}

void TfrmOnFinish::SetCountLabel(QLabel* ALabel)
{
    FCountLabel = ALabel;
    // Fills the newly set label at once instead of waiting for the next refresh.
    ShowFinishCounts(fnOrderList()->FinishCount(), fnOrderList()->CancelCount());
}

QString TfrmOnFinish::fnFinishCountText() const
{
    return lblFinishCount->text();
}

QString TfrmOnFinish::fnCancelCountText() const
{
    return lblCancelCount->text();
}

void TfrmOnFinish::ClearOrderDetail()
{
    pnlOrderRight->ClearOrderDetail();
    // The cancel button stays hidden until ShowOrderDetail decides whether the order may be
    // cancelled.
    btnFinishCancel->hide();
    pnlOrderRight->setVisible(fnOrderList()->FinishOrderCount() > 0);
}

void TfrmOnFinish::ShowOrderDetail(const TOrder& AOrder, bool bRequest)
{
    if (!FOrder)
        return;
    // CopyFull fills the tab's own TOrder, and the buttons read that copy rather than the list's
    // order.
    FOrder->CopyFull(AOrder);
    {
        TUpdateLock lock(this);
        ClearOrderDetail();
        // Without a clock service the detail is built with a null QDateTime.
        pnlOrderRight->prFill(fnOrderDetailView(*FOrder, FServices.Now ? FServices.Now() : QDateTime(),
                                                fnFinishDetailOptions()));
        // Cancel is offered only when the status is not "90", the order is not owner delivery and
        // it is not a test order; "90" is the status the cancel process writes after success.
        const bool cancellable = FOrder->OrdProgStatCd() != QLatin1String("90") && !FOrder->OwnerDelvYN() &&
                                 !FOrder->FTestOrderYN;
        btnFinishCancel->setVisible(cancellable);
        btnFinishCancel->setEnabled(cancellable);
    }
    // The detail request runs after the lock ends and names this tab's handle, so the reply comes
    // back to this receiver.
    if (bRequest && FServices.Orders.RequestOrderDetail)
        FServices.Orders.RequestOrderDetail(fnHandle(), FOrder->FPatstoNo, FOrder->FOrdNo);
}

bool TfrmOnFinish::fnOrderShown() const
{
    // An order with an empty number counts as none, so each button does nothing until a real order
    // is shown.
    return FOrder && !FOrder->FOrdNo.isEmpty();
}

void TfrmOnFinish::btnFinishPrintCustClick()
{
    prPrintReceipt(cReceiptCustomer, QStringLiteral("uOnFinish.btnFinishPrintCustClick"),
                   QStringLiteral("고객용 영수증을 재출력 합니다."));
}

void TfrmOnFinish::btnFinishPrintShopClick()
{
    prPrintReceipt(cReceiptShop, QStringLiteral("uOnFinish.btnFinishPrintShopClick"),
                   QStringLiteral("가게용 영수증을 재출력 합니다."));
}

void TfrmOnFinish::prPrintReceipt(int32_t AKind, const QString& ATag, const QString& AText)
{
    if (!fnOrderShown())
        return;
    // The log line is written even when no print service is set.
    prWriteLog(llNone, QStringLiteral("%1 | %2 (주문번호 : %3, 주문ID : %4)").arg(ATag, AText, FOrder->FOrdNo, FOrder->FOrdId));
    if (FServices.PrintOutReceipt)
        FServices.PrintOutReceipt(AKind, FOrder->FPatstoNo, FOrder->FOrdNo);
}

void TfrmOnFinish::btnFinishCancelClick()
{
    if (!fnOrderShown() || !FServices.ShowOKCancelPopUp)
        return;
    // The order id goes in the title; a refusal or a missing popup ends the click with no cancel.
    if (!FServices.ShowOKCancelPopUp(window(), QStringLiteral("[%1] 주문은 이미 완료된 주문입니다.").arg(FOrder->FOrdId),
                                     QStringLiteral("주문취소를 진행하겠습니까?")))
        return;
    FinishCancelProcess();
}

void TfrmOnFinish::FinishCancelProcess()
{
    if (!fnOrderShown())
        return;
    // The cancel works on a local copy, so FOrder keeps the old status until the store and a
    // refresh change it.
    TOrder order;
    order.CopyFull(*FOrder);
    // Without the service clock the local clock is used.
    const QDateTime now = FServices.Now ? FServices.Now() : QDateTime::currentDateTime();
    // Exactly one day after the order time and later is refused: an order at 09:30 can be
    // cancelled until 09:29:59 the next day.
    if (now >= order.OrderTime().addDays(1)) {
        if (FServices.ShowMessagePopUp)
            FServices.ShowMessagePopUp(window(), QStringLiteral("결제 완료 후 24시간이 지난 완료 주문은 취소할 수 없습니다."),
                                       QStringLiteral("고객센터로 문의하여 주시기 바랍니다."), true);
        return;
    }
    // nullopt, from a missing dialog or a dismissed one, ends the process without a request.
    const std::optional<TOrderCancelChoice> choice =
        FServices.ChooseCancelReason ? FServices.ChooseCancelReason(window(), order) : std::nullopt;
    if (!choice || !FServices.OrderCancel)
        return;
    const TApiResult result = FServices.OrderCancel(order.FPatstoNo, order.FOrdDt, order.FOrdNo, choice->ReasonMsg,
                                                    choice->ReasonCd, order.FOrdTpCd);
    // "0000" and "9983" both count as success below; "9983" also posts a message to the main
    // window at the end.
    const bool alreadyCalled = result.FCode == QLatin1String("9983");
    if (result.FCode != QLatin1String("0000") && !alreadyCalled) {
        prWriteLog(llFailure, QStringLiteral("%1 | %2 (%3)").arg(cCancelTag, QStringLiteral("주문취소 처리를 실패했습니다."), order.FOrdNo));
        QString message = result.FMessage;
        // Both the lowercase and the uppercase break tags become newlines; other markup stays as
        // sent.
        message.replace(QStringLiteral("<br>"), QStringLiteral("\n")).replace(QStringLiteral("<BR>"), QStringLiteral("\n"));
        if (FServices.ShowMessagePopUp)
            FServices.ShowMessagePopUp(window(), QStringLiteral("주문취소 처리가 되지 않았습니다."),
                                       QStringLiteral("\n") + message, false);
        return;
    }
    prWriteLog(llSuccess, QStringLiteral("%1 | %2 (%3)").arg(cCancelTag, QStringLiteral("주문취소 처리를 성공했습니다."), order.FOrdNo));
    // Marks the copy with the status that hides the cancel button, then hands it to the store.
    order.SetOrdProgStatCd(QStringLiteral("90"));
    TOrderStore* store = FServices.Orders.Store ? FServices.Orders.Store() : nullptr;
    // The tab refreshes only when the store accepts the new state.
    if (store && store->SetOrderState(order))
        RefreshOrder();
    if (alreadyCalled)
        fnPostToMainWindow(WM_DELIVERYCALLERROR,
                           fnMakePayload(QStringLiteral("%1/%2").arg(result.FMessage,
                                                                     QStringLiteral("배달대행 취소를 대행사에 직접 해주세요."))));
}

bool TfrmOnFinish::event(QEvent* event)
{
    // The custom message type is handled here and reported as consumed; everything else goes to
    // QWidget.
    if (static_cast<int>(event->type()) == WM_VIEWORDERDETAILS) {
        WmViewOrderDetails(*static_cast<TMessageEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

void TfrmOnFinish::WmViewOrderDetails(TMessageEvent& AMessage)
{
    const QString* ordNo = AMessage.fnPayload<QString>();
    // A message without a string payload is still logged and handled with an empty order number.
    const QString number = ordNo ? *ordNo : QString();
    prWriteLog(llComplete, QStringLiteral("%1 | %2 (%3)")
                               .arg(QStringLiteral("uOnFinish.WmViewOrderDetails"),
                                    QStringLiteral("주문 상세 정보 조회 알림이 성공적으로 수신되었습니다."), number));
    PutOrderInCard(number);
}

void TfrmOnFinish::PutOrderInCard(const QString& AOrdNo)
{
    TOrderStore* store = FServices.Orders.Store ? FServices.Orders.Store() : nullptr;
    if (!store)
        return;
    // Nothing happens when the store is missing or has no order with this number.
    std::unique_ptr<TOrder> copy = store->GetOrder(AOrdNo);
    if (copy)
        fnOrderList()->SetOrderInPanel(copy);
}
