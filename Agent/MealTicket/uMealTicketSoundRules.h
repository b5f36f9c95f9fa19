#pragma once

#include <cstdint>

#include <QList>
#include <QString>

#include "Agent/Common/uGlobalList.h"

// The sound page's rules without pixels: each menu's switch and voices
// against the values it was loaded with, the one volume of all meal-ticket
// announcements, and the save that merges the chosen shop's menus into the
// list of every shop.

inline constexpr int32_t cMinMealTicketVolume = 1;
inline constexpr int32_t cMaxMealTicketVolume = 10;

// The store's key of a sound option: shop number, U+0001, menu id.
QString fnSoundOptionKey(const QString& APatStoNo, const QString& AMenuId);
// Both announcements of the menu are on.
bool fnSoundOn(const TMealTicketSoundOption& AOption);
// On restores the loaded voices (the male announcer for a silent one); off
// silences both. The change mark follows.
void prSwitchSound(TMealTicketSoundOption& AOption, bool AOn);
// The success or failure voice; the change mark follows.
void prSetSoundType(TMealTicketSoundOption& AOption, bool ASuccess, int32_t AType);
// What the voice list shows for a loaded type: a silent one as the male
// announcer, since switching on gives that voice.
QString fnLoadedTypeName(int32_t AType);
// The voice of row r of the voice list (which leaves out silence).
inline int32_t fnVoiceOfRow(int32_t ARow)
{
    return ARow + 1;
}

class TMealTicketSoundRules
{
public:
    // The chosen shop's menus of a menu reply, the first of each menu id,
    // with the store's values where it has some; the volume as loaded.
    void prLoad(const QString& APatStoNo, const QList<TMealTicketMenu>& AMenus,
        const TMealTicketSoundOptionList& AStored, int32_t AVolume);

    const QString& PatStoNo() const { return FPatStoNo; }
    const QList<TMealTicketSoundOption>& Options() const { return FOptions; }
    // The record of the menu, null when the page has none.
    TMealTicketSoundOption* fnOption(const QString& AMenuId);

    int32_t Volume() const { return FVolume; }
    // One step down or up, kept within 1 to 10.
    void prStepVolume(int32_t ADelta);
    bool IsChanged() const;

    // The stored list with the page's records written over their entries,
    // new ones appended.
    TMealTicketSoundOptionList fnMerged(const TMealTicketSoundOptionList& AStored) const;
    // Volume and merged list into gSoundOption, settings.json and the store;
    // true when settings.json took them. The store takes them in any case.
    bool SaveMealTicketAlarmList();

private:
    QString FPatStoNo;
    QList<TMealTicketSoundOption> FOptions;
    int32_t FVolume = cMaxMealTicketVolume;
    int32_t FOldVolume = cMaxMealTicketVolume;
};
