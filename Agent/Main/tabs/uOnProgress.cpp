/*
 * Builds and runs the in-progress order tab. A fixed-width left column holds the filter and the
 * paged order list. A right panel holds the empty-list picture and the detail pane with its button
 * pages. When the list selects an order, ShowOrderDetail copies it into the single working order
 * that the TOnProgressActions object holds by reference, then fills the buttons and the pane from
 * that copy. Clicks are routed by button name to the actions, which call back through the view
 * interface to refresh the list or redraw the time buttons. Two single-shot timers and the
 * order-detail message delay refreshes until the event loop runs.
 */
#include "uOnProgress.h"

#include <vector>

#include <QHBoxLayout>
#include <QLabel>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uWindowLayout.h"
#include "Agent/Main/tabs/uActionButtons.h"
#include "Agent/Main/tabs/uOnProgressButtons.h"
#include "Agent/Main/tabs/uOnProgressRules.h"
#include "Agent/Main/tabs/uOrderDetailPane.h"
#include "Agent/Main/tabs/uOrderPanelState.h"
#include "Agent/Main/tabs/uOrderTabColumn.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderStore.h"
#include "Agent/Server/uServiceReply.h"

namespace {

// Pixel width of the left column; resizeEvent gives the right panel whatever width is left.
constexpr int cLeftWidth = 262;

} // namespace

TfrmOnProgress::TfrmOnProgress(QWidget* AOwner, TOrderTabServices AServices)
    : QWidget(AOwner)
    , FServices(std::move(AServices))
{
    prInitFormImages();
    prSetFormStyle(this);
    setObjectName(QStringLiteral("frmOnProgress"));
    resize(940, 951);
    // Each timer is single-shot with a 1 ms interval. Calling start() again before it fires only
    // restarts it, so several requests in one pass of the event loop end in one refresh.
    for (QTimer* timer : {&tmRefreshCookDeliveryTime, &tmRefrehsBizStatus}) {
        timer->setSingleShot(true);
        timer->setInterval(1);
    }
    connect(&tmRefreshCookDeliveryTime, &QTimer::timeout, this, &TfrmOnProgress::RefreshCookAndDeliveryTime);
    connect(&tmRefrehsBizStatus, &QTimer::timeout, this, &TfrmOnProgress::RefreshBizStatus);
    // The object names are those of the page buttons and page labels that the column creates for
    // this tab.
    pnlLeft = new TOrderTabColumn(this, FServices,
                                  {QStringLiteral("btnProgPageUp"), QStringLiteral("btnProgPageDown"),
                                   QStringLiteral("lblPage"), QStringLiteral("lblTotalPage")});
    FFrmOrderList = pnlLeft->fnOrderList();
    connect(pnlLeft, &TOrderTabColumn::FilterChanged, this, &TfrmOnProgress::RefreshOrder);
    // This must run before ClearOrderDetail and prConnectActions, because both use pnlOrderRight
    // and pgButtons.
    prBuildRight();
    ClearOrderDetail();
    // FCountLabel is still null here, so this returns at once; the counts first appear in
    // SetCountLabel.
    UpdateOrderCounts(0, 0, 0);
    FFrmOrderList->SetViewType(vtProgress);
    // The list can call this before FOrder exists; ShowOrderDetail guards against that.
    FFrmOrderList->SetOnShowDetailProc(
        [this](const TOrder& AOrder, bool bRequest) { ShowOrderDetail(AOrder, bRequest); });
    // FOrder must exist before FActions, which keeps a reference to *FOrder for its whole life.
    FOrder = std::make_unique<TOrder>();
    FActions = std::make_unique<TOnProgressActions>(*this, *FOrder, fnStandardOnProgressLinks(this, FServices.Store));
    prConnectActions();
}

// Wires each button to an action by object name. Several names can share one action, for example
// the four accept buttons. The actions object must already exist because each lambda calls through
// FActions.
void TfrmOnProgress::prConnectActions()
{
    using TAction = void (TOnProgressActions::*)();
    const std::pair<TAction, std::vector<const char*>> actions[] = {
        {&TOnProgressActions::AcceptProcess, {"btnAccept", "btnAcceptPack", "btnAcceptReserve", "btnAcceptShop"}},
        {&TOnProgressActions::AcceptOrderProcess, {"btnAcceptDelivery"}},
        {&TOnProgressActions::AcceptOwnerDeliveryProcess, {"btnOdAccept"}},
        {&TOnProgressActions::CancelOrderProcess,
         {"btnOrderCancel", "btnOrderCancelAfter", "btnOdOrderCancel", "btnOdOrderCancelAfter"}},
        {&TOnProgressActions::btnPrintCustClick, {"btnPrintCust", "btnOdPrintCust"}},
        {&TOnProgressActions::btnPrintShopClick, {"btnPrintShop", "btnOdPrintShop"}},
        {&TOnProgressActions::btnCookDelvTimeLineClick, {"btnCookDelvTimeLine"}},
        {&TOnProgressActions::btnCookTimeLineClick, {"btnCookTimeLine"}},
        {&TOnProgressActions::btnOdCookTimeLineClick, {"btnOdCookTimeLine"}},
        {&TOnProgressActions::btnAutoSwitchTimeClick, {"btnAutoSwitchTime"}},
        {&TOnProgressActions::DeliveryProcess, {"btnDelivery"}},
        {&TOnProgressActions::DeliveryCallCancelProcess, {"btnDeliveryCallCancel", "btnDeliveryCallRobotCancel"}},
        {&TOnProgressActions::FinishOrderProcess, {"btnFinish", "btnPickUp", "btnShopFinish"}},
        {&TOnProgressActions::FinishCook, {"btnCookFin"}},
        {&TOnProgressActions::OwnerDeliveryFinishCook, {"btnOdCookFin"}},
        {&TOnProgressActions::CookStartProcess, {"btnCookStart"}},
        {&TOnProgressActions::AddCookTimeProcess, {"btnOdAddCookTime"}},
    };
    // A name that fnButton does not find is skipped, so a table entry without a button on the page
    // costs nothing. The action pointer is copied into each lambda, because a structured binding
    // cannot be captured directly.
    for (const auto& [action, buttons] : actions)
        for (const char* name : buttons)
            if (TImage* button = pgButtons->fnButton(QString::fromLatin1(name)))
                connect(button, &TImage::Click, this, [this, action = action] { (FActions.get()->*action)(); });
}

void TfrmOnProgress::prSetLabel(const QString& AName, const QString& AText)
{
    // Does nothing when the named control is missing or is not a QLabel.
    if (auto* label = qobject_cast<QLabel*>(pgButtons->fnControl(AName)))
        label->setText(AText);
}

void TfrmOnProgress::prDisableCookFin()
{
    // Besides disabling the button, this sets the picture it shows while disabled.
    TImage* button = pgButtons->fnButton(QStringLiteral("btnCookFin"));
    button->setEnabled(false);
    button->setResDisableName(QStringLiteral("IMG_ORDER_COOKING_COMPLETION_DISABLE"));
}

void TfrmOnProgress::prShowTimeLine(TTimeLine ATimeLine, int32_t ATag, int32_t AMinutes, const QString& ADetail)
{
    struct TTimeLineNames
    {
        const char* Button;
        const char* Kind;
        const char* Minutes;
    };
    // Rows are picked by the value of ATimeLine, so their order must follow the enumerators of
    // TTimeLine. Each row gives the button, the picture kind and the minutes label of one time
    // line.
    static const TTimeLineNames names[] = {{"btnCookDelvTimeLine", "COOK_DELV", "Lb_CookDelvTime"},
                                           {"btnCookTimeLine", "COOK", "Lb_CookTime"},
                                           {"btnOdCookTimeLine", "OD_COOK", "Lb_OdCookTime"}};
    const TTimeLineNames& timeLine = names[ATimeLine];
    TImage* button = pgButtons->fnButton(QString::fromLatin1(timeLine.Button));
    // The tag is stored on the button and also picks its picture. The actions pass 0 for the
    // normal intensity and 1 for any other.
    button->setProperty("tag", ATag);
    button->setResName(fnTimeLinePicture(timeLine.Kind, ATag, true));
    prSetLabel(QString::fromLatin1(timeLine.Minutes), QString::number(AMinutes));
    // Only the cook-and-delivery line has a detail label, which shows the split between the two
    // times.
    if (ATimeLine == tlCookDelv)
        prSetLabel(QStringLiteral("Lb_CookDelvTime_Detail"), ADetail);
}

QString TfrmOnProgress::fnAutoSwitchTimeText() const
{
    auto* label = qobject_cast<QLabel*>(pgButtons->fnControl(QStringLiteral("Lb_AutoSwitchTime")));
    // Returns an empty string when the label is missing, which makes the caller's toInt fail and
    // fall back to its default.
    return label ? label->text() : QString();
}

void TfrmOnProgress::prShowAutoSwitchTime(int32_t AMinutes)
{
    prSetLabel(QStringLiteral("Lb_AutoSwitchTime"), QString::number(AMinutes));
}

TfrmOnProgress::~TfrmOnProgress() = default;

TfrmOrderList* TfrmOnProgress::fnOrderList() const
{
    return FFrmOrderList;
}

TImage* TfrmOnProgress::fnFilter(int AIndex) const
{
    return pnlLeft->fnFilter(AIndex);
}

void TfrmOnProgress::prBuildRight()
{
    Panel6 = new QWidget(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setAutoFillBackground(true);
    QPalette palette = Panel6->palette();
    palette.setColor(QPalette::Window, Qt::white);
    Panel6->setPalette(palette);
    Image1 = new QLabel(Panel6);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/images/IMG_NO_ORDER")));
    Image1->adjustSize();
    Label17 = new QLabel(QStringLiteral("주문내역이 없습니다."), Panel6);
    Label17->setObjectName(QStringLiteral("Label17"));
    QFont font(fnBuiltInFontName(QStringLiteral("Noto Sans KR Medium")));
    font.setPixelSize(20);
    Label17->setFont(font);
    Label17->adjustSize();
    pnlOrderRight = new TOrderDetailPane(Panel6, TOrderDetailOptions());
    pgButtons = new TOnProgressButtons(pnlOrderRight);
    pnlOrderRight->prSetButtonArea(pgButtons);
}

void TfrmOnProgress::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Left column at x 0, right panel from x 262 to the right edge, and the detail pane filling
    // the right panel.
    pnlLeft->setGeometry(0, 0, cLeftWidth, height());
    Panel6->setGeometry(cLeftWidth, 0, width() - cLeftWidth, height());
    pnlOrderRight->setGeometry(Panel6->rect());
    // The picture and its text centred as a pair.
    const int top = static_cast<int>(std::lround((Panel6->height() - Image1->height() - Label17->height()) / 2.0));
    // Example: a panel 951 high with a picture 200 high and text 30 high gives top = lround(360.5)
    // = 361. The picture sits at 361 and the text at 561.
    Image1->move((Panel6->width() - Image1->width()) / 2, top);
    Label17->move((Panel6->width() - Label17->width()) / 2, top + Image1->height());
}

void TfrmOnProgress::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Makes sure the list shows when the tab is shown, even if something hid it meanwhile.
    if (!FFrmOrderList->isVisible())
        FFrmOrderList->show();
}

void TfrmOnProgress::imgDeliveryClick(TImage* ASender)
{
    pnlLeft->imgDeliveryClick(ASender);
}

bool TfrmOnProgress::fnOrdersChanged() const
{
    return FFrmOrderList->fnStoreChanged();
}

void TfrmOnProgress::RefreshOrder()
{
    FFrmOrderList->RefreshOrder();
    UpdateOrderCounts(FFrmOrderList->ReceptWaitCount(), FFrmOrderList->ProgressCount(),
                      FFrmOrderList->ReservationCount());
    // The detail pane is visible only while the list has at least one order; otherwise the
    // empty-list picture behind it shows.
    pnlOrderRight->setVisible(FFrmOrderList->OrderCount() > 0);
    prShowPage();
}

void TfrmOnProgress::prShowPage()
{
    pnlLeft->prShowPage();
}

QString TfrmOnProgress::fnPageText() const
{
    return pnlLeft->fnPageText();
}

void TfrmOnProgress::UpdateOrderCounts(int32_t AReceptWait, int32_t AProgress, int32_t AReservation)
{
    // FCountLabel is a QPointer, so it also reads as null after the tab label has been destroyed.
    if (!FCountLabel)
        return;
    FCountLabel->setTextFormat(Qt::RichText);
    FCountLabel->setText(fnDisplayHtml(fnOrderCountsHtml(AReceptWait, AProgress, AReservation)));
}

void TfrmOnProgress::SetCountLabel(QLabel* ALabel)
{
    FCountLabel = ALabel;
    // Fills the newly handed-in label with the list's current counts straight away.
    UpdateOrderCounts(FFrmOrderList->ReceptWaitCount(), FFrmOrderList->ProgressCount(),
                      FFrmOrderList->ReservationCount());
}

void TfrmOnProgress::SetIsTabInFrontFunc(std::function<bool()> AValue)
{
    FFrmOrderList->SetIsTabInFrontFunc(std::move(AValue));
}

void TfrmOnProgress::SetOnUnrecognizedOrderProc(TBooleanParameterProc AValue)
{
    FFrmOrderList->SetOnUnrecognizedOrderProc(std::move(AValue));
}

void TfrmOnProgress::ShowUnrecognizedOrder()
{
    FFrmOrderList->ShowUnrecognizedOrder();
}

void TfrmOnProgress::SetFocusOrder(const QString& AOrdNo)
{
    FFrmOrderList->SetSelectOrder(AOrdNo);
    prShowPage();
}

void TfrmOnProgress::ClearOrderDetail()
{
    pnlOrderRight->ClearOrderDetail();
    // Hides every button page; ShowOrderDetail then applies the set for the order's state.
    pgButtons->prHidePages();
    pnlOrderRight->hide();
    // Hiding and then showing only when orders exist leaves the pane hidden on an empty list.
    if (FFrmOrderList->OrderCount() > 0)
        pnlOrderRight->show();
    prDrawPrepareTimes();
}

void TfrmOnProgress::prDrawPrepareTimes()
{
    // The preparation-time buttons are drawn from the stored times, not from the selected order.
    const TPrepareTimes times = fnStorePrepareTimes();
    pgButtons->prDrawPrepareTimes(fnPrepareTimeButtons(times.FCookDeliveryTime, times.FCookTime, times.FAutoSwitchTime));
}

void TfrmOnProgress::RefreshCookAndDeliveryTime()
{
    // Without the global settings list, the buttons are left as drawn. The hook is still called,
    // so open dialogs hear of the change anyway.
    if (gGlobalList) {
        TUpdateLock lock(this);
        prDrawPrepareTimes();
    }
    if (FCookDeliveryTimeHook)
        FCookDeliveryTimeHook();
}

void TfrmOnProgress::RefreshBizStatus()
{
    if (FBizStatusHook)
        FBizStatusHook();
}

void TfrmOnProgress::ShowOrderDetail(const TOrder& AOrder, bool bRequest)
{
    // Null only while the constructor is still running, before FOrder is created.
    if (!FOrder)
        return;
    // Copies into the working order, so the actions act on this copy and not on the list's order.
    FOrder->CopyFull(AOrder);
    {
        TUpdateLock lock(this);
        ClearOrderDetail();
        // Buttons are chosen from the order together with the current number of callable delivery
        // agents.
        pgButtons->prApply(SetActionButtons(fnActionButtonsInput(*FOrder, fnCallableAgentCount())));
        pnlOrderRight->prFill(fnOrderDetailView(*FOrder, fnGetCurrentDateTime(), TOrderDetailOptions()));
    }
    // The handle routes the service's reply back here as a WM_VIEWORDERDETAILS message.
    if (bRequest && FServices.RequestOrderDetail)
        FServices.RequestOrderDetail(fnHandle(), FOrder->FPatstoNo, FOrder->FOrdNo);
}

bool TfrmOnProgress::event(QEvent* event)
{
    // The custom message is handled here and returns true, so QWidget::event never sees it.
    if (static_cast<int>(event->type()) == WM_VIEWORDERDETAILS) {
        WmViewOrderDetails(*static_cast<TMessageEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

void TfrmOnProgress::WmViewOrderDetails(TMessageEvent& AMessage)
{
    const QString* ordNo = AMessage.fnPayload<QString>();
    // A message without a payload gives an empty order number; it is still logged and passed on.
    const QString number = ordNo ? *ordNo : QString();
    prWriteLog(llComplete, QStringLiteral("%1 | %2 (%3)")
                               .arg(QStringLiteral("uOnProgress.WmViewOrderDetails"),
                                    QStringLiteral("주문 상세 정보 조회 알림이 성공적으로 수신되었습니다."), number));
    RefreshOrderInPanel(number);
}

void TfrmOnProgress::RefreshOrderInPanel(const QString& AOrdNo)
{
    // Asks for the store on each call, because the service can hand back no store.
    TOrderStore* store = FServices.Store ? FServices.Store() : nullptr;
    if (!store)
        return;
    std::unique_ptr<TOrder> copy = store->GetOrder(AOrdNo);
    // Only a store copy that was found is handed to the list to replace its card; otherwise
    // nothing changes.
    if (copy)
        FFrmOrderList->SetOrderInPanel(copy);
}
