/*
 * Shared plumbing for the meal-ticket setting pages. TfrmMealTicketPageBase posts HTTP requests as
 * TRequestHttp records through the replaceable FPostRequest. Its event override turns each
 * TMessageEvent back into a fnMessage call with the reply text. TfrmMealTicketShopPageBase adds a
 * shop picker and two single-shot timers. The shop-list request runs first when no shop is chosen,
 * and an accepted shop list or a newly picked shop starts the menu-list request. Each failed reply
 * or error closes the progress spinner. The free grid helpers build fixed-row tables, scroll them
 * a whole row at a time and enable the up and down images only where movement is possible.
 */
#include "uMealTicketPageBase.h"

#include <algorithm>

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRolling.h"
#include "Agent/MealTicket/uMealTicketPOSRules.h"
#include "Agent/MealTicket/ui/uMealTicketShopPicker.h"
#include "Agent/Server/uRequestHttpThread.h"

TfrmMealTicketPageBase::TfrmMealTicketPageBase(QWidget* AParent)
    : QWidget(AParent)
    , FPostRequest(&prPostRequestHttp)
{
}

TfrmMealTicketPageBase::~TfrmMealTicketPageBase() = default;

QWidget* TfrmMealTicketPageBase::fnMainWindow()
{
    // The spinner and the popups are placed over the top-level window, not over the page.
    return window();
}

void TfrmMealTicketPageBase::ShowPnlProgressMessage(bool AShow, std::function<void()> AProc)
{
    prShowRolling(AShow, fnMainWindow(), std::move(AProc));
}

void TfrmMealTicketPageBase::prPostRequest(const QString& ABody, const QString& AUrl, int32_t AMsg)
{
    auto record = std::make_unique<TRequestHttp>();
    record->RequestStr = ABody;
    record->Url = AUrl;
    // The record carries the message number that the reply is later delivered under to fnMessage.
    record->Msg = AMsg;
    record->Target = fnHandle();
    // With no poster set, nothing is sent and the record is dropped.
    if (FPostRequest)
        FPostRequest(record);
}

void TfrmMealTicketPageBase::prShowMessage(const QString& AText, const QString& ATitle)
{
    fnShowMessagePopUp(fnMainWindow(), ATitle, AText, false, 0, true);
}

bool TfrmMealTicketPageBase::event(QEvent* AEvent)
{
    // Events other than TMessageEvent go straight to QWidget.
    auto* message = dynamic_cast<TMessageEvent*>(AEvent);
    if (!message)
        return QWidget::event(AEvent);
    // A message without a string payload reaches fnMessage with an empty reply.
    const QString* reply = message->fnPayload<QString>();
    // Messages that fnMessage does not handle fall through to QWidget::event.
    if (fnMessage(message->fnMsg(), reply ? *reply : QString(), message->fnLParam()))
        return true;
    return QWidget::event(AEvent);
}

void TfrmMealTicketPageBase::prSetUpListTimers(TMealTicketShopPicker* APicker, QTimer* AShopTimer, QTimer* AMenuTimer)
{
    for (QTimer* timer : { AShopTimer, AMenuTimer }) {
        // A single-shot timer with a 1 ms interval runs the request from the event loop. Starting
        // it again before it fires restarts it, so repeated starts produce one request.
        timer->setSingleShot(true);
        timer->setInterval(1);
    }
    connect(AShopTimer, &QTimer::timeout, this, [this] {
        // The spinner is shown and the post is handed to it as its callback.
        ShowPnlProgressMessage(true, [this] {
            prPostRequest(fnMealTicketShopListRequest(gBizRegNo.fnGet()), gUrlRequestQryShopInfo.fnGet(), WM_RESPONSEPATSTOLIST);
        });
    });
    connect(AMenuTimer, &QTimer::timeout, this, [this] {
        ShowPnlProgressMessage(true, [this] {
            prPostRequest(fnMealTicketMenuListRequest(gBizRegNo.fnGet()), gUrlRequestCafeteriaQrUseTcktList.fnGet(),
                WM_RESPONSEMEALTICKETMENULIST);
        });
    });
    // Picking a shop restarts the menu timer, so the menus follow the new shop.
    connect(APicker, &TMealTicketShopPicker::ShopChosen, AMenuTimer, qOverload<>(&QTimer::start));
}

TfrmMealTicketShopPageBase::TfrmMealTicketShopPageBase(QWidget* AParent, const QString& AUnit, const QRect& APickerPlace)
    : TfrmMealTicketPageBase(AParent)
    , FShopPicker(new TMealTicketShopPicker(this, APickerPlace, AUnit))
    , tmPatSto(new QTimer(this))
    , tmMealTicketMenu(new QTimer(this))
{
    FShopPicker->Pan_PatStoCombo->hide();
    prSetUpListTimers(FShopPicker, tmPatSto, tmMealTicketMenu);
}

void TfrmMealTicketShopPageBase::prLoadLists()
{
    // Without a chosen shop the shop list is loaded first, and its reply then starts the menu
    // timer.
    if (FShopPicker->PatStoNo().isEmpty())
        tmPatSto->start();
    else
        tmMealTicketMenu->start();
}

void TfrmMealTicketShopPageBase::WMResponsePatStoList(const QString& AReply)
{
    // With a first shop the spinner stays open for its menus.
    if (!FShopPicker->fnApplyShopList(AReply)) {
        // When the shop list is not applied, no menu request follows, so the spinner is closed
        // here.
        ShowPnlProgressMessage(false);
        return;
    }
    // The spinner stays open because the menu reply closes it.
    tmMealTicketMenu->start();
}

bool TfrmMealTicketShopPageBase::fnMessage(int32_t AMsg, const QString& AReply, qintptr ALParam)
{
    switch (AMsg) {
    case WM_RESPONSEPATSTOLIST:
        WMResponsePatStoList(AReply);
        return true;
    case WM_RESPONSEMEALTICKETMENULIST:
        WMResponseMealTicketMenuList(AReply);
        return true;
    // Only errors of the two list requests close the spinner, but every error message is consumed.
    case WM_RESPONSEERROR:
        if (ALParam == WM_RESPONSEPATSTOLIST || ALParam == WM_RESPONSEMEALTICKETMENULIST)
            ShowPnlProgressMessage(false);
        return true;
    default:
        // Returning false lets event() pass the message on to QWidget.
        return false;
    }
}

QTableWidget* fnPageGrid(QWidget* AParent, const QString& AName, int32_t ARowHeight, const QRect& APlace)
{
    auto* grid = new QTableWidget(AParent);
    grid->setObjectName(AName);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(ARowHeight);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Per-item scrolling makes the scroll bar value count rows, which prScrollGrid and
    // prSetGridButtons rely on.
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setShowGrid(false);
    grid->setGeometry(APlace);
    return grid;
}

QString fnCellText(const QTableWidget* AGrid, int32_t ARow, int32_t AColumn)
{
    const QTableWidgetItem* item = AGrid->item(ARow, AColumn);
    // A cell that has no item reads as an empty string.
    return item ? item->text() : QString();
}

void prSetCell(QTableWidget* AGrid, int32_t ARow, int32_t AColumn, const QString& AText, Qt::Alignment AAlignment)
{
    // Any item already in the cell is replaced.
    auto* item = new QTableWidgetItem(AText);
    item->setTextAlignment(AAlignment);
    AGrid->setItem(ARow, AColumn, item);
}

namespace {

// Rows that fit the grid's height whole.
int32_t fnVisibleRows(const QTableWidget* AGrid)
{
    // The max guards against division by zero and against a zero row count. For example, a
    // viewport 440 high with rows of 44 gives 10.
    const int32_t rowHeight = std::max(1, AGrid->verticalHeader()->defaultSectionSize());
    return std::max(1, AGrid->viewport()->height() / rowHeight);
}

} // namespace

void prScrollGrid(QTableWidget* AGrid, int32_t ARows, TImage* AUp, TImage* ADown)
{
    // For example, 25 rows with 10 visible give a last top of 15. With fewer rows than visible,
    // the last top is 0.
    const int32_t lastTop = std::max(0, AGrid->rowCount() - fnVisibleRows(AGrid));
    const int32_t top = AGrid->verticalScrollBar()->value();
    AGrid->verticalScrollBar()->setValue(std::clamp(top + ARows, 0, lastTop));
    prSetGridButtons(AGrid, AUp, ADown);
}

void prSetGridButtons(QTableWidget* AGrid, TImage* AUp, TImage* ADown)
{
    const int32_t top = AGrid->verticalScrollBar()->value();
    AUp->setEnabled(top > 0);
    // Down stays enabled while rows remain below the visible ones.
    ADown->setEnabled(top + fnVisibleRows(AGrid) < AGrid->rowCount());
}
