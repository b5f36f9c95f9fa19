#include "uAlarmSettingRules.h"

#include <algorithm>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uSoundManager.h"

const std::array<TAlarmSoundRow, cAlarmSoundRowCount> cAlarmSoundRows { {
    { "Poka배달 주문", "OwnerDelivery", &TSoundOption::OwnerDeliveryYN, &cSoundOwnerDelivery, stOwnerDelivery },
    { "가게배달 주문", "Delivery", &TSoundOption::DeliveryYN, &cSoundDelivery, stDelivery },
    { "포장 주문", "Packaging", &TSoundOption::PackagingYN, &cSoundPackaging, stPackaging },
    { "매장 주문", "ShopMeal", &TSoundOption::ShopMealYN, &cSoundShopMeal, stShopMeal },
    { "예약 주문", "Reservation", &TSoundOption::ReservationYN, &cSoundReservation, stReservation },
    { "인사말", "Greeting", &TSoundOption::GreetingYN, &cSoundGreeting, stGreeting },
} };

void CopySoundOption(TSoundOption& ADest, const TSoundOption& ASource)
{
    ADest.CycleTime = ASource.CycleTime;
    ADest.CycleCnt = ASource.CycleCnt;
    ADest.Volume = ASource.Volume;
    ADest.GreetingYN = ASource.GreetingYN;
    ADest.DeliveryYN = ASource.DeliveryYN;
    ADest.PackagingYN = ASource.PackagingYN;
    ADest.ErrYN = ASource.ErrYN;
    ADest.ShopMealYN = ASource.ShopMealYN;
    ADest.ReservationYN = ASource.ReservationYN;
    ADest.ReserveCancelYN = ASource.ReserveCancelYN;
    ADest.CookingStartYN = ASource.CookingStartYN;
    ADest.OwnerDeliveryYN = ASource.OwnerDeliveryYN;
    ADest.OwnerDeliveryCookStartYN = ASource.OwnerDeliveryCookStartYN;
    ADest.OwnerDeliveryCancelYN = ASource.OwnerDeliveryCancelYN;
    ADest.RiderArrivingSoonYN = ASource.RiderArrivingSoonYN;
    ADest.MealTicketVolume = ASource.MealTicketVolume;
}

void TAlarmSettingRules::DoRefresh()
{
    CopySoundOption(FSoundOption, gSoundOption.fnGet());
}

void TAlarmSettingRules::SetVolume(int32_t AValue)
{
    FSoundOption.Volume = std::clamp(AValue, 1, 10);
}

void TAlarmSettingRules::ShowSoundSwitch(int32_t ARow, bool AOn)
{
    FSoundOption.*cAlarmSoundRows.at(size_t(ARow)).FSwitch = AOn;
}

void TAlarmSettingRules::PlayTestSound(int32_t ARow) const
{
    if (TSoundManager* manager = gSoundManager)
        manager->PlayTestSound(cAlarmSoundRows.at(size_t(ARow)).FSoundType, FSoundOption.Volume);
}

void TAlarmSettingRules::prReset()
{
    FSoundOption.CycleCnt = 0;
    FSoundOption.CycleTime = 3;
    FSoundOption.Volume = 10;
    for (const TAlarmSoundRow& row : cAlarmSoundRows)
        FSoundOption.*row.FSwitch = true;
    FSoundOption.RiderArrivingSoonYN = true;
}

void TAlarmSettingRules::prSave()
{
    TSoundOption stored = gSoundOption.fnGet();
    CopySoundOption(stored, FSoundOption);
    gSoundOption.prSet(stored);
    if (gSettings) {
        TJSONSetting& file = *gSettings;
        prWriteSetting(file, cSoundCycleCount, stored.CycleCnt);
        prWriteSetting(file, cSoundCycleTime, stored.CycleTime);
        prWriteSetting(file, cSoundVolume, stored.Volume);
        for (const TAlarmSoundRow& row : cAlarmSoundRows)
            prWriteSetting(file, *row.FSetting, bool(stored.*row.FSwitch));
        file.SaveToFile();
    }
    if (TSoundManager* manager = gSoundManager)
        manager->ChangeSoundOption();
}
