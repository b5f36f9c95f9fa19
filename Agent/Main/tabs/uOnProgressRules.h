#pragma once

#include <cstdint>

#include <QString>

#include "Agent/Common/uTypeDef.h"

// The in-progress tab's texts that need no pixels.

// The preparation-time buttons and their minutes.
struct TPrepareTimeButtons
{
    QString CookDelvPicture;
    int32_t CookDelvTag = 0;  // 0 NORMAL, 1 BUSY
    int32_t CookDelvMinutes = 0;
    QString CookDelvDetail;
    QString CookPicture;
    QString OdCookPicture;
    int32_t CookTag = 0;
    int32_t CookMinutes = 0;
    int32_t AutoSwitchMinutes = 0;
};
TPrepareTimeButtons fnPrepareTimeButtons(const TCookDeliveryTime& ACookDeliveryTime, const TCookTime& ACookTime,
                                         int32_t AAutoSwitchMinutes);
// The time line picture of a tag in its rest or pressed form: "IMG_<kind>_
// NORMAL_TIMELINE_OFF" and so on.
QString fnTimeLinePicture(const char* AKind, int32_t ATag, bool APressed);

// A tab label of the main window: the count over the word.
QString fnTabCountHtml(int32_t ACount, const QString& AWord);
// The in-progress tab label of the main window: the sum of the counts over
// the word "처리중".
QString fnOrderCountsHtml(int32_t AReceptWait, int32_t AProgress, int32_t AReservation);
