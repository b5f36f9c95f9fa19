#include "uShopScreenBase.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Common/uWindowLayout.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uOutsidePressFilter.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRolling.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Widgets/uShopBox.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Shop/uShopSettingsReply.h"

namespace {

// The shops of a shop-list reply into the box; false when the reply was
// unreadable or the box shows no shop, so that the spinner closes.
bool fnFillShopBox(TShopBox& box, const QString& tag, const QString& reply)
{
    QList<TPatStoRow> rows;
    if (!fnReadShopList(tag, reply, rows))
        return false;
    QList<TShopBoxRow> shops;
    for (const TPatStoRow& row : rows)
        shops.append({row.FPatStoNm, row.FPatStoNo});
    return box.fnShowShops(shops);
}

} // namespace

TShopScreenBase::TShopScreenBase(QWidget* owner, const QString& name, const QString& title, const QSize& size)
    : QDialog(owner)
    , FPostRequest(&prPostRequestHttp)
    , FSendRequest([](const QString& url, const QString& request, QString& reply) { return fnSendJSonObject(url, request, reply); })
{
    setObjectName(name);
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(title);
    setFixedSize(size);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    fnTextLabel(this, title, QRect(30, 20, 400, 40), 24);
}

void TShopScreenBase::prStartShops(TShopBoxOptions boxOptions, const QString& shopListTag, QWidget* spinnerOwner)
{
    FShopListTag = shopListTag;
    FSpinnerOwner = spinnerOwner ? spinnerOwner : this;
    FShopBox = new TShopBox(this, std::move(boxOptions));
    connect(FShopBox->tmPatSto, &QTimer::timeout, this, [this] {
        ShowProgress(true, [this] {
            prPostRequest(fnShopListRequest(gBizRegNo.fnGet()), gUrlRequestQryShopInfo.fnGet(), WM_RESPONSEPATSTOLIST);
        });
    });
    prSetFormStyle(this);
    FShopBox->tmPatSto->start();
}

QString TShopScreenBase::PatStoNo() const
{
    return FShopBox ? FShopBox->PatStoNo() : QString();
}

void TShopScreenBase::ShowProgress(bool show, std::function<void()> startProc1, std::function<void()> startProc2)
{
    prShowRolling(show, FSpinnerOwner ? FSpinnerOwner : this, std::move(startProc1), std::move(startProc2));
}

void TShopScreenBase::prPostRequest(const QString& body, const QString& url, int msg)
{
    auto record = std::make_unique<TRequestHttp>();
    record->RequestStr = body;
    record->Url = url;
    record->Msg = msg;
    record->Target = fnHandle();
    if (FPostRequest)
        FPostRequest(record);
    // Not taken: no answer would ever come to close the spinner.
    if (record)
        fnPostMessage(this, WM_RESPONSEERROR, 0, msg);
}

void TShopScreenBase::prShowMessage(const QString& text)
{
    fnShowMessagePopUp(this, QString(), text, false, 0, true);
}

TOutsidePressFilter* TShopScreenBase::fnCloseListsOnOutsidePress()
{
    auto* filter = new TOutsidePressFilter(this);
    filter->prAdd({[this] { return isVisible() && FShopBox->fnListOpen(); }, [this](QWidget* widget) { return FShopBox->fnKeepsListOpen(widget); },
        [this] { FShopBox->prCloseList(); }});
    return filter;
}

void TShopScreenBase::WMResponsePatStoList(const QString& reply)
{
    if (!fnFillShopBox(*FShopBox, FShopListTag, reply))
        ShowProgress(false);
}

bool TShopScreenBase::event(QEvent* event)
{
    auto* message = dynamic_cast<TMessageEvent*>(event);
    if (!message)
        return QDialog::event(event);
    const QString* payload = message->fnPayload<QString>();
    const QString reply = payload ? *payload : QString();
    switch (message->fnMsg()) {
    case WM_RESPONSEPATSTOLIST:
        WMResponsePatStoList(reply);
        return true;
    case WM_RESPONSEERROR:
        if (message->fnLParam() == WM_RESPONSEPATSTOLIST)
            ShowProgress(false);
        else
            WMResponseError(static_cast<int>(message->fnLParam()));
        return true;
    default:
        return fnResponse(message->fnMsg(), reply) || QDialog::event(event);
    }
}

void TShopScreenBase::showEvent(QShowEvent* event)
{
    if (const QWidget* owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TShopScreenBase::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    prDrawFormFrame(this);
}

QTableWidget* fnScreenGrid(QWidget* parent, const QString& name, int32_t columns, int32_t rowHeight)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setColumnCount(columns);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setShowGrid(false);
    grid->setFrameShape(QFrame::NoFrame);
    return grid;
}

void prSetGridScrollImages(QTableWidget* grid, int32_t visibleRows, TImage* up, TImage* down)
{
    const int32_t rowHeight = grid->verticalHeader()->defaultSectionSize();
    const TScrollButtonsState state =
        fnGridScrollButtons(visibleRows * rowHeight, rowHeight, grid->rowCount(), grid->verticalScrollBar()->value());
    up->setEnabled(state.FUpEnabled);
    down->setEnabled(state.FDownEnabled);
}

void prScrollGrid(QTableWidget* grid, int32_t visibleRows, int32_t delta)
{
    QScrollBar* bar = grid->verticalScrollBar();
    const int32_t top = bar->value();
    if (delta < 0 && top > 0)
        bar->setValue(top - 1);
    else if (delta > 0 && top < grid->rowCount() - visibleRows)
        bar->setValue(top + 1);
}
