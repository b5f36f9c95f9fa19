#pragma once

#include <array>
#include <functional>
#include <unordered_map>
#include <memory>
#include <vector>

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Main/tabs/uOrderListPages.h"
#include "Agent/Main/tabs/uOrderTabServices.h"
#include "Agent/Order/uOrderStore.h"

class QFrame;
class QLabel;
class TOrder;
class TOrderPanel;

// Told the selected card's order (the list keeps it; the receiver copies
// what it needs) and whether its detail is to be asked for again.
using TOnShowDetailProc = std::function<void(const TOrder& AOrder, bool bRequest)>;
using TBooleanParameterProc = std::function<void(bool AValue)>;

// The paged column of order cards of the in-progress and finished tabs. It
// keeps no order data of its own: each refresh lists the store's orders and
// hands fresh copies of those that changed to the cards, which live on from
// refresh to refresh while their order stays listed. Only the cards on the
// page paint; the others catch up when their page shows.
class TfrmOrderList final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cEntryHeight = 68;
    static constexpr int cMaxPanelPerPage = 9;

    TfrmOrderList(QWidget* AOwner, TOrderTabServices AServices);
    ~TfrmOrderList() override;

    // Set before the list is first shown or refreshed.
    void SetViewType(TViewType AValue) { FViewType = AValue; }
    void SetOrderType1(TOrderType AValue) { FOrderTypes[0] = AValue; }
    void SetOrderType2(TOrderType AValue) { FOrderTypes[1] = AValue; }
    void SetOrderType3(TOrderType AValue) { FOrderTypes[2] = AValue; }
    void SetOnShowDetailProc(TOnShowDetailProc AValue) { FOnShowDetailProc = std::move(AValue); }
    void SetOnUnrecognizedOrderProc(TBooleanParameterProc AValue) { FOnUnrecognizedOrderProc = std::move(AValue); }
    const TBooleanParameterProc& OnUnrecognizedOrderProc() const { return FOnUnrecognizedOrderProc; }
    // Whether the tab that shows the list is the one in front; by default
    // whether the list can be seen.
    void SetIsTabInFrontFunc(std::function<bool()> AValue) { FIsTabInFront = std::move(AValue); }

    int32_t ReceptWaitCount() const { return static_cast<int32_t>(FReceptWaitPanelList.size()); }
    int32_t ProgressCount() const { return static_cast<int32_t>(FProgressPanelList.size()); }
    int32_t ReservationCount() const { return static_cast<int32_t>(FReservationPanelList.size()); }
    int32_t OrderCount() const { return ReceptWaitCount() + ProgressCount() + ReservationCount(); }
    int32_t FinishOrderCount() const { return static_cast<int32_t>(FFinishPanelList.size()); }
    int32_t FinishCount() const { return FFinishCount; }
    int32_t CancelCount() const { return FCancelCount; }
    int32_t Page() const { return FPage; }
    int32_t TotalPage() const { return FPages.fnPageCount(); }
    int32_t PanelPerPage() const { return FPanelPerPage; }
    bool SortOrder() const { return FSortOrder; }
    QString SelectOrdNo() const { return FSelectOrdNo; }
    int32_t SelectPageIndex() const { return FSelectPageIndex; }
    // The card of an order; null when none shows it.
    TOrderPanel* fnPanel(const QString& AOrdNo) const;
    // The entries (cards and headers) that can be seen, top to bottom.
    QList<QWidget*> fnVisibleEntries() const;

    void RefreshOrder();
    void RefreshOrderFinish();
    // Whether the store changed, added or removed an order of the list's
    // kind since the list's last refresh; true before the first.
    bool fnStoreChanged() const;
    void PageUp();
    void PageDown();
    void OrderDown();
    // Gives a fresh copy to the card that shows the order: true when one
    // took it (AOrder is then null), false when no card shows it.
    bool SetOrderInPanel(std::unique_ptr<TOrder>& AOrder);
    void SetSelectOrder(const QString& AOrdNo);
    bool IsUnrecognizedOrder() const;
    void ShowUnrecognizedOrder();
    // The sort switch: newest first when true.
    void lblNewSortClick(bool ANewestFirst);
    void OrderPanelClick(TOrderPanel* ASender);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* fnHeader(const QString& AName);
    QLabel* fnHeaderLabel(QFrame* AHeader, const QString& AName, const QString& AText, int AX, int APixelSize);
    // The headers and group lists of the view type, once.
    void prSetUpView();
    QList<TOrderType> fnOrderTypes() const;
    void prAddToPage(const QString& AKey, bool AHeader);
    // The card of the listed order, made (hidden) or reused, with a fresh
    // copy when the order changed since the card took its copy; null when
    // the order left the store meanwhile.
    // AKnown is the card that stood in the same place of the group at the
    // last refresh, if any: most cards stay where they were, and are then
    // found without a search.
    TOrderPanel* fnTakeOrder(TOrderStore* AStore, const TOrderListing& AListing, bool ARegister, TOrderPanel* AKnown);
    // Adds the group's cards to the list and the pages; the selected one
    // when it is among them.
    // AListed holds the listing each card of the group took, in step with
    // the group: a card whose listing is the same again is kept as it is.
    void prAddGroup(TOrderStore* AStore, const TOrderListingList& AOrders, std::vector<TOrderPanel*>& AGroup,
                    TOrderListingList& AListed, bool ARegister, TOrderPanel*& vSelected);
    void prFreeUnlistedPanels();
    // The refresh of the in-progress view when the store's changes since
    // the last one left every listing as it was; false when the listings
    // must be read whole.
    bool fnRefreshInPlace(TOrderStore* AStore);
    // The selected card when it stands where the selection noted it, on the
    // page shown; null otherwise.
    TOrderPanel* fnSelectedOnPage() const;
    void prDeselectAll();
    // Deselects every card, selects the chosen one and notes it; null when
    // the choice names no card.
    TOrderPanel* fnSelect(const TListSelection& ASelection);
    void ShowPage(int32_t APage);
    void prPutOffPage(QWidget* AWidget);
    void prHideAllBut(const std::vector<QWidget*>& AShown);
    void prShowDetail(TOrderPanel* APanel, bool ARequest);
    void SortProgressPanels();
    void prRebuildPages();
    void prPageTo(int32_t APage, bool ASelect);
    void prSetSortLabels();
    // The store's locations the view lists.
    std::vector<TOrderLocation> fnLocations() const;
    std::vector<uint64_t> fnRevisions(TOrderStore* AStore) const;

    const TOrderTabServices FServices;
    int32_t FPanelPerPage = cMaxPanelPerPage;
    TViewType FViewType = vtProgress;
    std::array<TOrderType, 3> FOrderTypes{otDelv, otPack, otShop};
    bool FSortOrder = true;
    QString FSelectOrdNo;
    int32_t FSelectPageIndex = -1;
    TOnShowDetailProc FOnShowDetailProc;
    TBooleanParameterProc FOnUnrecognizedOrderProc;
    std::function<bool()> FIsTabInFront;
    std::unordered_map<QString, std::unique_ptr<TOrderPanel>> FOrderPanelList;
    std::vector<TOrderPanel*> FReceptWaitPanelList;
    std::vector<TOrderPanel*> FProgressPanelList;
    std::vector<TOrderPanel*> FReservationPanelList;
    std::vector<TOrderPanel*> FFinishPanelList;
    // The listings the cards of each group took at the last refresh; valid
    // until a card takes a copy some other way or a group is re-sorted.
    TOrderListingList FReceptWaitListed;
    TOrderListingList FProgressListed;
    TOrderListingList FReservationListed;
    TOrderListingList FFinishListed;
    bool FListedValid = false;
    // The order types of the in-progress view's last full listing.
    QList<TOrderType> FListedTypes;
    TOrderListPages FPages;
    // The cards the last page change showed: only they need hiding when
    // another page shows.
    std::vector<QPointer<QWidget>> FShownCards;
    int32_t FPage = 1;
    int32_t FFinishCount = 0;
    int32_t FCancelCount = 0;
    bool FViewSetUp = false;
    // The store's revisions of the listed locations as the last refresh
    // read them; empty before the first.
    std::vector<uint64_t> FSeenRevisions;

    QWidget* pnlOrderList = nullptr;
    // Holds the cards off the page, out of sight and with repaints off: the
    // list's repaint switch passes it over, so its cost follows the page,
    // not the number of orders.
    QWidget* FOffPage = nullptr;
    QFrame* pnlReceptWait = nullptr;
    QLabel* lblReceptWaitCount = nullptr;
    QFrame* pnlProgress = nullptr;
    QLabel* lblProgress = nullptr;
    QLabel* lblNewSort = nullptr;
    QLabel* lblPastSort = nullptr;
    QFrame* pnlReservation = nullptr;
    QLabel* lblReservationCount = nullptr;
    QFrame* pnlFinish = nullptr;
    QLabel* lblFinishCount = nullptr;
    QFrame* ShpFinishCancel = nullptr;
    QLabel* lblCancelCount = nullptr;
    // Headers by name.
    QHash<QString, QWidget*> FHeaders;
};
