/*
 * Formats a minute count followed by the minute word, for example "5 분".
 */
#include "uTimeTexts.h"

QString fnMinuteText(int32_t minute)
{
    return QStringLiteral("%1 분").arg(minute);
}
