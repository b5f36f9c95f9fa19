/*
 * Keeps the sound page's options for one shop and the volume, and records which values differ from
 * those loaded. prLoad must run first: it sets the shop, clamps the volume and builds the options,
 * with loaded values copied into the Old fields. The free functions edit one option and refresh
 * its IsChanged. IsChanged of the class combines the volume with every option.
 * SaveMealTicketAlarmList merges the options into the list of all shops, then writes gSoundOption,
 * settings.json and gGlobalList.
 */
#include "uMealTicketSoundRules.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "Agent/Common/uConst.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uSettingKeys.h"

namespace {

const QString cSaveTag = QStringLiteral("uMealTicketAlarmSetting.SaveMealTicketAlarmList");

void prUpdateChanged(TMealTicketSoundOption& AOption)
{
    // Each of the four values is compared with its loaded copy, so returning every value to its
    // loaded state clears the mark.
    AOption.IsChanged = AOption.ScanSuccessYN != AOption.OldScanSuccessYN
        || AOption.ScanSuccessSoundType != AOption.OldScanSuccessSoundType
        || AOption.ScanFailureYN != AOption.OldScanFailureYN
        || AOption.ScanFailureSoundType != AOption.OldScanFailureSoundType;
}

int32_t fnAudibleType(int32_t AType)
{
    // Silent is replaced by the male announcer; every other type passes through unchanged.
    return AType == mstSilent ? int32_t(mstMaleAnnouncer) : AType;
}

std::string fnUtf8(const QString& AText)
{
    return AText.toStdString();
}

TJson fnMenuObject(const TMealTicketSoundOption& AOption)
{
    TJson object = TJson::object();
    object[cMenuSoundShop.FKey] = fnUtf8(AOption.PatStoNo);
    object[cMenuSoundMenu.FKey] = fnUtf8(AOption.MenuID);
    object[cMenuScanSuccess.FKey] = AOption.ScanSuccessYN;
    object[cMenuScanSuccessType.FKey] = AOption.ScanSuccessSoundType;
    object[cMenuScanFailure.FKey] = AOption.ScanFailureYN;
    object[cMenuScanFailureType.FKey] = AOption.ScanFailureSoundType;
    return object;
}

// "Volume" and the "Menus" array rewritten whole; false when the file was
// not written.
bool fnWriteSoundFile(TJSONSetting& AFile, int32_t AVolume, const TMealTicketSoundOptionList& AList)
{
    // The volume is saved before the menus are rewritten. If no array can be made afterwards, the
    // new volume is already on disk while false is returned.
    prWriteSetting(AFile, cMealTicketVolume, AVolume);
    AFile.SaveToFile();
    const TJSONNode node = fnSettingNode(AFile, cMealTicketSoundNode);
    const QString menusKey = QString::fromUtf8(cMealTicketMenusKey);
    // The old "Menus" array is deleted before a fresh one is added, so entries not in AList are
    // dropped from the file.
    AFile.DeleteValue(node, menusKey);
    TJson* menus = AFile.fnJson(AFile.AddChildArray(node, menusKey));
    if (!menus)
        return false;
    for (const TMealTicketSoundOption& option : AList)
        menus->push_back(fnMenuObject(option));
    // Only this second save decides the result; the first save's return value is ignored.
    return AFile.SaveToFile();
}

} // namespace

QString fnSoundOptionKey(const QString& APatStoNo, const QString& AMenuId)
{
    // The U+0001 separator keeps shop "12" with menu "3" apart from shop "1" with menu "23".
    return APatStoNo + QChar(1) + AMenuId;
}

bool fnSoundOn(const TMealTicketSoundOption& AOption)
{
    // One announcement on and the other off counts as off.
    return AOption.ScanSuccessYN && AOption.ScanFailureYN;
}

void prSwitchSound(TMealTicketSoundOption& AOption, bool AOn)
{
    AOption.ScanSuccessYN = AOn;
    AOption.ScanFailureYN = AOn;
    // Switching on uses the loaded types, not the current ones. A loaded silent type therefore
    // becomes the male announcer, which differs from its Old value and marks the option changed.
    AOption.ScanSuccessSoundType = AOn ? fnAudibleType(AOption.OldScanSuccessSoundType) : int32_t(mstSilent);
    AOption.ScanFailureSoundType = AOn ? fnAudibleType(AOption.OldScanFailureSoundType) : int32_t(mstSilent);
    prUpdateChanged(AOption);
}

void prSetSoundType(TMealTicketSoundOption& AOption, bool ASuccess, int32_t AType)
{
    (ASuccess ? AOption.ScanSuccessSoundType : AOption.ScanFailureSoundType) = AType;
    prUpdateChanged(AOption);
}

QString fnLoadedTypeName(int32_t AType)
{
    // A type missing from cMealTicketSoundNames falls back to the male announcer's name.
    return cMealTicketSoundNames.value(fnAudibleType(AType), cMealTicketSoundNames.value(mstMaleAnnouncer));
}

void TMealTicketSoundRules::prLoad(const QString& APatStoNo, const QList<TMealTicketMenu>& AMenus,
    const TMealTicketSoundOptionList& AStored, int32_t AVolume)
{
    FPatStoNo = APatStoNo;
    // For example 0 loads as 1 and 15 as 10. FOldVolume takes the clamped value, so clamping alone
    // does not count as a change.
    FVolume = std::clamp(AVolume, cMinMealTicketVolume, cMaxMealTicketVolume);
    FOldVolume = FVolume;
    FOptions.clear();
    for (const TMealTicketMenu& menu : AMenus) {
        // Menus of other shops are skipped. A repeated menu id is skipped because fnOption already
        // finds the earlier option.
        if (menu.PatstoNo != APatStoNo || fnOption(menu.MenuId))
            continue;
        TMealTicketSoundOption option;
        option.PatStoNo = menu.PatstoNo;
        option.MenuID = menu.MenuId;
        option.MenuNm = menu.MenuNm;
        const QString key = fnSoundOptionKey(menu.PatstoNo, menu.MenuId);
        const auto stored = std::find_if(AStored.cbegin(), AStored.cend(),
            [&key](const TMealTicketSoundOption& entry) { return fnSoundOptionKey(entry.PatStoNo, entry.MenuID) == key; });
        if (stored != AStored.cend()) {
            // Each chained assignment sets the current and the Old value together, so a loaded
            // option starts unchanged; without a stored entry it keeps its default-constructed
            // values.
            option.ScanSuccessYN = option.OldScanSuccessYN = stored->ScanSuccessYN;
            option.ScanSuccessSoundType = option.OldScanSuccessSoundType = stored->ScanSuccessSoundType;
            option.ScanFailureYN = option.OldScanFailureYN = stored->ScanFailureYN;
            option.ScanFailureSoundType = option.OldScanFailureSoundType = stored->ScanFailureSoundType;
        }
        FOptions.append(option);
    }
}

TMealTicketSoundOption* TMealTicketSoundRules::fnOption(const QString& AMenuId)
{
    const auto found = std::find_if(FOptions.begin(), FOptions.end(),
        [&AMenuId](const TMealTicketSoundOption& option) { return option.MenuID == AMenuId; });
    // The pointer points into FOptions and is invalidated when prLoad clears the list.
    return found == FOptions.end() ? nullptr : &*found;
}

void TMealTicketSoundRules::prStepVolume(int32_t ADelta)
{
    // For example, stepping +1 at 10 stays 10, and -1 at 1 stays 1.
    FVolume = std::clamp(FVolume + ADelta, cMinMealTicketVolume, cMaxMealTicketVolume);
}

bool TMealTicketSoundRules::IsChanged() const
{
    return FVolume != FOldVolume
        || std::any_of(FOptions.cbegin(), FOptions.cend(), [](const TMealTicketSoundOption& option) { return option.IsChanged; });
}

TMealTicketSoundOptionList TMealTicketSoundRules::fnMerged(const TMealTicketSoundOptionList& AStored) const
{
    // The copy starts from the stored list, so entries of other shops pass through untouched.
    TMealTicketSoundOptionList merged = AStored;
    for (const TMealTicketSoundOption& option : FOptions) {
        const QString key = fnSoundOptionKey(FPatStoNo, option.MenuID);
        const auto entry = std::find_if(merged.begin(), merged.end(),
            [&key](const TMealTicketSoundOption& stored) { return fnSoundOptionKey(stored.PatStoNo, stored.MenuID) == key; });
        // When no entry matches, a default entry is appended. MenuNm is never written to merged
        // entries.
        TMealTicketSoundOption& target = entry != merged.end() ? *entry : merged.emplace_back();
        target.PatStoNo = FPatStoNo;
        target.MenuID = option.MenuID;
        target.ScanSuccessYN = option.ScanSuccessYN;
        target.ScanSuccessSoundType = option.ScanSuccessSoundType;
        target.ScanFailureYN = option.ScanFailureYN;
        target.ScanFailureSoundType = option.ScanFailureSoundType;
    }
    return merged;
}

bool TMealTicketSoundRules::SaveMealTicketAlarmList()
{
    TSoundOption sound = gSoundOption.fnGet();
    sound.MealTicketVolume = FVolume;
    // gSoundOption takes the new volume before the file is written, whatever the write's outcome.
    gSoundOption.prSet(sound);
    const TMealTicketSoundOptionList merged
        = fnMerged(gGlobalList ? gGlobalList->MealTicketSoundOptionList() : TMealTicketSoundOptionList());
    bool saved = false;
    if (gSettings) {
        try {
            saved = fnWriteSoundFile(*gSettings, FVolume, merged);
        } catch (const std::exception& error) {
            prWriteLog(llError, QStringLiteral("%1 | %2, %3")
                                    .arg(cSaveTag, QString::fromLatin1(typeid(error).name()), QString::fromUtf8(error.what())));
        }
    }
    // The store takes the merged list even when settings.json was not written.
    if (gGlobalList)
        gGlobalList->SetMealTicketSoundOptionList(merged);
    return saved;
}
