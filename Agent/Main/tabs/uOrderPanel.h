#pragma once

#include <memory>

#include <QString>
#include <QWidget>

#include "Agent/Main/tabs/uOrderCardPicture.h"
#include "Agent/Main/tabs/uOrderPanelState.h"
#include "Agent/Main/tabs/uOrderTabServices.h"
#include "Platform/Messages.h"

class QMovie;
class TOrder;
class TMessageEvent;

// One order card of the order list: 262 x 68, the order's type, settle time
// and ticket number on the left and its state on the right. It owns a copy
// of its order and keeps current between refreshes through the card
// messages of the order's state thread, addressed to its handle. The card
// draws all its parts itself: a list holds hundreds of cards.
class TOrderPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cWidth = cCardWidth;
    static constexpr int cHeight = cCardHeight;

    // Takes the order as the store handed it out, with the store's revision
    // of it (0: unknown), and paints it.
    TOrderPanel(QWidget* AOwner, std::unique_ptr<TOrder> AOrder, TOrderTabServices AServices,
                uint64_t ARevision = 0);
    ~TOrderPanel() override;

    // Works out the view by the order's location at the server-adjusted now
    // and repaints when the picture changed.
    void DisplayOrderPanelState();
    // Off the page a card defers its work: after a new copy its view, after
    // a card message or a selection change its repaint. The list brings it
    // up to date when it shows it.
    void prBringUpToDate();
    // How often the card laid out its picture anew.
    int fnRenderCount() const { return FRenderCount; }

    QString OrdNo() const;
    // "yyyyMMddHHmmss", for sorting.
    QString OrderTime() const;
    QString AcptTime() const;
    QString IntegratedTime() const;
    bool Selected() const { return FSelected; }
    void SetSelected(bool AValue);
    const TOrder& Order() const { return *FOrder; }
    // Keeps the previous copy's reservation highlight step and, while the
    // order waits, whether it was looked at. Does not repaint: the view is
    // due from then on.
    void SetOrder(std::unique_ptr<TOrder> AOrder, uint64_t ARevision = 0);
    // The store's revision of the order that the card's copy shows.
    uint64_t fnRevision() const { return FRevision; }

    // The handle that the order store addresses card messages to.
    THandle fnHandle() const { return FReceiver.fnHandle(); }
    const TOrderPanelView& fnView() const { return FView; }
    TCardColors fnColors() const;
    // Picture resource the state image shows; empty for none.
    QString fnStateImageName() const { return FStateImageName; }
    bool fnStateImageAnimated() const;
    // The parts the card draws, in paint order, as of its last picture.
    const std::vector<TCardItem>& fnDrawnItems() const { return FPicture.Items; }

Q_SIGNALS:
    // A click anywhere on the card, or a pickup-time change of the selected card.
    void OnClick(TOrderPanel* ASender);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays out the picture of the view and the colours.
    void prRender();
    // Repaints when the card is on the page and its picture changed; off the
    // page the repaint waits for the next showing.
    void prPaint();
    // Runs the animation while the animated picture shows, and only then.
    void prRenderStateImage();
    // The stored copy of the message's order while it still stands where
    // the card painted it; null otherwise.
    std::unique_ptr<TOrder> fnCurrentCopy(TMessageEvent& AMessage, int AMsg);
    void WmProgressViewChange(TMessageEvent& AMessage);
    void WmReservationViewChange(TMessageEvent& AMessage);
    void WMPickUpTimeOver(TMessageEvent& AMessage);

    std::unique_ptr<TOrder> FOrder;
    const TOrderTabServices FServices;
    bool FSelected = false;
    TCardPicture FPicture;
    // Only while the animated picture shows.
    QMovie* FMovie = nullptr;
    QString FStateImageName;
    uint64_t FRevision = 0;
    TOrderPanelView FView;
    bool FViewDue = false;
    bool FPaintDue = false;
    // What the picture shows, to skip a repaint that would change nothing.
    bool FPainted = false;
    TOrderPanelView FPaintedView;
    TCardColors FPaintedColors;
    int FRenderCount = 0;
    // Last: it unregisters before the rest goes.
    TMessageReceiver FReceiver{this};
};
