#pragma once

#include <cstdint>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uTimeTexts.h"
#include "Agent/Common/uTypeDef.h"

// The usage-time rows of one shop: the windows loaded from the service, the
// rows added, changed and removed on the page, the checks before a save and
// the save's "change_list". No widget: the page mirrors what it holds.

// Hour texts of the time fields and lists (minutes: uTimeTexts).
QString fnHourText(int32_t AHour);
// A list row's text back to its number: "밤" 0, "오전"/"낮" the number in
// it, "오후" the number plus 12; a minute text its number.
int32_t fnHourFromText(const QString& AText);
int32_t fnNumberInText(const QString& AText);

// "HH:NN:00" of a stored time as two-digit hour and minute texts; empty
// texts for an empty time.
void prSplitStoredTime(const QString& ATime, QString& AHour, QString& AMinute);

enum TTimeField : uint8_t { tfStartHour, tfStartMin, tfEndHour, tfEndMin };

enum TAddRowResult : uint8_t { arNoMenu, arExists, arAdded };

struct TTimeSaveResult
{
    // The message to show; empty shows nothing.
    QString FTitle;
    QString FText;
    // The menus are loaded again.
    bool FReload = false;
};

class TMealTicketTimeRules
{
public:
    // Drops every row and the chosen menu (a menu-list load).
    void prClear();

    // A loaded menu of the shop: with a valid window it gets a row,
    // unchanged, that a save sends only when edited or removed.
    void prAddLoadedMenu(const TMealTicketMenu& AMenu);

    // The menu chosen in the picker: a loaded window as its old values,
    // else the new row's 11:00 to 11:30.
    void prChooseMenu(const TMealTicketMenu& AMenu);

    // Adds the chosen menu's row; a removed loaded row comes back as loaded.
    TAddRowResult fnAddChosenMenu();
    // A loaded row is marked for removal with its loaded window; a new one
    // goes.
    void prRemoveRow(const QString& AMenuId);
    // A value picked in a time list.
    void prSetValue(const QString& AMenuId, TTimeField AField, int32_t AValue);

    // Menu ids of the rows shown, in display order.
    const QStringList& ShownRows() const { return FShownRows; }
    const TMealTicketMenuSetting* fnRow(const QString& AMenuId) const;
    // Every entry, removed loaded rows included, in order of entry.
    const QList<TMealTicketMenuSetting>& MenuTimeList() const { return FMenuTimeList; }

    // Some row to remove or to send with a new window.
    bool IsChanged() const;

    // The first row that fails the checks, as its message; empty when all pass.
    QString fnCheckRows() const;
    TJson fnChangeList() const;
    QString fnSaveRequest(const QString& APatStoNo) const;
    // Reads the save's reply (logged under the save's tag).
    static TTimeSaveResult fnReadSaveReply(const QString& AReply);

private:
    TMealTicketMenuSetting* fnEntry(const QString& AMenuId);

    std::optional<TMealTicketMenuSetting> FMealTicketMenu;
    QList<TMealTicketMenuSetting> FMenuTimeList;
    QStringList FShownRows;
};
