#include "uOnProgress.h"

#include <vector>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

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
#include "Agent/Main/ui/uFormHelper.h"
#include "Agent/Main/ui/uQXImage.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderStore.h"
#include "Agent/Server/uServiceReply.h"

namespace {

constexpr int cLeftWidth = 262;
constexpr int cFilterHeight = 52;
constexpr int cPagerHeight = 64;
const std::array<TOrderType, 3> cFilterTypes{otDelv, otPack, otShop};

QLabel* fnLabel(QWidget* AParent, const QString& AName, const QString& AText, int APixelSize)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(AName);
    label->setTextFormat(Qt::PlainText);
    QFont font(fnBuiltInFontName(QStringLiteral("Noto Sans KR Medium")));
    font.setPixelSize(APixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

TImage* fnImage(QWidget* AParent, const QString& AName, const QString& APicture)
{
    auto* image = new TImage(AParent);
    image->setObjectName(AName);
    image->setResName(APicture);
    image->setCursor(Qt::PointingHandCursor);
    return image;
}

} // namespace

TfrmOnProgress::TfrmOnProgress(QWidget* AOwner, TOrderTabServices AServices)
    : QWidget(AOwner)
    , FServices(std::move(AServices))
{
    prInitFormImages();
    prSetFormStyle(this);
    setObjectName(QStringLiteral("frmOnProgress"));
    resize(940, 951);
    for (QTimer* timer : {&tmRefreshCookDeliveryTime, &tmRefrehsBizStatus}) {
        timer->setSingleShot(true);
        timer->setInterval(1);
    }
    connect(&tmRefreshCookDeliveryTime, &QTimer::timeout, this, &TfrmOnProgress::RefreshCookAndDeliveryTime);
    connect(&tmRefrehsBizStatus, &QTimer::timeout, this, &TfrmOnProgress::RefreshBizStatus);
    prBuildLeft();
    prBuildRight();
    ClearOrderDetail();
    UpdateOrderCounts(0, 0, 0);
    FFrmOrderList->SetViewType(vtProgress);
    FFrmOrderList->SetOnShowDetailProc(
        [this](const TOrder& AOrder, bool bRequest) { ShowOrderDetail(AOrder, bRequest); });
    FOrder = std::make_unique<TOrder>();
    FActions = std::make_unique<TOnProgressActions>(*this, *FOrder, fnStandardOnProgressLinks(this, FServices.Store));
    prConnectActions();
}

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
    for (const auto& [action, buttons] : actions)
        for (const char* name : buttons)
            if (TImage* button = pgButtons->fnButton(QString::fromLatin1(name)))
                connect(button, &TImage::Click, this, [this, action = action] { (FActions.get()->*action)(); });
}

void TfrmOnProgress::prSetLabel(const QString& AName, const QString& AText)
{
    if (auto* label = qobject_cast<QLabel*>(pgButtons->fnControl(AName)))
        label->setText(AText);
}

void TfrmOnProgress::prDisableCookFin()
{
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
    static const TTimeLineNames names[] = {{"btnCookDelvTimeLine", "COOK_DELV", "Lb_CookDelvTime"},
                                           {"btnCookTimeLine", "COOK", "Lb_CookTime"},
                                           {"btnOdCookTimeLine", "OD_COOK", "Lb_OdCookTime"}};
    const TTimeLineNames& timeLine = names[ATimeLine];
    TImage* button = pgButtons->fnButton(QString::fromLatin1(timeLine.Button));
    button->setProperty("tag", ATag);
    button->setResName(fnTimeLinePicture(timeLine.Kind, ATag, true));
    prSetLabel(QString::fromLatin1(timeLine.Minutes), QString::number(AMinutes));
    if (ATimeLine == tlCookDelv)
        prSetLabel(QStringLiteral("Lb_CookDelvTime_Detail"), ADetail);
}

QString TfrmOnProgress::fnAutoSwitchTimeText() const
{
    auto* label = qobject_cast<QLabel*>(pgButtons->fnControl(QStringLiteral("Lb_AutoSwitchTime")));
    return label ? label->text() : QString();
}

void TfrmOnProgress::prShowAutoSwitchTime(int32_t AMinutes)
{
    prSetLabel(QStringLiteral("Lb_AutoSwitchTime"), QString::number(AMinutes));
}

TfrmOnProgress::~TfrmOnProgress() = default;

void TfrmOnProgress::prBuildLeft()
{
    pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setAutoFillBackground(true);
    QPalette palette = pnlLeft->palette();
    palette.setColor(QPalette::Window, fnCardColor(ccRest));
    pnlLeft->setPalette(palette);
    auto* layout = new QVBoxLayout(pnlLeft);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* filters = new QWidget(pnlLeft);
    filters->setFixedHeight(cFilterHeight);
    auto* filterLayout = new QHBoxLayout(filters);
    filterLayout->setContentsMargins(14, 0, 14, 0);
    const std::array<std::pair<const char*, const char*>, 3> names{
        {{"imgDelivery", "lblDelivery"}, {"imgPack", "lblPack"}, {"imgShop", "lblShop"}}};
    const std::array<QString, 3> captions{QStringLiteral("배달"), QStringLiteral("포장"), QStringLiteral("매장")};
    for (size_t index = 0; index < names.size(); ++index) {
        TImage* image = fnImage(filters, QString::fromLatin1(names[index].first), QStringLiteral("IMG_CHECKBOX_ON"));
        image->setProperty("tag", 1);
        connect(image, &TImage::Click, this, [this, image] { imgDeliveryClick(image); });
        QLabel* label = fnLabel(filters, QString::fromLatin1(names[index].second), captions[index], 16);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        filterLayout->addWidget(image);
        filterLayout->addWidget(label);
        filterLayout->addSpacing(12);
        FFilters[index] = image;
        FFilterLabels[index] = label;
    }
    filterLayout->addStretch(1);
    layout->addWidget(filters);

    FFrmOrderList = new TfrmOrderList(pnlLeft, FServices);
    layout->addWidget(FFrmOrderList, 1);

    auto* pager = new QWidget(pnlLeft);
    pager->setFixedHeight(cPagerHeight);
    auto* pagerLayout = new QHBoxLayout(pager);
    pagerLayout->setContentsMargins(14, 0, 14, 0);
    lblPage = fnLabel(pager, QStringLiteral("lblPage"), QStringLiteral("1"), 18);
    lblTotalPage = fnLabel(pager, QStringLiteral("lblTotalPage"), QStringLiteral("/ 1"), 18);
    btnProgPageUp = fnImage(pager, QStringLiteral("btnProgPageUp"), QStringLiteral("IMG_PAGE_UP_OFF"));
    btnProgPageUp->setResDownName(QStringLiteral("IMG_PAGE_UP_ON"));
    btnProgPageDown = fnImage(pager, QStringLiteral("btnProgPageDown"), QStringLiteral("IMG_PAGE_DOWN_OFF"));
    btnProgPageDown->setResDownName(QStringLiteral("IMG_PAGE_DOWN_ON"));
    connect(btnProgPageUp, &TImage::Click, this, [this] {
        FFrmOrderList->PageUp();
        prShowPage();
    });
    connect(btnProgPageDown, &TImage::Click, this, [this] {
        FFrmOrderList->PageDown();
        prShowPage();
    });
    pagerLayout->addWidget(lblPage);
    pagerLayout->addWidget(lblTotalPage);
    pagerLayout->addStretch(1);
    pagerLayout->addWidget(btnProgPageUp);
    pagerLayout->addWidget(btnProgPageDown);
    layout->addWidget(pager);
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
    pnlLeft->setGeometry(0, 0, cLeftWidth, height());
    Panel6->setGeometry(cLeftWidth, 0, width() - cLeftWidth, height());
    pnlOrderRight->setGeometry(Panel6->rect());
    // The picture and its text centred as a pair.
    const int top = static_cast<int>(std::lround((Panel6->height() - Image1->height() - Label17->height()) / 2.0));
    Image1->move((Panel6->width() - Image1->width()) / 2, top);
    Label17->move((Panel6->width() - Label17->width()) / 2, top + Image1->height());
}

void TfrmOnProgress::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!FFrmOrderList->isVisible())
        FFrmOrderList->show();
}

bool TfrmOnProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (size_t index = 0; index < FFilterLabels.size(); ++index) {
            if (watched == FFilterLabels[index]) {
                imgDeliveryClick(FFilters[index]);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmOnProgress::imgDeliveryClick(TImage* ASender)
{
    const bool on = ASender->property("tag").toInt() == 1;
    ASender->setProperty("tag", on ? 0 : 1);
    ASender->setResName(on ? QStringLiteral("IMG_CHECKBOX_OFF") : QStringLiteral("IMG_CHECKBOX_ON"));
    for (size_t index = 0; index < FFilters.size(); ++index)
        FOrderTypes[index] = FFilters[index]->property("tag").toInt() == 1 ? cFilterTypes[index] : otNone;
    FFrmOrderList->SetOrderType1(FOrderTypes[0]);
    FFrmOrderList->SetOrderType2(FOrderTypes[1]);
    FFrmOrderList->SetOrderType3(FOrderTypes[2]);
    RefreshOrder();
}

void TfrmOnProgress::RefreshOrder()
{
    FFrmOrderList->RefreshOrder();
    UpdateOrderCounts(FFrmOrderList->ReceptWaitCount(), FFrmOrderList->ProgressCount(),
                      FFrmOrderList->ReservationCount());
    pnlOrderRight->setVisible(FFrmOrderList->OrderCount() > 0);
    prShowPage();
}

void TfrmOnProgress::prShowPage()
{
    lblTotalPage->setText(QStringLiteral("/ %1").arg(FFrmOrderList->TotalPage()));
    lblPage->setText(QString::number(FFrmOrderList->Page()));
}

QString TfrmOnProgress::fnPageText() const
{
    return lblPage->text() + QLatin1Char(' ') + lblTotalPage->text();
}

void TfrmOnProgress::UpdateOrderCounts(int32_t AReceptWait, int32_t AProgress, int32_t AReservation)
{
    if (!FCountLabel)
        return;
    FCountLabel->setTextFormat(Qt::RichText);
    FCountLabel->setText(fnOrderCountsHtml(AReceptWait, AProgress, AReservation));
}

void TfrmOnProgress::SetCountLabel(QLabel* ALabel)
{
    FCountLabel = ALabel;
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
    pgButtons->prHidePages();
    pnlOrderRight->hide();
    if (FFrmOrderList->OrderCount() > 0)
        pnlOrderRight->show();
    prDrawPrepareTimes();
}

void TfrmOnProgress::prDrawPrepareTimes()
{
    const TPrepareTimes times = fnStorePrepareTimes();
    pgButtons->prDrawPrepareTimes(fnPrepareTimeButtons(times.FCookDeliveryTime, times.FCookTime, times.FAutoSwitchTime));
}

void TfrmOnProgress::RefreshCookAndDeliveryTime()
{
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
    if (!FOrder)
        return;
    FOrder->CopyFull(AOrder);
    {
        TUpdateLock lock(this);
        ClearOrderDetail();
        pgButtons->prApply(SetActionButtons(fnActionButtonsInput(*FOrder, fnCallableAgentCount())));
        pnlOrderRight->prFill(fnOrderDetailView(*FOrder, fnGetCurrentDateTime(), TOrderDetailOptions()));
    }
    if (bRequest && FServices.RequestOrderDetail)
        FServices.RequestOrderDetail(fnHandle(), FOrder->FPatstoNo, FOrder->FOrdNo);
}

bool TfrmOnProgress::event(QEvent* event)
{
    if (static_cast<int>(event->type()) == WM_VIEWORDERDETAILS) {
        WmViewOrderDetails(*static_cast<TMessageEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

void TfrmOnProgress::WmViewOrderDetails(TMessageEvent& AMessage)
{
    const QString* ordNo = AMessage.fnPayload<QString>();
    const QString number = ordNo ? *ordNo : QString();
    prWriteLog(llComplete, QStringLiteral("%1 | %2 (%3)")
                               .arg(QStringLiteral("uOnProgress.WmViewOrderDetails"),
                                    QStringLiteral("주문 상세 정보 조회 알림이 성공적으로 수신되었습니다."), number));
    RefreshOrderInPanel(number);
}

void TfrmOnProgress::RefreshOrderInPanel(const QString& AOrdNo)
{
    TOrderStore* store = FServices.Store ? FServices.Store() : nullptr;
    if (!store)
        return;
    std::unique_ptr<TOrder> copy = store->GetOrder(AOrdNo);
    if (copy)
        FFrmOrderList->SetOrderInPanel(copy);
}
