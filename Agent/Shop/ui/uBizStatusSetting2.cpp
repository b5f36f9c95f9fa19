/*
 * Shows the business status screen: headings, a top switch for all shops, and a scroll area whose
 * content panel holds one TfrmBizStatusSettingPanel per row of the model. Loading starts from a
 * single-shot timer that posts the list query. DoLoadData hands the reply to
 * TBizStatusSettingModel and rebuilds the rows. Top-switch and row presses run through
 * prRunChange, which counts the running changes in FChanging. A reload that arrives while a change
 * is still running, for example from inside the pause dialog's modal run, holds the rebuild until
 * the outermost change has returned. The wheel and the scroll pictures move the list by one row
 * height.
 */
#include "uBizStatusSetting2.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Shop/ui/uBizStatusPauseTimeSelect.h"
#include "Agent/Shop/ui/uBizStatusSettingPanel.h"

namespace {

constexpr int cMargin = 25;
constexpr int cListX = 14;
constexpr int cListTop = 190;
constexpr int cScrollWidth = 30;
// One click or one wheel notch moves the list by one row.
constexpr int cScrollStep = TfrmBizStatusSettingPanel::cRowHeight;

// A grey column heading placed 30 pixels above the list and centred over the given width.
QLabel* fnHeader(QWidget* parent, const QString& text, int x, int width)
{
    QLabel* label = fnPlainLabel(parent, 12);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(x, cListTop - 30, width, 24);
    label->setStyleSheet(QStringLiteral("color: #888888;"));
    return label;
}

} // namespace

TfrmBizStatusSetting2::TfrmBizStatusSetting2(QWidget* owner, TJsonSend send)
    : TfrmModalBase(owner)
    , FModel([this] { return FAskPauseTime ? FAskPauseTime() : AskPauseTime(); }, std::move(send))
{
    tmPatSto.setSingleShot(true);
    // With a 1 ms single shot, the first load starts from the event loop after construction rather
    // than inside the constructor.
    tmPatSto.setInterval(1);
    connect(&tmPatSto, &QTimer::timeout, this, &TfrmBizStatusSetting2::tmPatStoTimer);
    tmPatSto.start();
}

TfrmBizStatusSetting2::~TfrmBizStatusSetting2() = default;

void TfrmBizStatusSetting2::InitControls()
{
    auto* title = fnHeadlineLabel(pnlClient, QStringLiteral("영업 상태"));
    title->move(cMargin, 24);
    Img_Close = new TImage(pnlClient);
    Img_Close->setResName(QStringLiteral("IMG_X_CLOSE_OFF"));
    Img_Close->setResDownName(QStringLiteral("IMG_X_CLOSE_ON"));
    Img_Close->setGeometry(pnlClient->width() - cMargin - 36, 20, 36, 36);
    connect(Img_Close, &TImage::Click, this, &QDialog::reject);

    QLabel* allShops = fnPlainLabel(pnlClient, 15);
    allShops->setText(QStringLiteral("전체매장 영업임시중지 설정"));
    allShops->setGeometry(cMargin, 84, 240, 40);
    allShops->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Img_Sales_Open = new TImage(pnlClient);
    Img_Sales_Open->setResName(QStringLiteral("BTN_SALES_OPEN_OFF"));
    Img_Sales_Open->setResDownName(QStringLiteral("BTN_SALES_OPEN_ON"));
    Img_Sales_Open->setResDisableName(QStringLiteral("BTN_SALES_OPEN_DIS_OFF"));
    Img_Sales_Open->setResDisDownName(QStringLiteral("BTN_SALES_OPEN_DIS_ON"));
    Img_Sales_Open->setGroupIndex(1);
    Img_Sales_Open->setAllowAllUp(true);
    Img_Sales_Open->setSkipDownStateClick(false);
    Img_Sales_Open->setGeometry(pnlClient->width() - cMargin - 80, 86, 80, 36);
    // The top switch stays disabled until a list has loaded; a failed request disables it again.
    Img_Sales_Open->setEnabled(false);
    connect(Img_Sales_Open, &TImage::MouseDown, this, &TfrmBizStatusSetting2::Img_Sales_OpenMouseDown);
    LB_StopTime = fnPlainLabel(pnlClient, 13);
    LB_StopTime->setGeometry(cMargin + 240, 84, 120, 40);
    LB_StopTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LB_StopTime->setStyleSheet(QStringLiteral("color: #FB521C;"));

    using TRow = TfrmBizStatusSettingPanel;
    // Each heading spans one column of the row panel, shifted by cListX so it lines up over the
    // scroll area.
    fnHeader(pnlClient, QStringLiteral("가게명"), cListX + TRow::cNameX, TRow::cExpsX - TRow::cNameX);
    fnHeader(pnlClient, QStringLiteral("노출"), cListX + TRow::cExpsX, TRow::cStopTimeX - TRow::cExpsX);
    fnHeader(pnlClient, QStringLiteral("중지"), cListX + TRow::cStopTimeX, TRow::cSwitchX - TRow::cStopTimeX);
    const QString switches[] = {QStringLiteral("영업"), QStringLiteral("배달"), QStringLiteral("포장"), QStringLiteral("매장")};
    // The four switch headings are cSwitchStep wide each, matching the toggles placed cSwitchStep
    // apart in every row.
    for (int i = 0; i < 4; ++i)
        fnHeader(pnlClient, switches[i], cListX + TRow::cSwitchX + i * TRow::cSwitchStep, TRow::cSwitchStep);

    SB_ShopInfo = new QScrollArea(pnlClient);
    SB_ShopInfo->setFrameShape(QFrame::NoFrame);
    SB_ShopInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both bars are hidden, but the vertical bar still holds the range and position that prScroll
    // and the scroll pictures use.
    SB_ShopInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SB_ShopInfo->setGeometry(cListX, cListTop, TRow::cRowWidth, pnlClient->height() - cListTop - cMargin);
    // Wheel events over the list are caught here and handled in eventFilter.
    SB_ShopInfo->viewport()->installEventFilter(this);
    FRowsPanel = new QWidget;
    FRowsPanel->setStyleSheet(QStringLiteral("background: white;"));
    // The scroll area takes ownership of the content panel, which has no parent until this call.
    SB_ShopInfo->setWidget(FRowsPanel);

    const int scrollX = cListX + TRow::cRowWidth + 8;
    Img_Scroll_Up = new TImage(pnlClient);
    Img_Scroll_Up->setResName(QStringLiteral("IMG_SCROLL_UP_OFF"));
    Img_Scroll_Up->setResDownName(QStringLiteral("IMG_SCROLL_UP_ON"));
    Img_Scroll_Up->setResDisableName(QStringLiteral("IMG_SCROLL_UP_DISABLE"));
    Img_Scroll_Up->setGeometry(scrollX, cListTop, cScrollWidth, 60);
    Img_Scroll_Down = new TImage(pnlClient);
    Img_Scroll_Down->setResName(QStringLiteral("IMG_SCROLL_DOWN_OFF"));
    Img_Scroll_Down->setResDownName(QStringLiteral("IMG_SCROLL_DOWN_ON"));
    Img_Scroll_Down->setResDisableName(QStringLiteral("IMG_SCROLL_DOWN_DISABLE"));
    Img_Scroll_Down->setGeometry(scrollX, pnlClient->height() - cMargin - 60, cScrollWidth, 60);
    // Both scroll pictures start disabled; prRefreshScrollButtons sets them after each rebuild and
    // each scroll.
    Img_Scroll_Up->setEnabled(false);
    Img_Scroll_Down->setEnabled(false);
    connect(Img_Scroll_Up, &TImage::Click, this, [this] { prScroll(-cScrollStep); });
    connect(Img_Scroll_Down, &TImage::Click, this, [this] { prScroll(cScrollStep); });
}

void TfrmBizStatusSetting2::SetChangeOpenStatus(std::function<void()> value)
{
    FModel.SetChangeOpenStatus(std::move(value));
}

void TfrmBizStatusSetting2::RefreshData()
{
    // Restarting the timer sends the query later, from the event loop, not from inside the caller.
    tmPatSto.start();
}

void TfrmBizStatusSetting2::tmPatStoTimer()
{
    tmPatSto.stop();
    ShowPnlProgressMessage(true);
}

void TfrmBizStatusSetting2::ShowPnlProgressMessage(bool show)
{
    prShowRequestRolling(show, [this] {
        // The callback posts the list query with the model's request body.
        prPostRequest(gUrlRequestQryBizStatListPca.fnGet(), TBizStatusSettingModel::fnLoadRequest());
    });
}

void TfrmBizStatusSetting2::DoLoadData(const QString& text)
{
    // Only a reply the model reports as loLoaded touches the rows; any other result only ends the
    // progress display.
    if (FModel.DoLoadData(text) == TBizStatusSettingModel::loLoaded) {
        // A reload inside the pause dialog must not free the row whose
        // press is still running: the rows are rebuilt once it has returned.
        if (FChanging > 0) {
            // The top switch is also left untouched here; the queued rebuild in prRunChange
            // refreshes it together with the rows.
            FRebuildHeld = true;
            ShowPnlProgressMessage(false);
            return;
        }
        prRebuildRows();
        prRefreshTopSwitch();
        Img_Sales_Open->setEnabled(true);
    }
    ShowPnlProgressMessage(false);
}

void TfrmBizStatusSetting2::DoRequestFailed()
{
    Img_Sales_Open->setEnabled(false);
}

void TfrmBizStatusSetting2::prRebuildRows()
{
    // The old rows are deleted before new ones are made. Each new row's Index is its position in
    // fnRows, which prApplyRows relies on.
    for (TfrmBizStatusSettingPanel* row : FList)
        delete row;
    FList.clear();
    const TShopSaleInfoList& rows = FModel.fnRows();
    // The content height is the row count times 55; for example, 12 rows give 660 pixels, and the
    // scroll range is 660 less the viewport height.
    FRowsPanel->resize(TfrmBizStatusSettingPanel::cRowWidth, int(rows.size()) * TfrmBizStatusSettingPanel::cRowHeight);
    for (int32_t i = 0; i < rows.size(); ++i) {
        auto* row = new TfrmBizStatusSettingPanel(FRowsPanel);
        row->move(0, i * TfrmBizStatusSettingPanel::cRowHeight);
        row->Index = i;
        // The callbacks carry only the row index; the model looks up the record when the press
        // runs.
        row->OnSalesOpen = [this](int32_t index) {
            prRunChange([this, index] { return FModel.prRowSalesOpen(index); });
        };
        row->OnChannel = [this](int32_t index, TBizChannel channel, bool down) {
            prRunChange([this, index, channel, down] { return FModel.prRowChannel(index, channel, down); });
        };
        row->SetShopSaleInfo(rows[i]);
        row->ApplyData();
        row->show();
        FList.push_back(row);
    }
    // The content height has changed, so the scroll pictures are set again.
    prRefreshScrollButtons();
}

void TfrmBizStatusSetting2::prApplyRows()
{
    // Repaints the existing rows in place without deleting them. This needs FList to still match
    // the model's rows, which holds only while no rebuild is held.
    const TShopSaleInfoList& rows = FModel.fnRows();
    for (TfrmBizStatusSettingPanel* row : FList) {
        row->SetShopSaleInfo(rows[row->Index]);
        row->ApplyData();
    }
}

void TfrmBizStatusSetting2::prRefreshTopSwitch()
{
    Img_Sales_Open->setDown(FModel.fnBizOpenPause() == cBizStatOpen);
    LB_StopTime->setText(FModel.fnTopStopText());
}

void TfrmBizStatusSetting2::prRunChange(const std::function<TBizStatusSettingModel::TChangeOutcome()>& change)
{
    // A change may open the pause dialog, whose modal loop can deliver a reload or another press.
    // Nested changes raise the depth further.
    ++FChanging;
    prAfterChange(change());
    --FChanging;
    // Only the outermost change releases a held rebuild.
    if (FChanging == 0 && FRebuildHeld) {
        FRebuildHeld = false;
        // Queued: the press that ran the change is still on the stack.
        QMetaObject::invokeMethod(
            this,
            [this] {
                prRebuildRows();
                prRefreshTopSwitch();
                Img_Sales_Open->setEnabled(true);
                // Re-enables the rows that prAfterChange disabled while they no longer matched the
                // list.
                FRowsPanel->setEnabled(true);
            },
            Qt::QueuedConnection);
    }
}

void TfrmBizStatusSetting2::prAfterChange(TBizStatusSettingModel::TChangeOutcome outcome)
{
    // The press runs inside a row's handler: the rows are repainted, never
    // rebuilt, until it has returned. After a reload meanwhile they no
    // longer match the list and wait for the rebuild.
    if (FRebuildHeld)
        FRowsPanel->setEnabled(false);
    else
        prApplyRows();
    // The top switch and its stop label follow the model whatever the outcome.
    prRefreshTopSwitch();
    // A refused change shows a message, and coReload loads the list again; any other outcome gets
    // only the repaint above.
    if (outcome == TBizStatusSettingModel::coRefused)
        fnShowMessagePopUp(this, QString(), QStringLiteral("영업설정이 저장되지 않았습니다."), false, 0, true);
    else if (outcome == TBizStatusSettingModel::coReload)
        RefreshData();
}

void TfrmBizStatusSetting2::Img_Sales_OpenMouseDown()
{
    // Passes the top switch's Down state as it is when the mouse-down handler runs.
    prRunChange([this] { return FModel.prTopSwitch(Img_Sales_Open->Down()); });
}

std::optional<QString> TfrmBizStatusSetting2::AskPauseTime()
{
    // The suspension object lives until the return, spanning the dialog's whole modal run.
    TModalHooksSuspension suspension;
    // The unique_ptr deletes the dialog on every return; SelectTime is read before that happens.
    const std::unique_ptr<TfrmBizStatusPauseTimeSelect> dialog = fnCreate<TfrmBizStatusPauseTimeSelect>(this);
    dialog->RefreshInit();
    // Anything but Accepted, such as the close picture's reject, gives nullopt; an accepted "계속
    // 중지" gives an empty string.
    if (fnShowModalOverPopUpScreen(dialog.get(), this) != QDialog::Accepted)
        return std::nullopt;
    return dialog->SelectTime();
}

bool TfrmBizStatusSetting2::eventFilter(QObject* watched, QEvent* event)
{
    if (SB_ShopInfo && watched == SB_ShopInfo->viewport() && event->type() == QEvent::Wheel) {
        // The wheel event is consumed. A notch down (negative y) scrolls one row down and a notch
        // up scrolls one row up, whatever the delta's size.
        prScroll(static_cast<QWheelEvent*>(event)->angleDelta().y() < 0 ? cScrollStep : -cScrollStep);
        return true;
    }
    return TfrmModalBase::eventFilter(watched, event);
}

void TfrmBizStatusSetting2::prScroll(int32_t step)
{
    QScrollBar* bar = SB_ShopInfo->verticalScrollBar();
    const int position = bar->value();
    // The bar moves only when there is room in that direction; QScrollBar::setValue clamps an
    // overshooting last step to the range.
    if (step > 0 && position < bar->maximum())
        bar->setValue(position + step);
    else if (step < 0 && position > 0)
        bar->setValue(position + step);
    prRefreshScrollButtons();
}

void TfrmBizStatusSetting2::prRefreshScrollButtons()
{
    QScrollBar* bar = SB_ShopInfo->verticalScrollBar();
    // When the content is no taller than the viewport, the maximum is 0 and both pictures are
    // disabled.
    Img_Scroll_Up->setEnabled(bar->value() > 0);
    Img_Scroll_Down->setEnabled(bar->value() < bar->maximum());
}
