#include "Agent/Common/uCheckMoment.h"

#include <QString>

TCheckMoment fnCheckMoment(const QDateTime& now, const QDateTime& checkDateTime, int32_t bizStatusTime)
{
    const QString nowDate = now.toString(QStringLiteral("yyyyMMdd"));
    const QString checkDate = checkDateTime.toString(QStringLiteral("yyyyMMdd"));
    const int nowHour = now.time().hour();
    const int checkHour = checkDateTime.time().hour();
    const int nowMinute = now.time().minute();
    const int checkMinute = checkDateTime.time().minute();
    if (nowDate > checkDate)
        return nowMinute >= bizStatusTime ? cmDateChanged : cmNone;
    if (nowDate < checkDate)
        return cmNone;
    if (nowHour > checkHour) {
        const int hours = nowHour - checkHour;
        if (hours >= 2)
            return cmHoursPassed;
        return nowMinute >= bizStatusTime ? cmMinuteCame : cmNone;
    }
    return checkMinute < bizStatusTime && nowMinute >= bizStatusTime ? cmMinuteCame : cmNone;
}
