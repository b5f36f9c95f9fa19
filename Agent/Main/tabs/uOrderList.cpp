/*
 * Keeps a paged column of order cards for either the in-progress view (waiting, in-progress and
 * reserved groups) or the finished view. The constructor builds every header hidden, and the first
 * show or refresh deletes the headers the view type does not use. A refresh lists the store's
 * locations, reuses or creates one card per listed order through prAddGroup and fnTakeOrder,
 * rebuilds the page plan in FPages, frees cards no longer listed and then shows one page. Cards
 * off the page wait hidden under FOffPage with repaints off; ShowPage moves the page's cards onto
 * pnlOrderList. The selection is kept as order number, page and slot, and each change is reported
 * through the detail and unrecognized-order callbacks.
 */
#include "uOrderList.h"

#include <algorithm>
#include <unordered_set>

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

#include "Agent/Common/uWindowLayout.h"
#include "Agent/Main/tabs/uOrderPanel.h"
#include "Agent/Main/tabs/uOrderPanelState.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Order/uOrder.h"

namespace {

// Edits a copy of the widget's palette, so only the given role changes and every other colour
// stays.
void prSetColor(QWidget* AWidget, QPalette::ColorRole ARole, const QColor& AColor)
{
    QPalette palette = AWidget->palette();
    palette.setColor(ARole, AColor);
    AWidget->setPalette(palette);
}

} // namespace

// The default front-tab test is the list's own visibility until SetIsTabInFrontFunc replaces it.
// All four headers are built whatever the view type, because prSetUpView later deletes the unused
// ones; the view type may therefore still be set after construction.
TfrmOrderList::TfrmOrderList(QWidget* AOwner, TOrderTabServices AServices)
    : QWidget(AOwner)
    , FServices(std::move(AServices))
    , FIsTabInFront([this] { return isVisible(); })
{
    prSetFormStyle(this);
    setObjectName(QStringLiteral("frmOrderList"));
    // Sized for nine entries of 68 pixels; resizeEvent then derives how many entries a page holds.
    resize(TOrderPanel::cWidth, cEntryHeight * cMaxPanelPerPage);
    pnlOrderList = new QWidget(this);
    pnlOrderList->setObjectName(QStringLiteral("pnlOrderList"));
    prSetColor(pnlOrderList, QPalette::Window, fnCardColor(ccRest));
    pnlOrderList->setAutoFillBackground(true);
    // Child of pnlOrderList, hidden, with repaints off; cards are created under it and go back to
    // it when they leave the page.
    FOffPage = new QWidget(pnlOrderList);
    FOffPage->setObjectName(QStringLiteral("pnlOffPage"));
    FOffPage->hide();
    FOffPage->setUpdatesEnabled(false);

    pnlReceptWait = fnHeader(QStringLiteral("pnlReceptWait"));
    lblReceptWaitCount = fnHeaderLabel(pnlReceptWait, QStringLiteral("lblReceptWaitCount"),
                                       QStringLiteral("신규 0건"), 16, 20);
    pnlProgress = fnHeader(QStringLiteral("pnlProgress"));
    lblProgress = fnHeaderLabel(pnlProgress, QStringLiteral("lblProgress"), QStringLiteral("진행 0건"), 16, 20);
    lblNewSort = fnHeaderLabel(pnlProgress, QStringLiteral("lblNewSort"), QStringLiteral("최신순"), 150, 15);
    lblPastSort = fnHeaderLabel(pnlProgress, QStringLiteral("lblPastSort"), QStringLiteral("과거순"), 204, 15);
    // Clicks on the two sort labels reach lblNewSortClick through eventFilter.
    for (QLabel* label : {lblNewSort, lblPastSort}) {
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }
    pnlReservation = fnHeader(QStringLiteral("pnlReservation"));
    lblReservationCount = fnHeaderLabel(pnlReservation, QStringLiteral("lblReservationCount"),
                                        QStringLiteral("예약 0건"), 16, 20);
    pnlFinish = fnHeader(QStringLiteral("pnlFinish"));
    lblFinishCount = fnHeaderLabel(pnlFinish, QStringLiteral("lblFinishCount"), QStringLiteral("완료 0건"), 16, 20);
    // A 1-pixel divider between the finished and cancelled counts; RefreshOrderFinish sets its x
    // once the finished label has its width.
    ShpFinishCancel = new QFrame(pnlFinish);
    ShpFinishCancel->setObjectName(QStringLiteral("ShpFinishCancel"));
    ShpFinishCancel->setGeometry(0, 26, 1, 16);
    prSetColor(ShpFinishCancel, QPalette::Window, fnCardColor(ccInactiveSort));
    ShpFinishCancel->setAutoFillBackground(true);
    // Placed at x 0 for now; RefreshOrderFinish moves it past the divider.
    lblCancelCount = fnHeaderLabel(pnlFinish, QStringLiteral("lblCancelCount"), QStringLiteral("취소 0건"), 0, 20);
    // Colours the sort labels from FSortOrder, which starts as newest first.
    prSetSortLabels();
    for (QWidget* header : FHeaders)
        header->hide();
}

// The raw card lists are cleared before the map that owns the cards. Deleting a card removes it
// from its Qt parent, so the QWidget destructor does not delete it a second time.
TfrmOrderList::~TfrmOrderList()
{
    FPages.prClear();
    FReceptWaitPanelList.clear();
    FProgressPanelList.clear();
    FReservationPanelList.clear();
    FFinishPanelList.clear();
    FOrderPanelList.clear();
}

// The header's name is the key under which page entries refer to it, and under which FHeaders
// holds it.
QFrame* TfrmOrderList::fnHeader(const QString& AName)
{
    auto* header = new QFrame(pnlOrderList);
    header->setObjectName(AName);
    header->setGeometry(0, 0, TOrderPanel::cWidth, cEntryHeight);
    prSetColor(header, QPalette::Window, fnCardColor(ccRest));
    header->setAutoFillBackground(true);
    auto* line = new QFrame(header);
    // A 1-pixel line along the header's bottom edge, at y 67 for a 68-pixel entry.
    line->setGeometry(0, cEntryHeight - 1, TOrderPanel::cWidth, 1);
    prSetColor(line, QPalette::Window, fnCardColor(ccBottomLine));
    line->setAutoFillBackground(true);
    FHeaders.insert(AName, header);
    return header;
}

QLabel* TfrmOrderList::fnHeaderLabel(QFrame* AHeader, const QString& AName, const QString& AText, int AX,
                                     int APixelSize)
{
    auto* label = new QLabel(AText, AHeader);
    label->setObjectName(AName);
    label->setTextFormat(Qt::PlainText);
    QFont font(fnBuiltInFontName(QStringLiteral("Noto Sans KR Medium")));
    font.setPixelSize(APixelSize);
    label->setFont(font);
    prSetColor(label, QPalette::WindowText, Qt::white);
    // Vertically centred from its fitted height: for example, a label 28 pixels high sits at y (68
    // - 28) / 2 = 20.
    label->adjustSize();
    label->move(AX, (cEntryHeight - label->height()) / 2);
    return label;
}

// Runs once, so the view type must be set before the first show or refresh. A later change would
// find the other view's headers already deleted.
void TfrmOrderList::prSetUpView()
{
    if (FViewSetUp)
        return;
    FViewSetUp = true;
    for (QWidget* header : FHeaders)
        header->hide();
    // Removes the header from FHeaders before deleting it, so ShowPage and prHideAllBut never
    // reach a deleted frame. Its labels are deleted as its children, which is why their pointers
    // are cleared below.
    const auto drop = [this](QFrame*& AHeader) {
        FHeaders.remove(AHeader->objectName());
        delete AHeader;
        AHeader = nullptr;
    };
    if (FViewType == vtProgress) {
        drop(pnlFinish);
        lblFinishCount = lblCancelCount = nullptr;
        ShpFinishCancel = nullptr;
        pnlReceptWait->move(0, 0);
        pnlReceptWait->show();
    } else {
        drop(pnlReceptWait);
        drop(pnlReservation);
        drop(pnlProgress);
        // Null sort labels make prSetSortLabels return early and keep eventFilter from matching
        // them in the finished view.
        lblReceptWaitCount = lblProgress = lblNewSort = lblPastSort = lblReservationCount = nullptr;
        pnlFinish->move(0, 0);
        pnlFinish->show();
    }
}

void TfrmOrderList::showEvent(QShowEvent* event)
{
    prSetUpView();
    QWidget::showEvent(event);
}

void TfrmOrderList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    pnlOrderList->setGeometry(rect());
    // Only pages built after this use the new count. For example, a height of 500 gives min(9, 500
    // / 68) = 7 entries per page.
    FPanelPerPage = std::min(cMaxPanelPerPage, height() / cEntryHeight);
}

bool TfrmOrderList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && (watched == lblNewSort || watched == lblPastSort)) {
        lblNewSortClick(watched == lblNewSort);
        // Consumes the release so the label does nothing further with it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QList<TOrderType> TfrmOrderList::fnOrderTypes() const
{
    // Returned as a list so it can be compared with FListedTypes and passed to the store's
    // listing.
    return {FOrderTypes[0], FOrderTypes[1], FOrderTypes[2]};
}

TOrderPanel* TfrmOrderList::fnPanel(const QString& AOrdNo) const
{
    const auto found = FOrderPanelList.find(AOrdNo);
    return found == FOrderPanelList.end() ? nullptr : found->second.get();
}

QList<QWidget*> TfrmOrderList::fnVisibleEntries() const
{
    QList<QWidget*> entries;
    for (const TListEntry& entry : FPages.fnPage(FPage)) {
        // Header entries are looked up by name and card entries by order number. An entry whose
        // widget is gone, or is hidden relative to the list, is left out.
        QWidget* widget = entry.Header ? FHeaders.value(entry.Key) : fnPanel(entry.Key);
        if (widget && widget->isVisibleTo(this))
            entries.append(widget);
    }
    return entries;
}

void TfrmOrderList::prAddToPage(const QString& AKey, bool AHeader)
{
    // FPages decides where a new page starts from the entries-per-page count at the moment of
    // adding.
    FPages.prAdd(AKey, AHeader, FPanelPerPage);
}

TOrderPanel* TfrmOrderList::fnTakeOrder(TOrderStore* AStore, const TOrderListing& AListing, bool ARegister,
                                        TOrderPanel* AKnown)
{
    // AKnown is trusted only when it shows the same order number; otherwise the map is searched.
    TOrderPanel* panel = AKnown && AKnown->OrdNo() == AListing.OrdNo ? AKnown : fnPanel(AListing.OrdNo);
    // A card whose copy is current keeps it, and its picture.
    if (panel && AListing.Revision != 0 && panel->fnRevision() == AListing.Revision)
        return panel;
    // Revision 0 never counts as current, so such a listing always fetches a new copy.
    uint64_t revision = 0;
    std::unique_ptr<TOrder> copy = AStore->GetOrder(AListing.OrdNo, revision);
    // Gone since the listing: the next refresh lists it no more.
    if (!copy)
        return nullptr;
    // A card keeps its picture until ShowPage shows it with its new copy.
    if (panel) {
        panel->SetOrder(std::move(copy), revision);
        return panel;
    }
    // New cards start hidden under FOffPage and owned by the map. Their clicks go to
    // OrderPanelClick.
    auto created = std::make_unique<TOrderPanel>(FOffPage, std::move(copy), FServices, revision);
    prPutOffPage(created.get());
    connect(created.get(), &TOrderPanel::OnClick, this, &TfrmOrderList::OrderPanelClick);
    // The finished view passes false, so only in-progress cards register with the store.
    if (ARegister)
        AStore->SetOrderTarget(AListing.OrdNo, created->fnHandle());
    panel = created.get();
    FOrderPanelList.emplace(AListing.OrdNo, std::move(created));
    return panel;
}

namespace {

// The same order in the same revision; texts shared with the store compare
// without reading them.
bool fnSameListing(const TOrderListing& ALeft, const TOrderListing& ARight)
{
    // Revision 0 never matches. Differing lengths fail before any text is read.
    if (ALeft.Revision == 0 || ALeft.Revision != ARight.Revision || ALeft.OrdNo.size() != ARight.OrdNo.size())
        return false;
    return ALeft.OrdNo.constData() == ARight.OrdNo.constData() || ALeft.OrdNo == ARight.OrdNo;
}

} // namespace

void TfrmOrderList::prAddGroup(TOrderStore* AStore, const TOrderListingList& AOrders,
                               std::vector<TOrderPanel*>& AGroup, TOrderListingList& AListed, bool ARegister,
                               TOrderPanel*& vSelected)
{
    // The group as the last refresh left it: most cards keep their place
    // and their copy, and are then taken without a search or a copy.
    const std::vector<TOrderPanel*> before = std::move(AGroup);
    // Without FListedValid the old listings are dropped, so every place goes through fnTakeOrder,
    // which still reuses current cards by revision.
    const TOrderListingList listedBefore = FListedValid ? std::move(AListed) : TOrderListingList();
    // A moved-from vector is in an unspecified state, so it is cleared before reuse.
    AGroup.clear();
    AGroup.reserve(AOrders.size());
    AListed.clear();
    AListed.reserve(AOrders.size());
    // Cards are kept by order number, so the selected order's card, if it
    // has one, is found by its pointer.
    TOrderPanel* selectedCard = FSelectOrdNo.isEmpty() ? nullptr : fnPanel(FSelectOrdNo);
    for (const TOrderListing& listing : AOrders) {
        // The place counts cards added, not listings read, so a skipped listing shifts the later
        // ones onto the old cards one place up. fnSameListing then rejects them unless the listing
        // matches.
        const size_t place = AGroup.size();
        TOrderPanel* known = place < before.size() ? before[place] : nullptr;
        TOrderPanel* panel = known && place < listedBefore.size() && fnSameListing(listedBefore[place], listing)
                                 ? known
                                 : fnTakeOrder(AStore, listing, ARegister, known);
        if (!panel)
            continue;
        AGroup.push_back(panel);
        AListed.push_back(listing);
        prAddToPage(listing.OrdNo, false);
        // With no card yet for the selected order, a card created in this pass is matched by order
        // number instead.
        const bool isSelected = selectedCard ? panel == selectedCard
                                             : !FSelectOrdNo.isEmpty() && listing.OrdNo == FSelectOrdNo;
        if (isSelected) {
            panel->SetSelected(true);
            // The entry just added is the selected card's, so its page becomes the current page
            // and its slot is recorded.
            const TListSelection found = FPages.fnLastEntry();
            FPage = found.Page;
            FSelectPageIndex = found.Slot;
            vSelected = panel;
        }
    }
}

void TfrmOrderList::prFreeUnlistedPanels()
{
    // Each card stands in one group at most: as many cards listed as exist
    // leaves none to free.
    size_t listedCount = 0;
    // In the in-progress view the finished group is empty, and the reverse holds in the finished
    // view, so the sum counts the cards now listed.
    for (const auto* group : {&FReceptWaitPanelList, &FProgressPanelList, &FReservationPanelList, &FFinishPanelList})
        listedCount += group->size();
    if (listedCount == FOrderPanelList.size())
        return;
    std::unordered_set<const TOrderPanel*> listed;
    for (const auto* group : {&FReceptWaitPanelList, &FProgressPanelList, &FReservationPanelList, &FFinishPanelList})
        listed.insert(group->begin(), group->end());
    for (auto it = FOrderPanelList.begin(); it != FOrderPanelList.end();) {
        if (listed.count(it->second.get()) != 0)
            ++it;
        else
            it = FOrderPanelList.erase(it);
    }
}

std::vector<TOrderLocation> TfrmOrderList::fnLocations() const
{
    // The order of these locations is the order of FSeenRevisions, which fnRefreshInPlace indexes
    // in step.
    if (FViewType == vtFinish)
        return {olFinish};
    return {olReceptWait, olProgress, olReservation};
}

std::vector<uint64_t> TfrmOrderList::fnRevisions(TOrderStore* AStore) const
{
    std::vector<uint64_t> revisions;
    // A null store yields no revisions; compared with a non-empty FSeenRevisions this counts as
    // changed.
    if (!AStore)
        return revisions;
    for (TOrderLocation location : fnLocations())
        revisions.push_back(AStore->fnRevision(location));
    return revisions;
}

bool TfrmOrderList::fnStoreChanged() const
{
    TOrderStore* store = FServices.Store ? FServices.Store() : nullptr;
    // For example, seen revisions {4, 7, 2} against current {4, 8, 2} report a change; an empty
    // seen list reports one before the first refresh.
    return FSeenRevisions.empty() || fnRevisions(store) != FSeenRevisions;
}

bool TfrmOrderList::fnRefreshInPlace(TOrderStore* AStore)
{
    // Any changed order type filter needs a full listing, because the set of cards could differ.
    if (!AStore || !FListedValid || FSeenRevisions.empty() || fnOrderTypes() != FListedTypes)
        return false;
    // A full refresh brings the selected card's page back into view and
    // falls back on another card without one: only with the selected card
    // on the page shown is there nothing to move.
    TOrderPanel* selected = fnSelectedOnPage();
    if (!selected)
        return false;
    // Read before the changes: whatever changes meanwhile shows again at the
    // next refresh.
    std::vector<uint64_t> revisions = fnRevisions(AStore);
    const std::vector<TOrderLocation> locations = fnLocations();
    TOrderListingList changed;
    for (size_t index = 0; index < locations.size(); ++index) {
        // A location whose changes are not all in place ends this path without touching
        // FSeenRevisions, and RefreshOrder then lists everything.
        if (!AStore->fnChangesInPlace(locations[index], FSeenRevisions[index], changed))
            return false;
    }
    FSeenRevisions = std::move(revisions);
    {
        TUpdateLock lock(this);
        // The places and pages stay; the listing a place noted goes stale,
        // and the next full refresh finds the card current by its revision.
        for (const TOrderListing& listing : changed) {
            // No card: the type filter leaves the order out.
            if (TOrderPanel* panel = fnPanel(listing.OrdNo))
                fnTakeOrder(AStore, listing, true, panel);
        }
        // Cards on the page that took a new copy repaint with it; those off the page catch up when
        // their page shows.
        ShowPage(FPage);
    }
    ShowUnrecognizedOrder();
    prShowDetail(selected, true);
    return true;
}

TOrderPanel* TfrmOrderList::fnSelectedOnPage() const
{
    if (FSelectOrdNo.isEmpty() || FSelectPageIndex < 0)
        return nullptr;
    const std::vector<TListEntry>& entries = FPages.fnPage(FPage);
    // The slot must be in range on the current page and still hold the selected order; otherwise
    // the shortcut is refused.
    if (static_cast<size_t>(FSelectPageIndex) >= entries.size() || entries[FSelectPageIndex].Key != FSelectOrdNo)
        return nullptr;
    return fnPanel(FSelectOrdNo);
}

void TfrmOrderList::RefreshOrder()
{
    prSetUpView();
    if (FViewType != vtProgress)
        return;
    TOrderStore* store = FServices.Store ? FServices.Store() : nullptr;
    // When no order came, left or moved, only the changed cards take copies.
    if (fnRefreshInPlace(store))
        return;
    // Read before the listings, so anything that changes during them differs at the next check.
    FSeenRevisions = fnRevisions(store);
    // Only the orders that changed since the cards took them are copied.
    const QList<TOrderType> types = fnOrderTypes();
    FListedTypes = types;
    const auto listing = [&](TOrderLocation ALocation) {
        return store ? store->GetOrderListing(ALocation, FSortOrder, types) : TOrderListingList();
    };
    const TOrderListingList waiting = listing(olReceptWait);
    const TOrderListingList progress = listing(olProgress);
    const TOrderListingList reservations = listing(olReservation);
    TOrderPanel* selected = nullptr;
    {
        TUpdateLock lock(this);
        // Counts come from the listings, so an order whose copy fails in prAddGroup is still
        // counted in the header.
        lblReceptWaitCount->setText(QStringLiteral("신규 %1건").arg(waiting.size()));
        lblReceptWaitCount->adjustSize();
        lblProgress->setText(QStringLiteral("진행 %1건").arg(progress.size()));
        lblProgress->adjustSize();
        lblReservationCount->setText(QStringLiteral("예약 %1건").arg(reservations.size()));
        lblReservationCount->adjustSize();
        FPages.prClear();
        pnlReceptWait->move(0, 0);
        pnlReceptWait->show();
        pnlProgress->hide();
        pnlReservation->hide();
        // The waiting header always heads the first page, even with no waiting orders. The other
        // two headers are added only when their group has orders.
        prAddToPage(pnlReceptWait->objectName(), true);
        // Each group is rebuilt even when empty, which clears cards left from the last refresh.
        prAddGroup(store, waiting, FReceptWaitPanelList, FReceptWaitListed, true, selected);
        if (!progress.empty())
            prAddToPage(pnlProgress->objectName(), true);
        prAddGroup(store, progress, FProgressPanelList, FProgressListed, true, selected);
        if (!reservations.empty())
            prAddToPage(pnlReservation->objectName(), true);
        prAddGroup(store, reservations, FReservationPanelList, FReservationListed, true, selected);
        // Set before freeing cards so the new listings serve as the baseline for the next refresh.
        FListedValid = true;
        prFreeUnlistedPanels();
        if (!selected)
            selected = fnSelect(FPages.SelectFallbackOrder(FPage, FSelectPageIndex));
        ShowPage(FPage);
    }
    // Run after the lock scope ends, with the groups up to date.
    ShowUnrecognizedOrder();
    prShowDetail(selected, true);
}

void TfrmOrderList::RefreshOrderFinish()
{
    prSetUpView();
    if (FViewType != vtFinish)
        return;
    TOrderStore* store = FServices.Store ? FServices.Store() : nullptr;
    FSeenRevisions = fnRevisions(store);
    // The finished view has no in-place shortcut: each refresh lists its location whole.
    const TOrderListingList finished =
        store ? store->GetOrderListing(olFinish, FSortOrder, fnOrderTypes()) : TOrderListingList();
    TOrderPanel* selected = nullptr;
    {
        TUpdateLock lock(this);
        FFinishCount = 0;
        FCancelCount = 0;
        FPages.prClear();
        pnlFinish->move(0, 0);
        pnlFinish->show();
        prAddToPage(pnlFinish->objectName(), true);
        // ARegister is false: finished cards are not set as the store's targets.
        prAddGroup(store, finished, FFinishPanelList, FFinishListed, false, selected);
        FListedValid = true;
        for (const TOrderPanel* panel : FFinishPanelList) {
            // Cards with progress status "90" count toward the cancelled label; all others toward
            // the finished label.
            if (panel->Order().OrdProgStatCd() == QLatin1String("90"))
                ++FCancelCount;
            else
                ++FFinishCount;
        }
        lblFinishCount->setText(QStringLiteral("완료 %1건").arg(FFinishCount));
        lblFinishCount->adjustSize();
        // geometry().right() is the last pixel column, so +1 gives the edge and +10 the gap. For
        // example, a label at x 16 that is 60 wide has right() 75, so the divider goes to 86.
        ShpFinishCancel->move(lblFinishCount->geometry().right() + 1 + 10, ShpFinishCancel->y());
        lblCancelCount->setText(QStringLiteral("취소 %1건").arg(FCancelCount));
        lblCancelCount->adjustSize();
        // The cancelled label goes 10 pixels past the divider: right() 86 + 1 + 10 = 97.
        lblCancelCount->move(ShpFinishCancel->geometry().right() + 1 + 10, lblCancelCount->y());
        prFreeUnlistedPanels();
        if (!selected)
            selected = fnSelect(FPages.SelectFallbackOrder(FPage, FSelectPageIndex));
        ShowPage(FPage);
    }
    prShowDetail(selected, true);
}

void TfrmOrderList::prDeselectAll()
{
    for (auto& [ordNo, panel] : FOrderPanelList)
        panel->SetSelected(false);
}

TOrderPanel* TfrmOrderList::fnSelect(const TListSelection& ASelection)
{
    FPage = ASelection.Page;
    FSelectPageIndex = ASelection.Slot;
    FSelectOrdNo = ASelection.Key;
    // An empty key or an order with no card clears the selection, but FPage still takes the
    // proposed page.
    TOrderPanel* panel = ASelection.Key.isEmpty() ? nullptr : fnPanel(ASelection.Key);
    if (!panel) {
        FSelectPageIndex = -1;
        FSelectOrdNo.clear();
        return nullptr;
    }
    // Clears every card, not just those on the page, so only one card stays selected.
    prDeselectAll();
    panel->SetSelected(true);
    return panel;
}

void TfrmOrderList::prPutOffPage(QWidget* AWidget)
{
    AWidget->hide();
    // Switched off for good while off the page, a widget is passed over when
    // the list switches its repaints off and on around a rebuild: the cost
    // of that switch follows the page, not the number of orders.
    AWidget->setUpdatesEnabled(false);
    // Only cards are reparented to FOffPage; headers stay under pnlOrderList, hidden.
    if (qobject_cast<TOrderPanel*>(AWidget) && AWidget->parentWidget() != FOffPage)
        AWidget->setParent(FOffPage);
}

void TfrmOrderList::prHideAllBut(const std::vector<QWidget*>& AShown)
{
    const auto hide = [this, &AShown](QWidget* AWidget) {
        // Entries that stay on the page, or are already hidden, are left alone, so they do not
        // repaint.
        if (!AWidget->isHidden() && std::find(AShown.begin(), AShown.end(), AWidget) == AShown.end())
            prPutOffPage(AWidget);
    };
    for (QWidget* header : FHeaders)
        hide(header);
    // Cards show only through ShowPage, which notes them.
    for (const QPointer<QWidget>& card : FShownCards) {
        if (card)
            hide(card.data());
    }
    FShownCards.clear();
}

void TfrmOrderList::ShowPage(int32_t APage)
{
    std::vector<QWidget*> shown;
    for (const TListEntry& entry : FPages.fnPage(APage)) {
        // Entries whose widget is missing are skipped without leaving a gap, because the stacking
        // below advances only for widgets that are shown.
        if (QWidget* widget = entry.Header ? FHeaders.value(entry.Key) : fnPanel(entry.Key))
            shown.push_back(widget);
    }
    // Cards that stay on the page stay shown: only what changed repaints.
    prHideAllBut(shown);
    int top = 0;
    for (QWidget* widget : shown) {
        if (widget->parentWidget() != pnlOrderList)
            widget->setParent(pnlOrderList);
        // Stacked top-down in 68-pixel steps: the third entry on a page sits at y 136.
        widget->move(0, top);
        widget->setUpdatesEnabled(true);
        widget->show();
        widget->raise();
        if (auto* panel = qobject_cast<TOrderPanel*>(widget)) {
            // A card that took a copy while off the page repaints with it here.
            panel->prBringUpToDate();
            FShownCards.emplace_back(panel);
        }
        top += cEntryHeight;
    }
}

void TfrmOrderList::prShowDetail(TOrderPanel* APanel, bool ARequest)
{
    // A null card or a missing callback sends nothing.
    if (APanel && FOnShowDetailProc)
        FOnShowDetailProc(APanel->Order(), ARequest);
}

void TfrmOrderList::OrderPanelClick(TOrderPanel* ASender)
{
    if (!ASender)
        return;
    {
        TUpdateLock lock(this);
        prDeselectAll();
        ASender->SetSelected(true);
        FSelectOrdNo = ASender->OrdNo();
        // The slot is found on the current page; a card not on it leaves the slot at -1, which
        // fnSelectedOnPage rejects.
        const std::vector<TListEntry>& entries = FPages.fnPage(FPage);
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [this](const TListEntry& entry) { return entry.Key == FSelectOrdNo; });
        FSelectPageIndex = found == entries.end() ? -1 : static_cast<int32_t>(found - entries.begin());
    }
    // Only the in-progress view reports unrecognized orders.
    if (FViewType == vtProgress)
        ShowUnrecognizedOrder();
    prShowDetail(ASender, true);
}

void TfrmOrderList::lblNewSortClick(bool ANewestFirst)
{
    // The labels are recoloured only when the order changes, but the re-sort and page rebuild run
    // on every click.
    if (ANewestFirst != FSortOrder) {
        FSortOrder = ANewestFirst;
        prSetSortLabels();
    }
    SortProgressPanels();
}

void TfrmOrderList::prSetSortLabels()
{
    // In the finished view both labels were deleted, so there is nothing to colour.
    if (!lblNewSort || !lblPastSort)
        return;
    prSetColor(lblNewSort, QPalette::WindowText, FSortOrder ? QColor(Qt::white) : fnCardColor(ccInactiveSort));
    prSetColor(lblPastSort, QPalette::WindowText, FSortOrder ? fnCardColor(ccInactiveSort) : QColor(Qt::white));
}

// Rebuilds the page plan from the current groups with the same header rules as the refreshes,
// without reading the store.
void TfrmOrderList::prRebuildPages()
{
    FPages.prClear();
    if (FViewType == vtFinish) {
        prAddToPage(pnlFinish->objectName(), true);
        for (TOrderPanel* panel : FFinishPanelList)
            prAddToPage(panel->OrdNo(), false);
        return;
    }
    prAddToPage(pnlReceptWait->objectName(), true);
    for (TOrderPanel* panel : FReceptWaitPanelList)
        prAddToPage(panel->OrdNo(), false);
    if (!FProgressPanelList.empty()) {
        prAddToPage(pnlProgress->objectName(), true);
        for (TOrderPanel* panel : FProgressPanelList)
            prAddToPage(panel->OrdNo(), false);
    }
    if (!FReservationPanelList.empty()) {
        prAddToPage(pnlReservation->objectName(), true);
        for (TOrderPanel* panel : FReservationPanelList)
            prAddToPage(panel->OrdNo(), false);
    }
}

void TfrmOrderList::SortProgressPanels()
{
    if (FProgressPanelList.size() > 1) {
        // The progress group's new order no longer matches FProgressListed, so the listings are
        // dropped until the next refresh.
        FListedValid = false;
        // Keys are the order time followed by the order number as text, so equal times fall back
        // to order number. The stable sort keeps equal keys in their prior order.
        const auto key = [](const TOrderPanel* APanel) { return APanel->OrderTime() + APanel->OrdNo(); };
        std::stable_sort(FProgressPanelList.begin(), FProgressPanelList.end(),
                         [this, &key](const TOrderPanel* ALeft, const TOrderPanel* ARight) {
                             return FSortOrder ? key(ALeft) > key(ARight) : key(ALeft) < key(ARight);
                         });
    }
    TOrderPanel* selected = nullptr;
    {
        TUpdateLock lock(this);
        prRebuildPages();
        const TListSelection found = FPages.fnFind(FSelectOrdNo);
        // A selection still on the current page keeps the page and only moves its slot. Otherwise
        // the card that now stands in the old slot becomes selected.
        if (!FSelectOrdNo.isEmpty() && found.Page == FPage) {
            FSelectPageIndex = found.Slot;
            selected = fnPanel(FSelectOrdNo);
        } else if (!FSelectOrdNo.isEmpty()) {
            selected = fnSelect(FPages.fnCardInSlot(FPage, FSelectPageIndex));
        }
        ShowPage(FPage);
    }
    prShowDetail(selected, true);
}

void TfrmOrderList::prPageTo(int32_t APage, bool ASelect)
{
    FPage = APage;
    TOrderPanel* selected = nullptr;
    {
        TUpdateLock lock(this);
        ShowPage(FPage);
        if (ASelect) {
            const std::vector<TListEntry>& entries = FPages.fnPage(FPage);
            // Selects the first card on the page, skipping headers. A page of headers only selects
            // nothing.
            const auto card = std::find_if(entries.begin(), entries.end(),
                                           [](const TListEntry& entry) { return !entry.Header; });
            if (card != entries.end())
                selected = fnSelect({FPage, static_cast<int32_t>(card - entries.begin()), card->Key});
        }
    }
    // Without selecting, the page changes but the selection and detail stay as they were, possibly
    // off the page.
    if (!ASelect)
        return;
    if (FViewType == vtProgress)
        ShowUnrecognizedOrder();
    prShowDetail(selected, true);
}

void TfrmOrderList::PageUp()
{
    // Pages count from 1, so page 1 is the lower bound.
    if (FPage > 1)
        prPageTo(FPage - 1, true);
}

void TfrmOrderList::PageDown()
{
    if (FPage < TotalPage())
        prPageTo(FPage + 1, true);
}

void TfrmOrderList::OrderDown()
{
    if (FPage < TotalPage())
        prPageTo(FPage + 1, false);
}

bool TfrmOrderList::SetOrderInPanel(std::unique_ptr<TOrder>& AOrder)
{
    if (!AOrder)
        return false;
    const TListSelection found = FPages.fnFind(AOrder->FOrdNo);
    // Page 0 means FPages does not list the order.
    TOrderPanel* panel = found.Page > 0 ? fnPanel(found.Key) : nullptr;
    if (!panel)
        return false;
    // Given without a revision, so the card's listing is stale and the saved listings are marked
    // invalid below.
    panel->SetOrder(std::move(AOrder));
    FListedValid = false;
    if (panel->Selected())
        prShowDetail(panel, false);
    return true;
}

void TfrmOrderList::SetSelectOrder(const QString& AOrdNo)
{
    const TListSelection found = FPages.fnFind(AOrdNo);
    // Returns without changing anything when the order is not listed or has no card.
    if (found.Page == 0 || !fnPanel(AOrdNo))
        return;
    TOrderPanel* selected = nullptr;
    {
        TUpdateLock lock(this);
        FPage = found.Page;
        ShowPage(FPage);
        selected = fnSelect(found);
    }
    ShowUnrecognizedOrder();
    prShowDetail(selected, true);
}

bool TfrmOrderList::IsUnrecognizedOrder() const
{
    // Only the waiting group is checked: a waiting card whose order has no recognition flag
    // counts.
    return std::any_of(FReceptWaitPanelList.begin(), FReceptWaitPanelList.end(),
                       [](const TOrderPanel* APanel) { return !APanel->Order().FOrderRecognition; });
}

void TfrmOrderList::ShowUnrecognizedOrder()
{
    bool unrecognized = IsUnrecognizedOrder();
    // A single waiting order stays marked while its tab is not in front.
    if (!unrecognized && !FIsTabInFront() && ReceptWaitCount() == 1 && OrderCount() == 1)
        unrecognized = true;
    // The callback receives the result on every call, false as well as true.
    if (FOnUnrecognizedOrderProc)
        FOnUnrecognizedOrderProc(unrecognized);
}
