/*
 * Lists today's meal-ticket uses, optionally narrowed by digits typed on a keypad, and cancels a
 * chosen use. A search opens the progress panel, and the panel's start posts the list request. The
 * reply comes back through fnMessage by its message code and rebuilds the grid. Tapping a row's
 * cancel cell asks for confirmation in a popup, then copies that row's hidden store number, ticket
 * number and QR checksum into fields and posts the cancel. The cancel reply removes the row, asks
 * the services to reset the ticket locally and queues the result popup on a timer.
 */
#include "uMealTicketSearch.h"

#include <utility>

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMealTicketServices.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopHtmlConfirm.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/MealTicket/uMealTicketPageReply.h"
#include "Agent/MealTicket/uMealTicketSearchRules.h"
#include "Agent/MealTicket/ui/uMealTicketSearchInput.h"

namespace {

// Six visible columns plus three hidden ones (6 to 8) that carry the store number, the full ticket
// number and the QR checksum a cancel request needs.
constexpr int32_t cColumns = 9;
// Rows moved by one scroll-button click, up or down.
constexpr int32_t cScrollRows = 3;
// Widths of the six visible columns. The menu column (3) is 0 here because its width comes from
// the menu title label, and the hidden columns stay at 0.
const int32_t cWidths[cColumns] = { 120, 100, 160, 0, 110, 100, 0, 0, 0 };

// Runs an HTML alert of the given type modally and returns the dialog result, so callers compare
// it with QDialog::Accepted. The popup lives on the stack only while the modal loop runs.
int fnShowHtmlPopup(QWidget* AOwner, TQXAlertType AType, const QString& AHtml)
{
    TfrmPopHtmlConfirm popup(AOwner);
    popup.setAlertType(AType);
    popup.setAlertMessage(AHtml);
    return fnShowModal(&popup);
}

} // namespace

TfrmMealTicketSearch::TfrmMealTicketSearch(QWidget* AParent, std::shared_ptr<TMealTicketServices> AServices)
    : TfrmMealTicketPageBase(AParent)
    , FServices(std::move(AServices))
{
    setObjectName(QStringLiteral("frmMealTicketSearch"));
    resize(860, 660);
    prBuild();
    prSetFormStyle(this);
    // The scroll buttons stay disabled until a result sets them. After prShowResult(false) the
    // no-data label is hidden as well, so before the first search neither the grid nor the no-data
    // message shows.
    imgScrollUp->setEnabled(false);
    imgScrollDown->setEnabled(false);
    edtMealTicketNo->clear();
    prShowResult(false);
    lblNoData->hide();
}

void TfrmMealTicketSearch::prBuild()
{
    FTicketNoFrame = new QWidget(this);
    FTicketNoFrame->setObjectName(QStringLiteral("FTicketNoFrame"));
    FTicketNoFrame->setGeometry(20, 20, 420, 50);
    edtMealTicketNo = fnDigitEdit(this, QStringLiteral("edtMealTicketNo"), 11, QRect(30, 25, 360, 40));
    edtMealTicketNo->setPlaceholderText(QStringLiteral("'-' 없이 입력 "));
    edtMealTicketNo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edtMealTicketNo->setFrame(false);
    // With the input method off, no composed text reaches a digits-only field; entry goes through
    // the keypad that the event filter below opens.
    edtMealTicketNo->setAttribute(Qt::WA_InputMethodEnabled, false);
    edtMealTicketNo->installEventFilter(this);
    prSetFocusColours(false);
    imgSearchClear = fnStemImage(this, QStringLiteral("imgSearchClear"), QStringLiteral("IMG_CLOSE"), QRect(398, 28, 34, 34));
    imgSearchClear->hide();
    imgSearch = fnStemImage(this, QStringLiteral("imgSearch"), QStringLiteral("IMG_MEAL_TICKET_SEARCH"), QRect(450, 20, 120, 50));
    connect(imgSearch, &TImage::Click, this, &TfrmMealTicketSearch::prSearch);
    // Clearing searches again at once with an empty number, instead of leaving the previous
    // filter's rows on screen.
    connect(imgSearchClear, &TImage::Click, this, [this] {
        edtMealTicketNo->clear();
        edtMealTicketNo->setFocus();
        prSearch();
    });
    connect(edtMealTicketNo, &QLineEdit::textChanged, this,
        [this](const QString& AText) { imgSearchClear->setVisible(!AText.isEmpty()); });

    pnlResult = new QWidget(this);
    pnlResult->setObjectName(QStringLiteral("pnlResult"));
    pnlResult->setGeometry(20, 90, 820, 560);
    const QStringList titles { QStringLiteral("사용시간"), QStringLiteral("식권번호"), QStringLiteral("주문번호"),
        QStringLiteral("메뉴명"), QStringLiteral("식권 가격"), QStringLiteral("사용 취소") };
    // Title labels are laid side by side. Their widths sum to 120+100+160+230+110+100 = 820, which
    // becomes the grid width and the x where the scroll buttons start.
    int32_t left = 0;
    for (int32_t column = 0; column < titles.size(); ++column) {
        const int32_t width = column == 3 ? 230 : cWidths[column];
        QLabel* title = fnTextLabel(pnlResult, titles.at(column), QRect(left, 0, width, 40));
        title->setAlignment(Qt::AlignCenter);
        if (column == 3)
            lblMenuTitle = title;
        left += width;
    }
    grdMealTicketList = fnPageGrid(pnlResult, QStringLiteral("grdMealTicketList"), 40, QRect(0, 44, left, 480));
    imgScrollUp = fnStemImage(pnlResult, QStringLiteral("imgScrollUp"), QStringLiteral("IMG_SCROLL_UP"), QRect(left + 10, 44, 40, 239), true);
    // Two 239-pixel buttons with a 2-pixel gap span the grid's 480-pixel height.
    imgScrollDown = fnStemImage(pnlResult, QStringLiteral("imgScrollDown"), QStringLiteral("IMG_SCROLL_DOWN"),
        QRect(left + 10, 44 + 241, 40, 239), true);
    connect(imgScrollUp, &TImage::Click, this, [this] { prScrollGrid(grdMealTicketList, -cScrollRows, imgScrollUp, imgScrollDown); });
    connect(imgScrollDown, &TImage::Click, this, [this] { prScrollGrid(grdMealTicketList, cScrollRows, imgScrollUp, imgScrollDown); });
    // Only the cancel column (5) reacts to a tap; other cells just select.
    connect(grdMealTicketList, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 5)
            DoCancelMealTicket(row);
    });
    connect(grdMealTicketList, &QTableWidget::itemSelectionChanged, this,
        [this] { prSetGridButtons(grdMealTicketList, imgScrollUp, imgScrollDown); });

    lblNoData = fnTextLabel(this, QStringLiteral("조회된 식권이 없습니다."), QRect(0, 0, 400, 40), 18);
    lblNoData->setAlignment(Qt::AlignCenter);

    // Both timers are single-shot with a 1 ms interval, so their work runs from the event loop
    // after the current handler returns. The refresh search runs after the refresh call, and the
    // result popup runs after the progress panel has closed.
    tmrRefresh = new QTimer(this);
    tmCancelMsg = new QTimer(this);
    for (QTimer* timer : { tmrRefresh, tmCancelMsg }) {
        timer->setSingleShot(true);
        timer->setInterval(1);
    }
    connect(tmrRefresh, &QTimer::timeout, this, &TfrmMealTicketSearch::prSearch);
    connect(tmCancelMsg, &QTimer::timeout, this, [this] {
        fnShowHtmlPopup(fnMainWindow(), atOk, FCancelMsg);
        // Cleared so that a later result never shows an old message.
        FCancelMsg.clear();
    });
}

void TfrmMealTicketSearch::InitForm()
{
    lblNoData->move((width() - lblNoData->width()) / 2, (height() - lblNoData->height()) / 2);
    // Splits the buttons' combined height evenly, rounding up. For example, 239 and 239 give (478
    // + 1) / 2 = 239 each, and the lower button starts 2 pixels below the upper one.
    const int32_t half = (imgScrollUp->height() + imgScrollDown->height() + 2 - 1) / 2;
    imgScrollUp->resize(imgScrollUp->width(), half);
    imgScrollDown->setGeometry(imgScrollDown->x(), imgScrollUp->y() + half + 2, imgScrollDown->width(), half);
}

void TfrmMealTicketSearch::RefreshForm()
{
    edtMealTicketNo->clear();
    tmrRefresh->start();
}

void TfrmMealTicketSearch::prSearch()
{
    // The request is posted only once the progress panel has started. Whichever reply handler runs
    // closes the panel, including the one for the error message.
    ShowPnlProgressMessage(true, [this] { prRequestUsageList(); });
}

void TfrmMealTicketSearch::prRequestUsageList()
{
    // The reply is routed back by WM_RESPONSEMEALTICKETUSAGELIST to WMResponseMealTicketUsageList.
    prPostRequest(fnMealTicketUsageListRequest(gBizRegNo.fnGet(), edtMealTicketNo->text()),
        gUrlRequestCafeteriaTicketList.fnGet(), WM_RESPONSEMEALTICKETUSAGELIST);
}

void TfrmMealTicketSearch::prOpenKeypad()
{
    // The global pointer is set only while a keypad is open, so a second press while one is shown
    // does nothing. The QPointer turns null again when the stack keypad is destroyed on return.
    if (gMealTicketSearchInput)
        return;
    TfrmMealTicketSearchInput keypad(fnMainWindow());
    gMealTicketSearchInput = &keypad;
    keypad.setNumText(edtMealTicketNo->text());
    const bool ok = fnShowModalOverPopUpScreen(&keypad, fnMainWindow()) == QDialog::Accepted;
    // Closing without OK keeps the previous number and starts no search.
    if (!ok)
        return;
    edtMealTicketNo->setText(keypad.NumText());
    // Puts the caret after the last digit, where the keypad left it.
    edtMealTicketNo->setCursorPosition(int(edtMealTicketNo->text().size()));
    prSearch();
}

void TfrmMealTicketSearch::prShowResult(bool AShow)
{
    pnlResult->setVisible(AShow);
    grdMealTicketList->setVisible(AShow);
    lblNoData->setVisible(!AShow);
}

void TfrmMealTicketSearch::WMResponseMealTicketUsageList(const QString& AReply)
{
    // clear() also drops the header items. The column count and widths are reset on every reply,
    // so the layout never depends on earlier results.
    grdMealTicketList->clear();
    grdMealTicketList->setRowCount(0);
    grdMealTicketList->setColumnCount(cColumns);
    for (int32_t column = 0; column < cColumns; ++column)
        grdMealTicketList->setColumnWidth(column, column == 3 ? lblMenuTitle->width() : cWidths[column]);
    const TMealTicketUsageReply reply = fnReadMealTicketUsageList(AReply);
    prInitFormImages();
    const QPixmap cancelPicture(QStringLiteral(":/images/IMG_MEAL_TICKET_USE_CANCEL_OFF"));
    // Adds one row per use, in reply order. The serial and the order number shown are both derived
    // from the ticket number, which is also kept whole in hidden column 7.
    for (const TMealTicketUse& use : reply.FRows) {
        const int32_t row = grdMealTicketList->rowCount();
        grdMealTicketList->setRowCount(row + 1);
        prSetCell(grdMealTicketList, row, 0, use.QrDttm);
        prSetCell(grdMealTicketList, row, 1, fnTicketSerial(use.MealTcktNo));
        prSetCell(grdMealTicketList, row, 2, fnTicketOrderId(use.MealTcktNo));
        prSetCell(grdMealTicketList, row, 3, use.MealTcktNm, Qt::AlignLeft | Qt::AlignVCenter);
        prSetCell(grdMealTicketList, row, 4, fnGroupedNumber(use.MenuAmt), Qt::AlignRight | Qt::AlignVCenter);
        prSetCell(grdMealTicketList, row, 5, QString());
        // The cancel cell has no text, only the picture, so it works as the row's cancel button.
        grdMealTicketList->item(row, 5)->setData(Qt::DecorationRole, cancelPicture);
        prSetCell(grdMealTicketList, row, 6, use.PatstoNo);
        prSetCell(grdMealTicketList, row, 7, use.MealTcktNo);
        prSetCell(grdMealTicketList, row, 8, use.QrChksum);
    }
    for (int32_t column = 6; column < cColumns; ++column)
        grdMealTicketList->setColumnHidden(column, true);
    prSetGridButtons(grdMealTicketList, imgScrollUp, imgScrollDown);
    // With FKeepPanel set, the result and no-data visibility stays as it was. Otherwise an empty
    // list shows the no-data label.
    if (!reply.FKeepPanel)
        prShowResult(!reply.FRows.isEmpty());
    ShowPnlProgressMessage(false);
}

void TfrmMealTicketSearch::DoCancelMealTicket(int32_t ARow)
{
    if (ARow < 0 || ARow >= grdMealTicketList->rowCount())
        return;
    // The confirm text is built from the visible time, order number, serial and price cells; the
    // cancel itself needs only the hidden columns.
    const QString html = fnCancelConfirmHtml(fnCellText(grdMealTicketList, ARow, 0), fnCellText(grdMealTicketList, ARow, 2),
        fnCellText(grdMealTicketList, ARow, 1), fnCellText(grdMealTicketList, ARow, 4));
    if (fnShowHtmlPopup(fnMainWindow(), atConfirm, html) != QDialog::Accepted)
        return;
    // Copied into fields because the spinner's callback posts the request later, and the cancel
    // reply uses these values to find the row.
    FPatStoNo = fnCellText(grdMealTicketList, ARow, 6);
    FMealTicketNo = fnCellText(grdMealTicketList, ARow, 7);
    FQRChksum = fnCellText(grdMealTicketList, ARow, 8);
    ShowPnlProgressMessage(true, [this] {
        prPostRequest(fnMealTicketCancelRequest(FPatStoNo, FMealTicketNo, FQRChksum),
            gUrlRequestCafeteriaTodayUseTcktCncl.fnGet(), WM_RESPONSEMEALTICKETCANCEL);
    });
}

void TfrmMealTicketSearch::WMResponseMealTicketCancel(const QString& AReply)
{
    const TMealTicketCancelReply reply = fnReadMealTicketCancel(AReply);
    // An unreadable reply closes the panel with no message and leaves the grid unchanged.
    if (reply.FState == crsUnreadable) {
        ShowPnlProgressMessage(false);
        return;
    }
    const bool cancelled = reply.FState == crsCancelled;
    if (cancelled) {
        // Without services, the grid still loses the row, but nothing local is reset.
        if (FServices)
            FServices->prAsyncCancelMealTicket(FPatStoNo, FMealTicketNo);
        // Only the first row that matches both the store number and the ticket number is removed.
        for (int32_t row = 0; row < grdMealTicketList->rowCount(); ++row) {
            if (fnCellText(grdMealTicketList, row, 6) == FPatStoNo && fnCellText(grdMealTicketList, row, 7) == FMealTicketNo) {
                grdMealTicketList->removeRow(row);
                break;
            }
        }
        prSetGridButtons(grdMealTicketList, imgScrollUp, imgScrollDown);
        // The no-data label shows when the grid is empty or its first row has no serial.
        if (grdMealTicketList->rowCount() == 0 || fnCellText(grdMealTicketList, 0, 1).isEmpty())
            prShowResult(false);
    }
    ShowPnlProgressMessage(false);
    // The result message is built for both outcomes and shown through the timer, after the panel
    // has closed.
    FCancelMsg = fnCancelResultHtml(cancelled, reply.FResultMsg);
    tmCancelMsg->start();
}

bool TfrmMealTicketSearch::fnMessage(int32_t AMsg, const QString& AReply, qintptr)
{
    // Returns true for the three codes this page handles. An error reply only closes the progress
    // panel and leaves the grid as it was.
    switch (AMsg) {
    case WM_RESPONSEMEALTICKETUSAGELIST:
        WMResponseMealTicketUsageList(AReply);
        return true;
    case WM_RESPONSEMEALTICKETCANCEL:
        WMResponseMealTicketCancel(AReply);
        return true;
    case WM_RESPONSEERROR:
        ShowPnlProgressMessage(false);
        return true;
    default:
        return false;
    }
}

bool TfrmMealTicketSearch::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == edtMealTicketNo) {
        // A press on the field is consumed so the edit never gets a caret from it; the keypad
        // opens instead.
        if (AEvent->type() == QEvent::MouseButtonPress) {
            prOpenKeypad();
            return true;
        }
        // Focus changes recolour the frame and the field, and the event still goes on to the base
        // filter.
        if (AEvent->type() == QEvent::FocusIn || AEvent->type() == QEvent::FocusOut)
            prSetFocusColours(AEvent->type() == QEvent::FocusIn);
    }
    return TfrmMealTicketPageBase::eventFilter(AWatched, AEvent);
}

void TfrmMealTicketSearch::prSetFocusColours(bool AFocused)
{
    FTicketNoFrame->setStyleSheet(AFocused
            ? QStringLiteral("#FTicketNoFrame { border: 1px solid #FB521C; border-radius: 6px; background: #FFF2E9; }")
            : QStringLiteral("#FTicketNoFrame { border: 1px solid #DDDDDD; border-radius: 6px; background: white; }"));
    edtMealTicketNo->setStyleSheet(AFocused ? QStringLiteral("background: #FFF2E9;") : QStringLiteral("background: white;"));
}

void TfrmMealTicketSearch::resizeEvent(QResizeEvent* AEvent)
{
    TfrmMealTicketPageBase::resizeEvent(AEvent);
    // Before the first reply the grid has no columns yet; after one, the menu column follows the
    // title label's width.
    if (grdMealTicketList && grdMealTicketList->columnCount() > 3)
        grdMealTicketList->setColumnWidth(3, lblMenuTitle->width());
}
