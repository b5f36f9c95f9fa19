#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "Agent/Common/uJSONSetting.h"
#include "Agent/Order/uSoldOutUpdate.h"

// The sold-out screen's rules without pixels: the four list requests and
// their replies, the group list, the item rows under the group and
// sold-out-only filters, the sold-out change and its flip in the lists in
// memory.

enum TSoldOutList : int32_t { slMenuGroups, slMenus, slOptionGroups, slOptions, slCount };
enum TMenuOptionTap : int32_t { motMenu, motOption };

// A row of the group list.
struct TSoldOutGroupRow
{
    QString FName;
    QString FId;
};

enum TSoldOutMark { smNone, smOnSale, smSoldOut };

// A row of the item grid: the shown texts, the picture and tick, the data.
struct TSoldOutItemRow
{
    QString FGroupText;
    QString FNameText;
    TSoldOutMark FMark = smNone;
    QString FId;
    QString FGroupName;
    QString FName;
    QString FGroupId;
    // The tab the row was listed under.
    TMenuOptionTap FTab = motMenu;
};

// The text cut to its first `length` characters and "..." when longer.
QString fnCutText(const QString& text, int32_t length);
// The confirmation's name: cut to 20 when its trimmed length is above 20.
QString fnConfirmName(const QString& name);

class TMenuTempStopRules
{
public:
    static inline const QString cAllGroups = QStringLiteral("00000000");
    static inline const QString cAllGroupsText = QStringLiteral("전 체");

    // The request of a list: body, path and reply message.
    static QString fnListRequest(TSoldOutList list, const QString& patStoNo);
    static QString fnListUrl(TSoldOutList list);
    static int fnListMessage(TSoldOutList list);
    // The list a reply message answers; nullopt for other messages.
    static std::optional<TSoldOutList> fnListOfMessage(int msg);

    enum TReadOutcome { roReplaced, roKept, roUnreadable };
    // A list's reply: replaced with "000", kept with another code, logged
    // when it cannot be read.
    TReadOutcome fnReadList(TSoldOutList list, const QString& reply);

    // Another shop: the four lists, the groups and the group filter dropped.
    void prReset();

    void prSetTab(TMenuOptionTap tab) { FMenuOptionTap = tab; }
    // Another tab: the lists dropped as for another shop, so that its loads
    // failing leave no row of the former tab; the group list and filter
    // stay until the new tab's groups arrive.
    void prSwitchTab(TMenuOptionTap tab);
    TMenuOptionTap Tab() const { return FMenuOptionTap; }
    // The lists a tab loads, groups first.
    static std::array<TSoldOutList, 2> fnTabLists(TMenuOptionTap tab);
    void prSetSoldOutDiv(bool soldOutOnly) { FSoldOutDiv = soldOutOnly; }
    bool SoldOutDiv() const { return FSoldOutDiv; }

    // After a group reply: when the active tab has groups, the filter goes
    // back to all groups and true; otherwise the group list and the filter
    // stay as they were.
    bool fnRebuildGroups();
    const std::vector<TSoldOutGroupRow>& GroupRows() const { return FGroupRows; }
    void prChooseGroup(int32_t row);
    QString GroupID() const { return FGroupID; }
    QString fnGroupText() const;

    // The active tab's rows under the filters; nullopt when its list is
    // missing or empty (the grid is hidden).
    std::optional<std::vector<TSoldOutItemRow>> fnItemRows() const;

    // Sends the change of the row's item; on success the first item of the
    // active tab's list with the group id and id takes the new state. A row
    // of another tab is refused unsent.
    bool SetSoldOutMenu(const TSoldOutItemRow& row, bool soldOut, const QString& patStoNo, const QString& bizRegNo,
        const TSoldOutSender& send);

    const TJson& List(TSoldOutList list) const { return FLists.at(static_cast<size_t>(list)); }

private:
    void prFlip(const TSoldOutItemRow& row, bool soldOut);

    std::array<TJson, slCount> FLists;
    std::vector<TSoldOutGroupRow> FGroupRows;
    TMenuOptionTap FMenuOptionTap = motMenu;
    QString FGroupID = cAllGroups;
    QString FGroupText = cAllGroupsText;
    bool FSoldOutDiv = false;
};
