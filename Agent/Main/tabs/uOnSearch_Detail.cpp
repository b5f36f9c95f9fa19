/*
 * Shows the read-only detail of one order as a frameless dialog. The constructor lays out a title,
 * a close image that rejects the dialog, and a detail pane that starts cleared. On the first show
 * only, it builds an order from RPatsto_No and ROrdNo, asks the request function to fill it, and
 * hands the pane a view built with the current time. RPatsto_No and ROrdNo must therefore be set
 * before the dialog is shown. prShowOnSearchDetail does this for a dialog on its own stack and
 * publishes it in gfrmOnSearch_Detail while it is modal.
 */
#include "uOnSearch_Detail.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uLog.h"
#include "Agent/Main/tabs/uOrderDetailPane.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderDetail.h"

// Set only while prShowOnSearchDetail's modal dialog runs; being a QPointer, it also reads null
// once that dialog is destroyed.
QPointer<TfrmOnSearch_Detail> gfrmOnSearch_Detail;

namespace {

// Room for the grid's three columns and its scroll buttons beside the
// information column at its widest texts.
constexpr int cDetailWidth = 820;
constexpr int cDetailHeight = 674;
constexpr int cTitleHeight = 50;

// The finished tab's view: finish or cancel dates and the cancel reason;
// a wider grid and regular-customer texts than the tabs' pane, and a road
// address of one line for the own fleet and two for the others.
TOrderDetailOptions fnSearchDetailOptions()
{
    TOrderDetailOptions options;
    options.FinishDates = true;
    options.CancelReason = true;
    options.MenuColumnWidths = {211, 60, 91};
    options.FreqTextWidth = 372;
    options.OwnFleetAddressLines = 1;
    options.AddressLines = 2;
    return options;
}

} // namespace

TfrmOnSearch_Detail::TfrmOnSearch_Detail(QWidget* owner, TRequestDetail requestDetail)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , FRequestDetail(requestDetail ? std::move(requestDetail) : TRequestDetail(&fnRequestOrderDetailProcess))
{
    prInitFormImages();
    setObjectName(QStringLiteral("frmOnSearch_Detail"));
    setFixedSize(cDetailWidth, cDetailHeight);
    auto* title = new QLabel(QStringLiteral("주문상세"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    // The title is 740 wide, which leaves the right edge free for the close image at x = 772.
    title->setGeometry(20, 0, cDetailWidth - 80, cTitleHeight);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18px;"));
    btnClose = new TImage(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setResName(QStringLiteral("IMG_X_CLOSE_ON"));
    btnClose->setResDownName(QStringLiteral("IMG_X_CLOSE_OFF"));
    btnClose->setGeometry(cDetailWidth - 48, 7, 36, 36);
    connect(btnClose, &TImage::Click, this, &QDialog::reject);
    pnlDetail = new TOrderDetailPane(this, fnSearchDetailOptions());
    // Below the title and inset one pixel for the drawn frame: 818 wide and 674 - 50 - 1 = 623
    // high.
    pnlDetail->setGeometry(1, cTitleHeight, cDetailWidth - 2, cDetailHeight - cTitleHeight - 1);
    // The pane stays blank until the first show fills it, and stays blank if the request fails.
    pnlDetail->ClearOrderDetail();
    prSetFormStyle(this);
    prApplyBuiltInFonts(this);
}

TfrmOnSearch_Detail::~TfrmOnSearch_Detail() = default;

void TfrmOnSearch_Detail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Showing again, for instance after being hidden, must not repeat the request.
    if (FShown)
        return;
    FShown = true;
    SelectOrderInfo_Detail();
}

void TfrmOnSearch_Detail::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The frame is drawn after the base paint so that it lies over the background.
    prDrawFormFrame(this);
}

void TfrmOnSearch_Detail::SelectOrderInfo_Detail()
{
    TOrder order;
    order.FPatstoNo = RPatsto_No;
    order.FOrdNo = ROrdNo;
    // On failure the pane keeps its cleared state and only a log line records the order number.
    if (!FRequestDetail(order)) {
        prWriteLog(llFailure, QStringLiteral("%1 | %2 (%3)")
                                  .arg(QStringLiteral("uOnSearch_Detail.SelectOrderInfo_Detail"),
                                       QStringLiteral("주문상세정보 조회를 실패했습니다."), ROrdNo));
        return;
    }
    pnlDetail->prFill(fnOrderDetailView(order, fnGetCurrentDateTime(), fnSearchDetailOptions()));
}

void prShowOnSearchDetail(QWidget* owner, const QString& patstoNo, const QString& ordNo)
{
    // While a detail window is up, a second call returns without opening another.
    if (gfrmOnSearch_Detail)
        return;
    // It lives on this stack frame, so the modal call must return before it is destroyed.
    TfrmOnSearch_Detail detail(owner);
    detail.RPatsto_No = patstoNo;
    detail.ROrdNo = ordNo;
    gfrmOnSearch_Detail = &detail;
    fnShowModalOverPopUpScreen(&detail, owner);
    // Cleared before the dialog goes out of scope, so a later call can open a new one.
    gfrmOnSearch_Detail = nullptr;
}
