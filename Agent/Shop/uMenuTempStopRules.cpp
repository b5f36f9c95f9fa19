#include "uMenuTempStopRules.h"

#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uServiceReply.h"
#include "Agent/Shop/uShopSettingsReply.h"

namespace {

// What differs between the four lists.
struct TListKind
{
    const char* FKey;      // the reply's array
    const char* FTag;      // the handler's log tag
    const char* FArrived;  // its receiving log text
    const char* FGroupKey; // its items' or groups' group keys
    const char* FNameKey;
    const char* FIdKey;
    const char* FSellKey;
};

const std::array<TListKind, slCount> cKinds{{
    {"dlt_menuGrpNm", "uMenuTempStop.WMResponseMenuGroupList", "메뉴 그룹 목록이 성공적으로 수신되었습니다.", "menu_grp_nm",
        "menu_grp_nm", "menu_grp_id", ""},
    {"dlt_menuSoldOut", "uMenuTempStop.WMResponseMenuList", "메뉴 목록이 성공적으로 수신되었습니다.", "menu_grp_nm", "menu_nm",
        "menu_id", "menu_sell_stat_cd"},
    {"dlt_menuOptionGroup", "uMenuTempStop.WMResponseOptionGroupList", "옵션 그룹 목록이 성공적으로 수신되었습니다.",
        "optn_grp_nm", "optn_grp_nm", "optn_grp_id", ""},
    {"dlt_menuOption", "uMenuTempStop.WMResponseOptionList", "옵션 목록이 성공적으로 수신되었습니다.", "optn_grp_nm", "optn_nm",
        "optn_id", "optn_sell_stat_cd"},
}};

const TListKind& fnKind(TSoldOutList list)
{
    return cKinds.at(static_cast<size_t>(list));
}

const char* fnGroupIdKey(TSoldOutList items)
{
    return items == slMenus ? "menu_grp_id" : "optn_grp_id";
}

const QString cSetSoldOutTag = QStringLiteral("uMenuTempStop.SetSoldOutMenu");

// A sell state of 3 or 4 as a number is never listed.
bool fnUnlisted(const QString& sellState)
{
    bool ok = false;
    const int32_t state = sellState.toInt(&ok);
    return ok && (state == 3 || state == 4);
}

TSoldOutMark fnMark(const QString& sldotYn)
{
    if (sldotYn == QLatin1String("1"))
        return smSoldOut;
    return sldotYn == QLatin1String("0") ? smOnSale : smNone;
}

} // namespace

QString fnCutText(const QString& text, int32_t length)
{
    return text.size() > length ? text.left(length) + QStringLiteral("...") : text;
}

QString fnConfirmName(const QString& name)
{
    return name.trimmed().size() > 20 ? name.left(20) + QStringLiteral("...") : name;
}

QString TMenuTempStopRules::fnListRequest(TSoldOutList list, const QString& patStoNo)
{
    const int groupDivCd = list == slMenuGroups || list == slOptionGroups ? 1 : 0;
    if (list == slMenuGroups || list == slMenus)
        return fnQueryText(TJson{{"patsto_no", fnJsonText(patStoNo)}, {"menu_grp_id", ""}, {"menu_search", ""},
            {"group_div_cd", groupDivCd}, {"pos_div_cd", "1"}});
    return fnQueryText(TJson{{"patsto_no", fnJsonText(patStoNo)}, {"optn_grp_id", ""}, {"optn_search", ""}, {"group_div_cd", groupDivCd}});
}

QString TMenuTempStopRules::fnListUrl(TSoldOutList list)
{
    return list == slMenuGroups || list == slMenus ? gUrlRequestChgMenuSoldOut.fnGet() : gUrlRequestChgSoldOutOpt.fnGet();
}

int TMenuTempStopRules::fnListMessage(TSoldOutList list)
{
    switch (list) {
    case slMenuGroups: return WM_RESPONSEMENUGROUPLIST;
    case slMenus: return WM_RESPONSEMENULIST;
    case slOptionGroups: return WM_RESPONSEOPTIONGROUPLIST;
    case slOptions:
    case slCount: break;
    }
    return WM_RESPONSEOPTIONLIST;
}

std::optional<TSoldOutList> TMenuTempStopRules::fnListOfMessage(int msg)
{
    for (int32_t list = 0; list < slCount; ++list)
        if (fnListMessage(static_cast<TSoldOutList>(list)) == msg)
            return static_cast<TSoldOutList>(list);
    return std::nullopt;
}

std::array<TSoldOutList, 2> TMenuTempStopRules::fnTabLists(TMenuOptionTap tab)
{
    return tab == motMenu ? std::array<TSoldOutList, 2>{slMenuGroups, slMenus} : std::array<TSoldOutList, 2>{slOptionGroups, slOptions};
}

TMenuTempStopRules::TReadOutcome TMenuTempStopRules::fnReadList(TSoldOutList list, const QString& reply)
{
    const TListKind& kind = fnKind(list);
    const QString tag = QString::fromLatin1(kind.FTag);
    prWriteLog(llNone, QStringLiteral("%1 | %2 ").arg(tag, QString::fromUtf8(kind.FArrived)));
    TJson json;
    if (!fnParseReply(tag, reply, json))
        return roUnreadable;
    const std::optional<TDmaError> head = fnReadDmaError(json);
    if (!head) {
        prWriteLog(llError, fnLogText(tag, cShopNoHeadText));
        return roUnreadable;
    }
    if (head->FResultCode != QLatin1String("000"))
        return roKept;
    const auto found = json.find(kind.FKey);
    if (found == json.end() || !found->is_array()) {
        prWriteLog(llError, fnLogText(tag, cShopNoBodyText));
        return roUnreadable;
    }
    FLists.at(static_cast<size_t>(list)) = *found;
    return roReplaced;
}

void TMenuTempStopRules::prReset()
{
    for (TJson& list : FLists)
        list = TJson();
    FGroupRows.clear();
    FGroupID = cAllGroups;
    FGroupText = cAllGroupsText;
}

void TMenuTempStopRules::prSwitchTab(TMenuOptionTap tab)
{
    if (tab == FMenuOptionTap)
        return;
    for (TJson& list : FLists)
        list = TJson();
    FMenuOptionTap = tab;
}

bool TMenuTempStopRules::fnRebuildGroups()
{
    const TSoldOutList groups = fnTabLists(FMenuOptionTap).at(0);
    const TJson& list = List(groups);
    if (!list.is_array() || list.empty())
        return false;
    const TListKind& kind = fnKind(groups);
    FGroupRows.clear();
    FGroupRows.push_back({cAllGroupsText, cAllGroups});
    for (const TJson& group : list)
        FGroupRows.push_back({fnRowText(group, kind.FNameKey), fnRowText(group, kind.FIdKey)});
    FGroupID = cAllGroups;
    FGroupText = cAllGroupsText;
    return true;
}

void TMenuTempStopRules::prChooseGroup(int32_t row)
{
    if (row < 0 || row >= static_cast<int32_t>(FGroupRows.size()))
        return;
    FGroupID = FGroupRows.at(static_cast<size_t>(row)).FId;
    FGroupText = FGroupRows.at(static_cast<size_t>(row)).FName;
}

QString TMenuTempStopRules::fnGroupText() const
{
    return FGroupText;
}

std::optional<std::vector<TSoldOutItemRow>> TMenuTempStopRules::fnItemRows() const
{
    const TSoldOutList items = fnTabLists(FMenuOptionTap).at(1);
    const TJson& list = List(items);
    if (!list.is_array() || list.empty())
        return std::nullopt;
    const TListKind& kind = fnKind(items);
    std::vector<TSoldOutItemRow> rows;
    for (const TJson& item : list) {
        if (fnUnlisted(fnRowText(item, kind.FSellKey)))
            continue;
        const QString sldotYn = fnRowText(item, "sldot_yn");
        if (FSoldOutDiv && !sldotYn.isEmpty() && sldotYn.toInt() == 0)
            continue;
        const QString groupId = fnRowText(item, fnGroupIdKey(items));
        if (FGroupID != cAllGroups && groupId != FGroupID)
            continue;
        const QString groupName = fnRowText(item, kind.FGroupKey);
        const QString name = fnRowText(item, kind.FNameKey);
        rows.push_back({fnCutText(groupName, 13), fnCutText(name, 30), fnMark(sldotYn), fnRowText(item, kind.FIdKey), groupName, name, groupId,
            FMenuOptionTap});
    }
    return rows;
}

bool TMenuTempStopRules::SetSoldOutMenu(const TSoldOutItemRow& row, bool soldOut, const QString& patStoNo, const QString& bizRegNo,
    const TSoldOutSender& send)
{
    // A menu's id sent as an option's (or the reverse) would change another item.
    if (row.FTab != FMenuOptionTap)
        return false;
    const TSoldOutUpdate update{FMenuOptionTap == motOption, patStoNo, row.FId, soldOut, bizRegNo};
    if (!fnSendSoldOutUpdate(update, cSetSoldOutTag, QStringLiteral("품절 처리를 실패하였습니다."), send))
        return false;
    prFlip(row, soldOut);
    return true;
}

void TMenuTempStopRules::prFlip(const TSoldOutItemRow& row, bool soldOut)
{
    const TSoldOutList items = fnTabLists(FMenuOptionTap).at(1);
    TJson& list = FLists.at(static_cast<size_t>(items));
    if (!list.is_array())
        return;
    const TListKind& kind = fnKind(items);
    for (TJson& item : list) {
        if (fnRowText(item, fnGroupIdKey(items)) != row.FGroupId || fnRowText(item, kind.FIdKey) != row.FId)
            continue;
        item["sldot_yn"] = soldOut ? 1 : 0;
        item[kind.FSellKey] = soldOut ? "02" : "01";
        return;
    }
}
