#include "uOrderCancelReason.h"

#include <cmath>

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Common/uTypeDef.h"
#include "Agent/Common/uWindowLayout.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopHtmlConfirm.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uPopupOKCancel.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Agent/Server/uSendJSon.h"

QPointer<TfrmOrderCancelReason> gFrmOrderCancelReason;

namespace {

constexpr int cPanelWidth = 854;
constexpr int cReasonTop = 170;
constexpr int cReasonHeight = 68;
constexpr int cReasonLeft = 28;
constexpr int cReasonGap = 6;
constexpr int cHeaderTop = 112;
constexpr int cSoldOutTop = 356;
constexpr int cBottomHeight = 80;
constexpr int cSoldOutRowHeight = 44;
constexpr int cSoldOutRowsShown = 5;
constexpr int cSoldOutGridLeft = 28;
const int cSoldOutColumnWidths[] = {87, 587, 83, 6, 6};
const QColor cAccent(0xFB, 0x52, 0x1C);
const QString cImagePrefix = QStringLiteral(":/images/");

QLabel* fnText(QWidget* AParent, const QString& AText, int APixelSize, bool ABold = false)
{
    QLabel* label = fnPlainLabel(AParent, APixelSize);
    QFont font = label->font();
    font.setBold(ABold);
    label->setFont(font);
    label->setText(AText);
    label->adjustSize();
    return label;
}

TImage* fnButton(QWidget* AParent, const QString& AName, const QString& AStem)
{
    auto* button = new TImage(AParent);
    button->setObjectName(AName);
    button->setResName(AStem + QStringLiteral("_OFF"));
    button->setResDownName(AStem + QStringLiteral("_ON"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void prSetColor(QLabel* ALabel, const QColor& AColor)
{
    QPalette palette = ALabel->palette();
    palette.setColor(QPalette::WindowText, AColor);
    ALabel->setPalette(palette);
}

// The messages of failed sold-out updates in the notice popup over the
// owner, in their white on the accent of the dialog's message box, until
// staff confirm them. Queued: the opener sends the cancellation before the
// popup's modal loop runs.
void prShowSoldOutFailuresLater(QWidget* AOwner, const QString& AHtml)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [owner = QPointer<QWidget>(AOwner), AHtml] {
            const std::unique_ptr<TfrmPopHtmlConfirm> popup = fnSoldOutFailuresPopUp(owner, AHtml);
            fnShowPopUpModal(popup.get(), owner, true);
        },
        Qt::QueuedConnection);
}

} // namespace

TOrderCancelReasonServices fnDefaultOrderCancelReasonServices()
{
    TOrderCancelReasonServices services;
    services.PostRequest = [](std::unique_ptr<TRequestHttp>& record) { prPostRequestHttp(record); };
    services.SendJSonObject = [](const QString& url, const QString& request, QString& reply) {
        return fnSendJSonObject(url, request, reply);
    };
    services.ShowOKCancelPopUp = fnShowOKCancelPopUp;
    return services;
}

TfrmOrderCancelReason::TfrmOrderCancelReason(QWidget* AOwner, TOrderCancelReasonServices AServices)
    : QDialog(AOwner, Qt::Dialog | Qt::FramelessWindowHint)
    , FServices(std::move(AServices))
    , FOrder(std::make_unique<TOrder>())
{
    FormCreate();
}

TfrmOrderCancelReason::~TfrmOrderCancelReason() = default;

void TfrmOrderCancelReason::FormCreate()
{
    prInitFormImages();
    setObjectName(QStringLiteral("frmOrderCancelReason"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setGeometry(0, 0, cPanelWidth, cSoldOutClientHeight);
    prBuildHeader();
    prBuildReasons();
    prBuildSoldOut();
    prBuildBottom();
    prSetFormStyle(this);
    FReasonCd = fnCancelReasonCode(cDefaultCancelReason);
    FReasonMsg = fnCancelReasonText(cDefaultCancelReason);
    lblReasonMsg->setText(FReasonMsg);
    prSetClientHeight(cClientHeight);
    tmOrderMenu.setSingleShot(true);
    tmOrderMenu.setInterval(1);
    connect(&tmOrderMenu, &QTimer::timeout, this, &TfrmOrderCancelReason::tmOrderMenuTimer);
    tmOrderMenu.start();
}

void TfrmOrderCancelReason::prBuildHeader()
{
    QLabel* title = fnText(pnlMain, QStringLiteral("취소 사유를 선택해주세요."), 26, true);
    title->move((cPanelWidth - title->width()) / 2, 24);
    QLabel* hint = fnText(pnlMain,
                          QStringLiteral("사장님! 정확한 주문취소 사유 선택은 Pokani 개선에 도움이 됩니다. 감사합니다."), 15);
    prSetColor(hint, QColor(0x88, 0x88, 0x88));
    hint->move((cPanelWidth - hint->width()) / 2, 72);
    ImgOrdTpCd = new QLabel(pnlMain);
    ImgOrdTpCd->setObjectName(QStringLiteral("ImgOrdTpCd"));
    // The badge shares the reason buttons' handler, as a click that names no reason.
    ImgOrdTpCd->installEventFilter(this);
    lblOrderNoTitle = fnText(pnlMain, QStringLiteral("주문번호"), 17);
    lblOrderNo = fnText(pnlMain, QString(), 17, true);
    lblOrderNo->setObjectName(QStringLiteral("lblOrderNo"));
    lblSeparator = fnText(pnlMain, QStringLiteral("|"), 17);
    lblTimeTitle = fnText(pnlMain, QString(), 17);
    lblTimeTitle->setObjectName(QStringLiteral("lblTimeTitle"));
    lblTime = fnText(pnlMain, QString(), 17, true);
    lblTime->setObjectName(QStringLiteral("lblTime"));
}

void TfrmOrderCancelReason::prBuildReasons()
{
    for (int reason : fnAllCancelReasons()) {
        TImage* button = new TImage(pnlMain);
        button->setObjectName(QStringLiteral("btnReason") + fnCancelReasonCode(reason));
        button->setCursor(Qt::PointingHandCursor);
        button->hide();
        connect(button, &TImage::Click, this, [this, button] { btnReasonClick(button); });
        FReasonButtons[reason] = button;
    }
    // The designed row as the form was drawn; an order's own row replaces it.
    FRow = fnDesignedCancelReasonRow();
    prPlaceReasonRow();
    QLabel* caption = fnText(pnlMain, QStringLiteral("< 고객에게 발송 문구 내용 >"), 15);
    prSetColor(caption, QColor(0x88, 0x88, 0x88));
    caption->move((cPanelWidth - caption->width()) / 2, cReasonTop + cReasonHeight + 18);
    lblReasonMsg = fnPlainLabel(pnlMain, 17);
    lblReasonMsg->setObjectName(QStringLiteral("lblReasonMsg"));
    lblReasonMsg->setAlignment(Qt::AlignCenter);
    lblReasonMsg->setWordWrap(true);
    lblReasonMsg->setGeometry(cReasonLeft, caption->geometry().bottom() + 8, cPanelWidth - 2 * cReasonLeft, 56);
}

void TfrmOrderCancelReason::prBuildSoldOut()
{
    pnlSoldOut = new QWidget(pnlMain);
    pnlSoldOut->setObjectName(QStringLiteral("pnlSoldOut"));
    pnlSoldOut->setGeometry(0, cSoldOutTop, cPanelWidth, 290);
    QLabel* title = fnText(pnlSoldOut, QStringLiteral("품절 처리할 메뉴를 선택해주세요."), 17, true);
    title->move(cSoldOutGridLeft, 6);
    QLabel* note = fnText(pnlSoldOut,
                          QStringLiteral("(다음날 오픈 전까지 품절 처리 되오며, 24시간 운영 매장은 다음날 오전 7시까지 적용)"), 13);
    prSetColor(note, cAccent);
    note->move(cSoldOutGridLeft, 34);
    grdSoldoutList = new QTableWidget(pnlSoldOut);
    grdSoldoutList->setObjectName(QStringLiteral("grdSoldoutList"));
    grdSoldoutList->setColumnCount(5);
    grdSoldoutList->horizontalHeader()->hide();
    grdSoldoutList->verticalHeader()->hide();
    grdSoldoutList->verticalHeader()->setDefaultSectionSize(cSoldOutRowHeight);
    grdSoldoutList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSoldoutList->setSelectionMode(QAbstractItemView::NoSelection);
    grdSoldoutList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grdSoldoutList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdSoldoutList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdSoldoutList->setMouseTracking(true);
    int width = 0;
    for (int column = 0; column < 5; ++column) {
        grdSoldoutList->setColumnWidth(column, cSoldOutColumnWidths[column]);
        width += cSoldOutColumnWidths[column];
    }
    // The tick and the id are kept in the grid but never shown.
    grdSoldoutList->setColumnHidden(3, true);
    grdSoldoutList->setColumnHidden(4, true);
    grdSoldoutList->setGeometry(cSoldOutGridLeft, 60, width + 2, cSoldOutRowHeight * cSoldOutRowsShown + 2);
    connect(grdSoldoutList, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 2)
            prToggleSoldOutRow(row);
    });
    connect(grdSoldoutList, &QTableWidget::cellEntered, this, [this](int, int column) {
        grdSoldoutList->viewport()->setCursor(column == 2 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    connect(grdSoldoutList, &QTableWidget::currentCellChanged, this, &TfrmOrderCancelReason::prSetScrollButtons);
    prFollowGridScroll(grdSoldoutList, [this] { prSetScrollButtons(); });
    btnSoldOutUp = fnButton(pnlSoldOut, QStringLiteral("btnSoldOutUp"), QStringLiteral("IMG_SOLDOUT_SCROLL_UP"));
    btnSoldOutDown = fnButton(pnlSoldOut, QStringLiteral("btnSoldOutDown"), QStringLiteral("IMG_SOLDOUT_SCROLL_DOWN"));
    const int buttonLeft = grdSoldoutList->geometry().right() + 8;
    const int half = grdSoldoutList->height() / 2;
    btnSoldOutUp->setGeometry(buttonLeft, 60, 40, half - 2);
    btnSoldOutDown->setGeometry(buttonLeft, 60 + half + 2, 40, half - 2);
    btnSoldOutUp->setResDisableName(QStringLiteral("IMG_SOLDOUT_SCROLL_UP_OFF"));
    btnSoldOutDown->setResDisableName(QStringLiteral("IMG_SOLDOUT_SCROLL_DOWN_OFF"));
    connect(btnSoldOutUp, &TImage::MouseDown, this, [this] {
        QScrollBar* bar = grdSoldoutList->verticalScrollBar();
        if (bar->value() > 0)
            bar->setValue(bar->value() - 1);
    });
    connect(btnSoldOutDown, &TImage::MouseDown, this, [this] {
        QScrollBar* bar = grdSoldoutList->verticalScrollBar();
        if (bar->value() < grdSoldoutList->rowCount() - cSoldOutRowsShown)
            bar->setValue(bar->value() + 1);
    });
    for (TImage* button : {btnSoldOutUp, btnSoldOutDown})
        connect(button, &TImage::MouseUp, this, &TfrmOrderCancelReason::prSetScrollButtons);
    pnlSoldOut->hide();
    prSetScrollButtons();
}

void TfrmOrderCancelReason::prBuildBottom()
{
    pnlBottom = new QWidget(pnlMain);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    const int half = cPanelWidth / 2;
    btnCancel = fnButton(pnlBottom, QStringLiteral("btnCancel"), QStringLiteral("IMG_ORDER_CANCEL_CANCEL"));
    btnCancel->setGeometry(0, 0, half, cBottomHeight);
    btnOK = fnButton(pnlBottom, QStringLiteral("btnOK"), QStringLiteral("IMG_ORDER_CANCEL_CONFIRM"));
    btnOK->setGeometry(half, 0, cPanelWidth - half, cBottomHeight);
    connect(btnCancel, &TImage::Click, this, &QDialog::reject);
    connect(btnOK, &TImage::Click, this, &TfrmOrderCancelReason::btnOKClick);
}

void TfrmOrderCancelReason::prPlaceReasonRow()
{
    int left = cReasonLeft;
    for (int reason : FRow.Reasons) {
        TImage* button = FReasonButtons[reason];
        button->setResName(fnCancelReasonPicture(reason, FRow.SizePart, reason == cDefaultCancelReason));
        button->setGeometry(left, cReasonTop, FRow.Width, cReasonHeight);
        button->show();
        left += FRow.Width + cReasonGap;
    }
}

TImage* TfrmOrderCancelReason::fnReasonButton(int AReason) const
{
    const auto found = FReasonButtons.find(AReason);
    return found == FReasonButtons.end() ? nullptr : found->second;
}

void TfrmOrderCancelReason::SetOrder(const TOrder& AOrder)
{
    FOrder->CopyFull(AOrder);
    for (int reason : {13, 22, 24})
        FReasonButtons[reason]->hide();
    FRow = fnCancelReasonRow(*FOrder);
    if (FRow.Reasons.size() < 6) {
        for (int reason : {2, 5, 6})
            FReasonButtons[reason]->hide();
        prPlaceReasonRow();
    }
    const QString badge = fnCancelTypeBadge(*FOrder);
    if (badge.isEmpty())
        ImgOrdTpCd->clear();
    else
        ImgOrdTpCd->setPixmap(QPixmap(cImagePrefix + badge));
    ImgOrdTpCd->adjustSize();
    lblOrderNo->setText(FOrder->FOrdId);
    const TCancelOrderTime time = fnCancelOrderTime(*FOrder);
    lblTimeTitle->setText(time.Title);
    lblTime->setText(time.Time);
    const QColor color = time.Finished ? cAccent : QColor(0x3A, 0x2F, 0x2D);
    prSetColor(lblTimeTitle, color);
    prSetColor(lblTime, color);
    prLayoutHeader();
}

void TfrmOrderCancelReason::prLayoutHeader()
{
    const QList<QWidget*> items{ImgOrdTpCd, lblOrderNoTitle, lblOrderNo, lblSeparator, lblTimeTitle, lblTime};
    int total = 0;
    for (QWidget* item : items) {
        item->adjustSize();
        total += item->width();
    }
    int left = static_cast<int>(std::lround((cPanelWidth - total - 34) / 2.0));
    for (int index = 0; index < items.size(); ++index) {
        QWidget* item = items[index];
        if (index > 0)
            left += index == 1 ? 10 : 6;
        item->move(left, cHeaderTop + (28 - item->height()) / 2);
        left += item->width();
    }
}

bool TfrmOrderCancelReason::event(QEvent* event)
{
    if (static_cast<int>(event->type()) == WM_RESPONSEORDERMENU) {
        WMResponseOrderMenu(*static_cast<TMessageEvent*>(event));
        return true;
    }
    return QDialog::event(event);
}

bool TfrmOrderCancelReason::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ImgOrdTpCd && event->type() == QEvent::MouseButtonRelease) {
        btnReasonClick(ImgOrdTpCd);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmOrderCancelReason::btnReasonClick(QObject* ASender)
{
    int chosen = cDefaultCancelReason;
    // Orders without a row of their own keep the designed one, whose
    // pictures stay as they are.
    if (!FRow.Designed) {
        for (int reason : FRow.Reasons) {
            TImage* button = FReasonButtons[reason];
            const bool clicked = button == ASender;
            button->setResName(fnCancelReasonPicture(reason, FRow.SizePart, clicked));
            if (clicked)
                chosen = reason;
        }
    }
    FReasonCd = fnCancelReasonCode(chosen);
    FReasonMsg = fnCancelReasonText(chosen);
    setUpdatesEnabled(false);
    lblReasonMsg->setText(FReasonMsg);
    setUpdatesEnabled(true);
    if (chosen == cSoldOutCancelReason) {
        prSetClientHeight(cSoldOutClientHeight);
        pnlSoldOut->show();
        tmOrderMenu.start();
    } else {
        prSetClientHeight(cClientHeight);
        pnlSoldOut->hide();
    }
    prCentreOverOwner(false);
}

void TfrmOrderCancelReason::showEvent(QShowEvent* event)
{
    // Opened where a press of a reason puts it again, so that the first
    // press does not move it.
    if (!event->spontaneous())
        prCentreOverOwner(true);
    QDialog::showEvent(event);
}

void TfrmOrderCancelReason::prCentreOverOwner(bool AAcross)
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    const QRect area = owner->frameGeometry();
    const int left = AAcross ? area.left() + static_cast<int>(std::lround((area.width() - width()) / 2.0)) : x();
    move(left, area.top() + static_cast<int>(std::lround((area.height() - height()) / 2.0)));
}

void TfrmOrderCancelReason::prSetClientHeight(int AHeight)
{
    setFixedSize(cPanelWidth, AHeight);
    pnlBottom->setGeometry(0, AHeight - cBottomHeight, cPanelWidth, cBottomHeight);
    pnlBottom->raise();
}

void TfrmOrderCancelReason::tmOrderMenuTimer()
{
    tmOrderMenu.stop();
    auto record = std::make_unique<TRequestHttp>();
    record->RequestStr = fnOrderMenuRequest(FOrder->FPatstoNo, FOrder->FOrdNo);
    record->Url = gUrlRequestOrderMenuDetail.fnGet();
    record->Msg = WM_RESPONSEORDERMENU;
    record->Target = fnHandle();
    if (FServices.PostRequest)
        FServices.PostRequest(record);
}

void TfrmOrderCancelReason::WMResponseOrderMenu(TMessageEvent& AMessage)
{
    const QString* reply = AMessage.fnPayload<QString>();
    std::vector<TSoldOutLine> lines;
    if (!fnReadOrderMenuReply(reply ? *reply : QString(), FOrder->FOrdNo, lines))
        return;
    FLines = std::move(lines);
    grdSoldoutList->clearContents();
    grdSoldoutList->setRowCount(static_cast<int>(FLines.size()));
    const QPixmap off(cImagePrefix + QStringLiteral("IMG_CHECKBOX_OFF"));
    for (int row = 0; row < static_cast<int>(FLines.size()); ++row) {
        const TSoldOutLine& line = FLines[static_cast<size_t>(row)];
        auto* kind = new QTableWidgetItem(line.fnKind());
        kind->setTextAlignment(Qt::AlignCenter);
        grdSoldoutList->setItem(row, 0, kind);
        grdSoldoutList->setItem(row, 1, new QTableWidgetItem(line.Name));
        auto* check = new QTableWidgetItem();
        check->setData(Qt::DecorationRole, off);
        check->setTextAlignment(Qt::AlignCenter);
        grdSoldoutList->setItem(row, 2, check);
        auto* tick = new QTableWidgetItem();
        tick->setCheckState(Qt::Unchecked);
        grdSoldoutList->setItem(row, 3, tick);
        grdSoldoutList->setItem(row, 4, new QTableWidgetItem(line.Id));
    }
    grdSoldoutList->verticalScrollBar()->setValue(0);
    prSetScrollButtons();
}

void TfrmOrderCancelReason::prToggleSoldOutRow(int ARow)
{
    if (ARow < 0 || ARow >= static_cast<int>(FLines.size()))
        return;
    TSoldOutLine& line = FLines[static_cast<size_t>(ARow)];
    line.Ticked = !line.Ticked;
    grdSoldoutList->item(ARow, 3)->setCheckState(line.Ticked ? Qt::Checked : Qt::Unchecked);
    grdSoldoutList->item(ARow, 2)->setData(
        Qt::DecorationRole,
        QPixmap(cImagePrefix + (line.Ticked ? QStringLiteral("IMG_CHECKBOX_ON") : QStringLiteral("IMG_CHECKBOX_OFF"))));
}

void TfrmOrderCancelReason::prSetScrollButtons()
{
    const TScrollButtonsState state = fnGridScrollState(grdSoldoutList);
    btnSoldOutUp->setEnabled(state.FUpEnabled);
    btnSoldOutDown->setEnabled(state.FDownEnabled);
}

void TfrmOrderCancelReason::btnOKClick()
{
    const QString title =
        QStringLiteral("주문취소를 진행하면 철회할 수 없습니다.\r\n취소하려는 주문이 맞는지 다시 확인해주세요.");
    const QString question = QStringLiteral("[%1] 주문취소를 진행하겠습니까?").arg(FOrder->FOrdId);
    if (!FServices.ShowOKCancelPopUp || !FServices.ShowOKCancelPopUp(this, title, question))
        return;
    FSoldOutFailures.clear();
    if (FReasonCd == fnCancelReasonCode(cSoldOutCancelReason)) {
        for (const TSoldOutLine& line : FLines) {
            if (!line.Ticked || SetSoldOutMenu(line, FOrder->FPatstoNo, gBizRegNo.fnGet(), FServices.SendJSonObject))
                continue;
            // The service still sells what staff believe sold out.
            prWriteLog(llFailure, fnLogText(QStringLiteral("uOrderCancelReason.btnOKClick"),
                                            QStringLiteral("(%1) %2 (%3) 품절 처리에 실패하였습니다. (%4)")
                                                .arg(line.fnKind(), line.Name, line.Id, FOrder->FOrdNo)));
            FSoldOutFailures += fnSoldOutFailureHtml(line);
        }
    }
    // The cancellation goes out whatever the updates gave.
    accept();
}

void TfrmOrderCancelReason::paintEvent(QPaintEvent*)
{
    prDrawFormFrame(this);
}

std::unique_ptr<TfrmPopHtmlConfirm> fnSoldOutFailuresPopUp(QWidget* AOwner, const QString& AHtml)
{
    auto popup = std::make_unique<TfrmPopHtmlConfirm>(AOwner);
    popup->setObjectName(QStringLiteral("frmSoldOutFailures"));
    popup->setAlertType(atOk);
    popup->pnlMsg->setStyleSheet(QStringLiteral("QLabel { background:#FB521C; border:2px solid #3A2F2D; padding:8px; }"));
    popup->pnlMsg->ensurePolished();
    popup->setAlertMessage(AHtml);
    return popup;
}

std::optional<TOrderCancelChoice> fnShowOrderCancelReason(QWidget* AOwner, const TOrder& AOrder,
                                                          TOrderCancelReasonServices AServices)
{
    TfrmOrderCancelReason dialog(AOwner, std::move(AServices));
    dialog.SetOrder(AOrder);
    gFrmOrderCancelReason = &dialog;
    const int result = fnShowModal(&dialog);
    gFrmOrderCancelReason = nullptr;
    if (result != QDialog::Accepted)
        return std::nullopt;
    if (!dialog.SoldOutFailures().isEmpty())
        prShowSoldOutFailuresLater(AOwner, dialog.SoldOutFailures());
    return TOrderCancelChoice{dialog.ReasonCd(), dialog.ReasonMsg()};
}
