/*
 * Shows one order as a self-drawn card widget that owns its own copy of the order.
 * DisplayOrderPanelState builds the view from the order and the current time, and prPaint then
 * hands it to prRender. prRender lays out a picture that paintEvent blits, plus an animated state
 * image while one is needed. While the card is hidden, view and paint work is only flagged, and
 * prBringUpToDate or showEvent catches up. Messages from the order store refresh the copy in place
 * through fnCurrentCopy. SetOrder swaps in a new copy and marks the view due.
 */
#include "uOrderPanel.h"

#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderStore.h"
#include "Agent/Server/uServiceReply.h"

namespace {

// Log line format with three parts: the handler's name, the message text and the order number.
const QString cReceivedFormat = QStringLiteral("%1 | %2 (%3)");

QString fnSortText(const QDateTime& AMoment)
{
    // The fixed-width digits make plain string order match time order.
    return AMoment.toString(QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace

TOrderPanel::TOrderPanel(QWidget* AOwner, std::unique_ptr<TOrder> AOrder, TOrderTabServices AServices,
                         uint64_t ARevision)
    : QWidget(AOwner)
    , FOrder(std::move(AOrder))
    , FServices(std::move(AServices))
    , FRevision(ARevision)
{
    // Images load before the first paint in DisplayOrderPanelState.
    prInitFormImages();
    setFixedSize(cWidth, cHeight);
    setCursor(Qt::PointingHandCursor);
    // The picture covers every pixel of the card.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Builds the view once right away, so a freshly built card already has a picture (or a pending
    // paint, if hidden).
    DisplayOrderPanelState();
}

TOrderPanel::~TOrderPanel() = default;

void TOrderPanel::DisplayOrderPanelState()
{
    const TPrepareTimes times = fnStorePrepareTimes();
    // The previous view is passed in so that fields the current location does not set carry over.
    // The call may also write progress values back into FOrder.
    FView = fnOrderPanelView(*FOrder, FView, fnGetCurrentDateTime(), times.FCookDeliveryTime, times.FCookTime);
    FViewDue = false;
    prPaint();
}

// A due view comes first because DisplayOrderPanelState paints on its own. Otherwise only a
// deferred repaint is replayed.
void TOrderPanel::prBringUpToDate()
{
    if (FViewDue)
        DisplayOrderPanelState();
    else if (FPaintDue)
        prPaint();
}

void TOrderPanel::prPaint()
{
    if (isHidden()) {
        // Remembered so that showEvent repaints once the card is shown again.
        FPaintDue = true;
        return;
    }
    FPaintDue = false;
    // Skips the layout when neither the view nor the colours changed since the last picture.
    if (FPainted && FView == FPaintedView && fnColors() == FPaintedColors)
        return;
    prRender();
}

TCardColors TOrderPanel::fnColors() const
{
    return fnCardColors(*FOrder, FSelected);
}

bool TOrderPanel::fnStateImageAnimated() const
{
    return FMovie != nullptr;
}

void TOrderPanel::prRender()
{
    const TCardColors colors = fnColors();
    // Counted on every actual layout; fnRenderCount exposes it.
    ++FRenderCount;
    FPainted = true;
    FPaintedView = FView;
    FPaintedColors = colors;
    FPicture = fnCardPicture(FView, colors);
    // Runs after the view is stored, since the animation choice follows FView.StateImage.
    prRenderStateImage();
    update();
}

void TOrderPanel::prRenderStateImage()
{
    // An unchanged image name keeps the running movie rather than restarting it.
    if (FView.StateImage == FStateImageName)
        return;
    FStateImageName = FView.StateImage;
    delete FMovie;
    FMovie = nullptr;
    if (FStateImageName != cAnimatedNewOrder)
        return;
    // The movie is parented to the card, so Qt also frees it with the widget.
    FMovie = new QMovie(fnResourcePath(FStateImageName), QByteArray(), this);
    // Each new frame repaints only the state image area, not the whole card.
    connect(FMovie, &QMovie::updated, this, [this] { update(cCardStateImageRect); });
    FMovie->start();
}

void TOrderPanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // Without a movie an empty pixmap is passed, and only the picture is drawn.
    prPaintCardPicture(painter, FPicture, FMovie ? FMovie->currentPixmap() : QPixmap());
}

QString TOrderPanel::OrdNo() const
{
    // Unlike the time getters below, this one tolerates a missing order.
    return FOrder ? FOrder->FOrdNo : QString();
}

QString TOrderPanel::OrderTime() const
{
    return fnSortText(FOrder->OrderTime());
}

QString TOrderPanel::AcptTime() const
{
    return fnSortText(FOrder->AcptTime());
}

QString TOrderPanel::IntegratedTime() const
{
    return fnSortText(FOrder->IntegratedTime());
}

void TOrderPanel::SetSelected(bool AValue)
{
    // Repeated calls with the same value do nothing, not even a repaint.
    if (FSelected == AValue)
        return;
    FSelected = AValue;
    if (AValue) {
        // Selecting a card moves reservation step 1 on to 2, which ends the switched colours that
        // fnCardColors gives step 1.
        if (FOrder->FRsrvCookSwitStep == 1)
            FOrder->FRsrvCookSwitStep = 2;
        // The first selection marks the order as looked at and saves that mark through the store,
        // if a store is available.
        if (!FOrder->FOrderRecognition) {
            FOrder->FOrderRecognition = true;
            if (TOrderStore* store = FServices.Store ? FServices.Store() : nullptr)
                store->SetOrderRecognition(*FOrder);
        }
        // A waiting order that is looked at stops animating: the static picture replaces the
        // animated one, and prRenderStateImage then drops the movie.
        if (FOrder->OrdProgStatCd() == QLatin1String("10") && FView.StateImage == cAnimatedNewOrder)
            FView.StateImage = QStringLiteral("IMG_NEW_ORDER");
    }
    // Colours depend on the selection, so this repaints even when the view itself is unchanged.
    prPaint();
}

void TOrderPanel::SetOrder(std::unique_ptr<TOrder> AOrder, uint64_t ARevision)
{
    if (!AOrder)
        return;
    FRevision = ARevision;
    // The highlight step is local to the card, so it moves from the old copy to the new one.
    AOrder->FRsrvCookSwitStep = FOrder->FRsrvCookSwitStep;
    // Outside status "10" an order always counts as looked at. While it waits, the old copy's flag
    // is kept.
    if (AOrder->OrdProgStatCd() != QLatin1String("10"))
        AOrder->FOrderRecognition = true;
    else
        AOrder->FOrderRecognition = FOrder->FOrderRecognition;
    FOrder = std::move(AOrder);
    // The view is rebuilt later by prBringUpToDate or DisplayOrderPanelState.
    FViewDue = true;
}

void TOrderPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Replays any view or paint work deferred while hidden.
    prBringUpToDate();
    if (FMovie)
        FMovie->setPaused(false);
}

// An animation that nobody sees stops its frame timer.
void TOrderPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (FMovie)
        FMovie->setPaused(true);
}

void TOrderPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A release counts as a click only when it happens inside the card, so pressing and dragging
    // off the card does not select it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT OnClick(this);
}

bool TOrderPanel::event(QEvent* event)
{
    const int type = static_cast<int>(event->type());
    // The card's own message types are handled here and marked as consumed. Every other event goes
    // on to QWidget.
    if (type == WM_PROGRESSVIEWCHANGE) {
        WmProgressViewChange(*static_cast<TMessageEvent*>(event));
        return true;
    }
    if (type == WM_RESERVATIONVIEWCHANGE) {
        WmReservationViewChange(*static_cast<TMessageEvent*>(event));
        return true;
    }
    if (type == WM_PICKUPTIMEOVER) {
        WMPickUpTimeOver(*static_cast<TMessageEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

std::unique_ptr<TOrder> TOrderPanel::fnCurrentCopy(TMessageEvent& AMessage, int AMsg)
{
    // A burst of one message costs one repaint.
    prRemovePostedMessages(this, AMsg);
    // The payload is the order number; a missing payload yields no copy.
    const QString* ordNo = AMessage.fnPayload<QString>();
    TOrderStore* store = FServices.Store ? FServices.Store() : nullptr;
    if (!ordNo || !store)
        return nullptr;
    std::unique_ptr<TOrder> copy = store->GetOrder(*ordNo);
    // A copy that moved to another location gives null, so the card keeps its current painting.
    if (!copy || copy->OrderLocation() != FOrder->OrderLocation())
        return nullptr;
    return copy;
}

void TOrderPanel::WmProgressViewChange(TMessageEvent& AMessage)
{
    const QString* ordNo = AMessage.fnPayload<QString>();
    // Logged before any checks, so even ignored messages leave a trace.
    prWriteLog(llComplete, cReceivedFormat.arg(QStringLiteral("uOrderPanel.WmProgressViewChange"),
                                               QStringLiteral("진행 중인 주문의 뷰 변경 알림이 성공적으로 수신되었습니다."),
                                               ordNo ? *ordNo : QString()));
    const std::unique_ptr<TOrder> copy = fnCurrentCopy(AMessage, WM_PROGRESSVIEWCHANGE);
    if (!copy)
        return;
    // The copy's card values (progress minutes, state word and so on) replace the card's own
    // copy's values.
    const TOrderCardValues values = copy->CardValues();
    FOrder->SetCardValues(values);
    // Clears the order's state image name so that a stale image does not return later.
    FOrder->FStateImageName.clear();
    // Patches the existing view in place instead of rebuilding it from the clock.
    prApplyProgressViewChange(FView, *FOrder, values);
    prPaint();
}

void TOrderPanel::WmReservationViewChange(TMessageEvent& AMessage)
{
    const QString* ordNo = AMessage.fnPayload<QString>();
    prWriteLog(llComplete, cReceivedFormat.arg(QStringLiteral("uOrderPanel.WmReservationViewChange"),
                                               QStringLiteral("예약 대기 중인 주문의 뷰 변경 알림이 성공적으로 수신되었습니다."),
                                               ordNo ? *ordNo : QString()));
    const std::unique_ptr<TOrder> copy = fnCurrentCopy(AMessage, WM_RESERVATIONVIEWCHANGE);
    if (!copy)
        return;
    const TOrderCardValues values = copy->CardValues();
    FOrder->SetCardValues(values);
    FOrder->FStateImageName.clear();
    // Unlike the progress change, this patch does not depend on the order's type or status.
    prApplyReservationViewChange(FView, values);
    prPaint();
}

void TOrderPanel::WMPickUpTimeOver(TMessageEvent& AMessage)
{
    const std::unique_ptr<TOrder> copy = fnCurrentCopy(AMessage, WM_PICKUPTIMEOVER);
    if (!copy)
        return;
    // Only the pickup-overdue flag is taken from the store's copy. Every other value of the card's
    // own copy stays.
    TOrderCardValues values = FOrder->CardValues();
    values.IsOverPickUpExptTime = copy->CardValues().IsOverPickUpExptTime;
    FOrder->SetCardValues(values);
    // A selected card re-emits its click so that listeners refresh the order they show. Nothing is
    // repainted here.
    if (FSelected)
        Q_EMIT OnClick(this);
}
