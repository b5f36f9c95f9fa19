/*
 * Splits the order list into pages of fixed-size slots, where each section header and each card
 * fills one slot. prAdd fills pages in display order, and the lookups then map between an order
 * key and its page and slot. Pages are numbered from 1 and slots from 0. Callers rebuild the list
 * with prClear followed by prAdd in display order before any lookup.
 */
#include "uOrderListPages.h"

namespace {

// Returned by fnPage for a page out of range, so callers always get a valid reference.
const std::vector<TListEntry> cNoEntries;

} // namespace

void TOrderListPages::prClear()
{
    FPages.clear();
}

void TOrderListPages::prAdd(const QString& AKey, bool AHeader, int32_t APanelPerPage)
{
    // The first entry needs a page to land in.
    if (FPages.empty())
        FPages.emplace_back();
    // A list too low for one entry still pages: every entry opens a page.
    if (static_cast<int32_t>(FPages.back().size()) >= APanelPerPage)
        FPages.emplace_back();
    // Example with APanelPerPage 3: five adds give pages of 3 and 2 entries.
    FPages.back().push_back({AKey, AHeader});
}

const std::vector<TListEntry>& TOrderListPages::fnPage(int32_t APage) const
{
    if (APage < 1 || APage > fnPageCount())
        return cNoEntries;
    // Page numbers start at 1, so page 1 is FPages[0].
    return FPages[static_cast<size_t>(APage - 1)];
}

TListSelection TOrderListPages::fnFind(const QString& AKey) const
{
    // Scans pages in display order, so a key added twice is found at its first occurrence.
    for (int32_t page = 1; page <= fnPageCount(); ++page) {
        const std::vector<TListEntry>& entries = fnPage(page);
        for (size_t slot = 0; slot < entries.size(); ++slot) {
            if (entries[slot].Key == AKey)
                return {page, static_cast<int32_t>(slot), AKey};
        }
    }
    // A missing key gives page 0, unlike fnFirstCard, which gives the default page 1.
    return {0, -1, QString()};
}

TListSelection TOrderListPages::fnLastEntry() const
{
    if (FPages.empty() || FPages.back().empty())
        return {0, -1, QString()};
    // The slot is the 0-based index of the last entry on the last page.
    return {fnPageCount(), static_cast<int32_t>(FPages.back().size()) - 1, FPages.back().back().Key};
}

TListSelection TOrderListPages::fnFirstCard() const
{
    for (int32_t page = 1; page <= fnPageCount(); ++page) {
        const std::vector<TListEntry>& entries = fnPage(page);
        for (size_t slot = 0; slot < entries.size(); ++slot) {
            // Headers are skipped; only a card can be selected.
            if (!entries[slot].Header)
                return {page, static_cast<int32_t>(slot), entries[slot].Key};
        }
    }
    // With no card at all, the result is the default selection: page 1, slot -1, empty key.
    return {};
}

TListSelection TOrderListPages::fnLastCardOf(int32_t APage) const
{
    const std::vector<TListEntry>& entries = fnPage(APage);
    // Walks back from the page's end to find its last card.
    for (auto slot = static_cast<int32_t>(entries.size()) - 1; slot >= 0; --slot) {
        if (!entries[static_cast<size_t>(slot)].Header)
            return {APage, slot, entries[static_cast<size_t>(slot)].Key};
    }
    return {APage, -1, QString()};
}

TListSelection TOrderListPages::fnCardInSlot(int32_t APage, int32_t ASlot) const
{
    // The page no longer exists, for example because entries were removed, so the last page's last
    // card stands in.
    if (APage > fnPageCount())
        return fnLastCardOf(fnPageCount());
    const std::vector<TListEntry>& entries = fnPage(APage);
    const auto last = static_cast<int32_t>(entries.size()) - 1;
    // A negative slot or an empty page (including a page below 1) gives no card.
    if (ASlot < 0 || last < 0)
        return {APage, -1, QString()};
    if (ASlot > last)
        return fnLastCardOf(APage);
    if (!entries[static_cast<size_t>(ASlot)].Header)
        return {APage, ASlot, entries[static_cast<size_t>(ASlot)].Key};
    // A header in the slot gives way to the nearest card after it. Only when none follows does it
    // fall back to the nearest card before it.
    for (int32_t slot = ASlot + 1; slot <= last; ++slot) {
        if (!entries[static_cast<size_t>(slot)].Header)
            return {APage, slot, entries[static_cast<size_t>(slot)].Key};
    }
    for (int32_t slot = ASlot - 1; slot >= 0; --slot) {
        if (!entries[static_cast<size_t>(slot)].Header)
            return {APage, slot, entries[static_cast<size_t>(slot)].Key};
    }
    return {APage, -1, QString()};
}

TListSelection TOrderListPages::SelectFallbackOrder(int32_t APage, int32_t ASlot) const
{
    // A list holding a single entry offers nothing to fall back on.
    if (fnPageCount() == 1 && fnPage(1).size() == 1)
        return {1, -1, QString()};
    // Slot -1 means no slot was known, so selection restarts at the list's first card.
    if (ASlot == -1)
        return fnFirstCard();
    return fnCardInSlot(APage, ASlot);
}
