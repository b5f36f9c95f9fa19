#pragma once

#include <cstdint>
#include <vector>

#include <QString>

// The pages of the order list, without pixels: section headers and cards
// are entries alike, each taking one slot of a page.

struct TListEntry
{
    QString Key;  // the card's order number or the header's name
    bool Header = false;
    bool operator==(const TListEntry&) const = default;
};

// A card chosen on a page; an empty key when none.
struct TListSelection
{
    int32_t Page = 1;
    int32_t Slot = -1;
    QString Key;
    bool operator==(const TListSelection&) const = default;
};

class TOrderListPages
{
public:
    void prClear();
    // Appends an entry in display order: to the last page while it has
    // room for APanelPerPage entries, else to a new page.
    void prAdd(const QString& AKey, bool AHeader, int32_t APanelPerPage);

    int32_t fnPageCount() const { return static_cast<int32_t>(FPages.size()); }
    // The entries of a page counted from 1; none beyond the last.
    const std::vector<TListEntry>& fnPage(int32_t APage) const;
    // Page and slot of the entry; page 0 and slot -1 when no page holds it.
    TListSelection fnFind(const QString& AKey) const;
    // Page and slot of the entry added last; page 0 and slot -1 when none.
    TListSelection fnLastEntry() const;
    // The first card of the list, page by page.
    TListSelection fnFirstCard() const;
    // The card standing in the slot of the page: the page's last card when
    // the slot lies beyond it, a neighbour of a header (the entry after it,
    // or before it at the page's end), the last card of the last page when
    // the page is gone.
    TListSelection fnCardInSlot(int32_t APage, int32_t ASlot) const;
    // The card chosen when the selected order left the list.
    TListSelection SelectFallbackOrder(int32_t APage, int32_t ASlot) const;

private:
    TListSelection fnLastCardOf(int32_t APage) const;

    std::vector<std::vector<TListEntry>> FPages;
};
