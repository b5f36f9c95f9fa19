/*
 * Keeps one shop's meal-ticket usage-time rows in two lists. FMenuTimeList holds every entry,
 * including loaded rows marked for removal. FShownRows holds the menu ids currently on the page,
 * in display order. Loaded menus enter through prAddLoadedMenu with their stored window copied
 * into the Old fields; a picker choice is staged in FMealTicketMenu by prChooseMenu and becomes a
 * row only through fnAddChosenMenu. prSetValue and prRemoveRow set IsChanged and DelYn, which
 * fnCheckRows, fnChangeList and fnSaveRequest turn into the save request whose reply
 * fnReadSaveReply summarizes.
 */
#include "uMealTicketTimeRules.h"

#include <utility>

#include <QTime>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uLog.h"
#include "Agent/Server/uServiceReply.h"

namespace {

// Tag under which the save reply is both parsed and logged.
const QString cSaveTag = QStringLiteral("uMealTicketTimeSetting.SaveMealTicketTimeList");

// Zero-padded decimal of at least two digits, e.g. 7 gives "07" and 30 gives "30"; a value of 100
// or more keeps all its digits.
QString fnTwoDigits(int32_t AValue)
{
    return QStringLiteral("%1").arg(AValue, 2, 10, QLatin1Char('0'));
}

// Maps a field to the row member it edits, so prSetValue can write through one pointer.
QString* fnValue(TMealTicketMenuSetting& ARow, TTimeField AField)
{
    switch (AField) {
    case tfStartHour:
        return &ARow.MealTcktUseStaHour;
    case tfStartMin:
        return &ARow.MealTcktUseStaMin;
    case tfEndHour:
        return &ARow.MealTcktUseEndHour;
    case tfEndMin:
        return &ARow.MealTcktUseEndMin;
    }
    // Reached only for a value outside the four enumerators, which then edits the start hour.
    return &ARow.MealTcktUseStaHour;
}

// Setting a value away and back again, e.g. start hour "11" to "12" and back to "11", makes the
// row unchanged again.
bool fnDiffersFromOld(const TMealTicketMenuSetting& ARow)
{
    return ARow.MealTcktUseStaHour != ARow.OldMealTcktUseStaHour || ARow.MealTcktUseStaMin != ARow.OldMealTcktUseStaMin
        || ARow.MealTcktUseEndHour != ARow.OldMealTcktUseEndHour || ARow.MealTcktUseEndMin != ARow.OldMealTcktUseEndMin;
}

// A row marked for removal carries its loaded window rather than any edits made before the
// removal.
void prRestoreOld(TMealTicketMenuSetting& ARow)
{
    ARow.MealTcktUseStaHour = ARow.OldMealTcktUseStaHour;
    ARow.MealTcktUseStaMin = ARow.OldMealTcktUseStaMin;
    ARow.MealTcktUseEndHour = ARow.OldMealTcktUseEndHour;
    ARow.MealTcktUseEndMin = ARow.OldMealTcktUseEndMin;
}

// Builds "HH:mm:00" from the two texts; an out-of-range text such as "24" gives an invalid QTime,
// which fnCheckRows reports.
QTime fnRowTime(const QString& AHour, const QString& AMinute)
{
    return QTime::fromString(AHour + QLatin1Char(':') + AMinute + QStringLiteral(":00"), QStringLiteral("HH:mm:ss"));
}

} // namespace

// 0 and 12 have their own texts, 1 to 11 use the morning prefix with the number, and 13 to 23 use
// the afternoon prefix with the hour minus 12, e.g. 15 shows 3.
QString fnHourText(int32_t AHour)
{
    if (AHour == 0)
        return QStringLiteral("밤 12 시");
    if (AHour == 12)
        return QStringLiteral("낮 12 시");
    if (AHour < 12)
        return QStringLiteral("오전 %1 시").arg(AHour);
    return QStringLiteral("오후 %1 시").arg(AHour - 12);
}

// Keeps every ASCII digit in order and ignores everything else, so a text with "3" in it gives 3.
// Only the first 9 digits are converted, which keeps the value within int32. A text without digits
// gives 0.
int32_t fnNumberInText(const QString& AText)
{
    QString digits;
    for (const QChar character : AText)
        if (character >= QLatin1Char('0') && character <= QLatin1Char('9'))
            digits.append(character);
    bool ok = false;
    const int32_t value = digits.left(9).toInt(&ok);
    return ok ? value : 0;
}

// Inverse of fnHourText. The midnight text maps to 0 and the afternoon text adds 12 (3 becomes
// 15). Any other text returns its digits, so the noon text gives 12 and a minute text such as "30"
// gives 30.
int32_t fnHourFromText(const QString& AText)
{
    if (AText.contains(QStringLiteral("밤")))
        return 0;
    if (AText.contains(QStringLiteral("오후")))
        return fnNumberInText(AText) + 12;
    return fnNumberInText(AText);
}

// E.g. "09:05:00" gives "09" and "05". A time that does not parse, empty or in another shape,
// leaves both outputs empty, which fnCheckRows later reports as unset.
void prSplitStoredTime(const QString& ATime, QString& AHour, QString& AMinute)
{
    const QTime time = QTime::fromString(ATime, QStringLiteral("HH:mm:ss"));
    AHour = time.isValid() ? fnTwoDigits(time.hour()) : QString();
    AMinute = time.isValid() ? fnTwoDigits(time.minute()) : QString();
}

// Must precede a menu-list load, since prAddLoadedMenu skips ids it already holds.
void TMealTicketTimeRules::prClear()
{
    FMealTicketMenu.reset();
    FMenuTimeList.clear();
    FShownRows.clear();
}

void TMealTicketTimeRules::prAddLoadedMenu(const TMealTicketMenu& AMenu)
{
    // Menus without a stored start time get no row. A duplicate id in the load keeps its first
    // entry.
    if (AMenu.MealTcktUseStaTm.isEmpty() || fnEntry(AMenu.MenuId))
        return;
    TMealTicketMenuSetting row;
    row.PatStoNo = AMenu.PatstoNo;
    row.MenuID = AMenu.MenuId;
    row.MenuNm = AMenu.MenuNm;
    row.StoMenuUnitPrc = AMenu.StoMenuUnitPrc;
    prSplitStoredTime(AMenu.MealTcktUseStaTm, row.MealTcktUseStaHour, row.MealTcktUseStaMin);
    prSplitStoredTime(AMenu.MealTcktUseEndTm, row.MealTcktUseEndHour, row.MealTcktUseEndMin);
    // The Old copies equal the current values and IsOriginalValue is set, so the save sends this
    // row only after an edit or a removal.
    row.OldMealTcktUseStaHour = row.MealTcktUseStaHour;
    row.OldMealTcktUseStaMin = row.MealTcktUseStaMin;
    row.OldMealTcktUseEndHour = row.MealTcktUseEndHour;
    row.OldMealTcktUseEndMin = row.MealTcktUseEndMin;
    row.IsOriginalValue = true;
    FMenuTimeList.append(row);
    FShownRows.append(row.MenuID);
}

// Only stages the menu; no row is added until fnAddChosenMenu.
void TMealTicketTimeRules::prChooseMenu(const TMealTicketMenu& AMenu)
{
    TMealTicketMenuSetting chosen;
    chosen.PatStoNo = AMenu.PatstoNo;
    chosen.MenuID = AMenu.MenuId;
    chosen.MenuNm = AMenu.MenuNm;
    chosen.StoMenuUnitPrc = AMenu.StoMenuUnitPrc;
    // A menu with a stored start time is treated like a loaded row.
    chosen.IsOriginalValue = !AMenu.MealTcktUseStaTm.isEmpty();
    if (chosen.IsOriginalValue) {
        prSplitStoredTime(AMenu.MealTcktUseStaTm, chosen.MealTcktUseStaHour, chosen.MealTcktUseStaMin);
        prSplitStoredTime(AMenu.MealTcktUseEndTm, chosen.MealTcktUseEndHour, chosen.MealTcktUseEndMin);
        chosen.OldMealTcktUseStaHour = chosen.MealTcktUseStaHour;
        chosen.OldMealTcktUseStaMin = chosen.MealTcktUseStaMin;
        chosen.OldMealTcktUseEndHour = chosen.MealTcktUseEndHour;
        chosen.OldMealTcktUseEndMin = chosen.MealTcktUseEndMin;
    } else {
        // Default window for a menu without a stored window. Its Old fields are left untouched.
        chosen.MealTcktUseStaHour = QStringLiteral("11");
        chosen.MealTcktUseStaMin = QStringLiteral("00");
        chosen.MealTcktUseEndHour = QStringLiteral("11");
        chosen.MealTcktUseEndMin = QStringLiteral("30");
    }
    // A new window starts as changed, so a save sends it even if the user never edits it.
    chosen.IsChanged = !chosen.IsOriginalValue;
    FMealTicketMenu = chosen;
}

TAddRowResult TMealTicketTimeRules::fnAddChosenMenu()
{
    // arNoMenu before any choice; arExists when the id is already on the page.
    if (!FMealTicketMenu)
        return arNoMenu;
    if (FShownRows.contains(FMealTicketMenu->MenuID))
        return arExists;
    // A hidden entry with the same id (a removed loaded row) is overwritten by the staged copy
    // instead of appended, so the list keeps one entry per id.
    if (TMealTicketMenuSetting* entry = fnEntry(FMealTicketMenu->MenuID))
        *entry = *FMealTicketMenu;
    else
        FMenuTimeList.append(*FMealTicketMenu);
    FShownRows.append(FMealTicketMenu->MenuID);
    return arAdded;
}

// The id leaves the shown list first.
void TMealTicketTimeRules::prRemoveRow(const QString& AMenuId)
{
    FShownRows.removeAll(AMenuId);
    for (qsizetype index = 0; index < FMenuTimeList.size(); ++index) {
        TMealTicketMenuSetting& row = FMenuTimeList[index];
        if (row.MenuID != AMenuId)
            continue;
        // A loaded row stays in the list with its loaded window and DelYn, so the save deletes it
        // on the server. A row added on the page is erased outright, since the server never had
        // it.
        if (row.IsOriginalValue) {
            prRestoreOld(row);
            row.DelYn = true;
        } else {
            FMenuTimeList.removeAt(index);
        }
        // Returning here is required after removeAt, which invalidates row; ids are unique in the
        // list, so one match is enough.
        return;
    }
}

// Unknown ids are ignored. Picking 9 for the end minute stores "09".
void TMealTicketTimeRules::prSetValue(const QString& AMenuId, TTimeField AField, int32_t AValue)
{
    TMealTicketMenuSetting* row = fnEntry(AMenuId);
    if (!row)
        return;
    *fnValue(*row, AField) = fnTwoDigits(AValue);
    // Only loaded rows recompute IsChanged; new rows keep the true value set by prChooseMenu.
    if (row->IsOriginalValue)
        row->IsChanged = fnDiffersFromOld(*row);
}

// Linear search by id. The pointer refers into FMenuTimeList and is invalidated by any later
// append or removal.
const TMealTicketMenuSetting* TMealTicketTimeRules::fnRow(const QString& AMenuId) const
{
    for (const TMealTicketMenuSetting& row : FMenuTimeList)
        if (row.MenuID == AMenuId)
            return &row;
    return nullptr;
}

TMealTicketMenuSetting* TMealTicketTimeRules::fnEntry(const QString& AMenuId)
{
    // Reuses the const lookup; casting the const away is valid because this object is non-const
    // here.
    return const_cast<TMealTicketMenuSetting*>(std::as_const(*this).fnRow(AMenuId));
}

bool TMealTicketTimeRules::IsChanged() const
{
    // A removed loaded row counts as a change even though its times equal the loaded ones.
    for (const TMealTicketMenuSetting& row : FMenuTimeList)
        if (row.DelYn || row.IsChanged)
            return true;
    return false;
}

// Reports the first failing row in list order, removed loaded rows included. The checks run in
// this order: an empty part, then an unparsable time, then a start not before the end. Both 11:30
// to 11:30 and 23:00 to 01:00 fail the last check, so a window can be neither empty nor cross
// midnight.
QString TMealTicketTimeRules::fnCheckRows() const
{
    for (const TMealTicketMenuSetting& row : FMenuTimeList) {
        if (row.MealTcktUseStaHour.isEmpty() || row.MealTcktUseStaMin.isEmpty() || row.MealTcktUseEndHour.isEmpty()
            || row.MealTcktUseEndMin.isEmpty())
            return QStringLiteral("[%1] 메뉴의 이용 시작시간 또는 이용 종료시간이 설정되지 않았습니다.").arg(row.MenuNm);
        const QTime start = fnRowTime(row.MealTcktUseStaHour, row.MealTcktUseStaMin);
        const QTime end = fnRowTime(row.MealTcktUseEndHour, row.MealTcktUseEndMin);
        if (!start.isValid() || !end.isValid())
            return QStringLiteral("[%1] 메뉴의 이용 시작시간 또는 이용 종료시간이 잘못 설정되어 있습니다.").arg(row.MenuNm);
        if (start >= end)
            return QStringLiteral("[%1] 메뉴의 이용 시작시간이 종료시간보다 크거나 같을 수 없습니다.").arg(row.MenuNm);
    }
    return QString();
}

TJson TMealTicketTimeRules::fnChangeList() const
{
    TJson list = TJson::array();
    for (const TMealTicketMenuSetting& row : FMenuTimeList) {
        // Rows that are neither removed nor changed are not sent.
        if (!row.DelYn && !row.IsChanged)
            continue;
        TJson element = TJson::object();
        element["patsto_no"] = fnJsonText(row.PatStoNo);
        element["menu_id"] = fnJsonText(row.MenuID);
        if (row.DelYn) {
            // A removed row is sent with "0000" times and del_yn "1".
            element["meal_tckt_use_sta_tm"] = "0000";
            element["meal_tckt_use_end_tm"] = "0000";
            element["del_yn"] = "1";
        } else {
            // Hour and minute are joined, e.g. "11" and "30" become "1130".
            element["meal_tckt_use_sta_tm"] = fnJsonText(row.MealTcktUseStaHour + row.MealTcktUseStaMin);
            element["meal_tckt_use_end_tm"] = fnJsonText(row.MealTcktUseEndHour + row.MealTcktUseEndMin);
            element["del_yn"] = "0";
        }
        list.push_back(std::move(element));
    }
    return list;
}

QString TMealTicketTimeRules::fnSaveRequest(const QString& APatStoNo) const
{
    // The shop number, a fixed channel code and the change list go inside the envelope that
    // fnMakeEnvelope builds for the service code. The result is serialized to text.
    TJson body = TJson::object();
    body["patsto_no"] = fnJsonText(APatStoNo);
    body["chg_chan_gbn"] = "01";
    body["change_list"] = fnChangeList();
    return fnJsonToText(fnMakeEnvelope(QStringLiteral("OPFIFFMT0001"), std::move(body)));
}

TTimeSaveResult TMealTicketTimeRules::fnReadSaveReply(const QString& AReply)
{
    // The default result, with no message and no reload, is returned when the reply does not parse
    // or its head code is not "0000".
    TTimeSaveResult result;
    TJson reply;
    if (!fnParseReply(cSaveTag, AReply, reply))
        return result;
    const std::optional<TReplyHead> head = fnReadHeadLogged(cSaveTag, reply, false);
    if (!head || head->FResultCode != QLatin1String("0000"))
        return result;
    const auto body = reply.find("body");
    // The body must be an object holding a "response_list" array; otherwise an error is logged.
    if (body == reply.end() || !body->is_object() || !body->contains("response_list")
        || !(*body)["response_list"].is_array()) {
        prWriteLog(llError, fnLogText(cSaveTag, QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.")));
        return result;
    }
    int32_t set = 0;
    int32_t notSet = 0;
    // An element counts as set only when its result_code is "0000"; a missing or different code
    // counts as not set.
    for (const TJson& element : (*body)["response_list"]) {
        if (fnNullToEmpty(fnMemberText(element, "result_code").value_or(QString())) == QLatin1String("0000"))
            ++set;
        else
            ++notSet;
    }
    // An empty list shows nothing and triggers no reload.
    if (set + notSet == 0)
        return result;
    if (set == 0)
        result.FText = QStringLiteral("식권 이용시간이 설정되지 않았습니다.");
    else if (notSet == 0)
        result.FText = QStringLiteral("식권 이용시간이 설정되었습니다.");
    else {
        // Mixed outcome, e.g. 3 set and 1 not set: the title carries 3 and the text carries 1.
        result.FTitle = QStringLiteral("%1 개의 메뉴가 식권 이용시간이 설정되었습니다.").arg(set);
        result.FText = QStringLiteral("%1 개의 메뉴는 식권 이용시간이 설정되지 않았습니다.").arg(notSet);
    }
    // Any non-empty list reloads the menus, whatever the outcome.
    result.FReload = true;
    return result;
}
