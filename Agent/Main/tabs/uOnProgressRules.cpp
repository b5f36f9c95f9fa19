/*
 * Derives the in-progress tab's preparation-time button settings and its tab-label HTML from the
 * configured cook and delivery times. Work intensity picks the NORMAL or BUSY values. Only
 * "NORMAL", compared without regard to case, gives tag 0; every other value gives tag 1. The tag
 * chooses both the minutes and the picture name.
 */
#include "uOnProgressRules.h"

#include "Agent/Common/uWindowLayout.h"

namespace {

bool fnIsNormal(const QString& AIntensity)
{
    return AIntensity.compare(QLatin1String("NORMAL"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString fnTimeLinePicture(const char* AKind, int32_t ATag, bool APressed)
{
    // Tag 0 names the NORMAL picture and any other tag names BUSY. For example, kind "COOK" with
    // tag 1, pressed, gives "IMG_COOK_BUSY_TIMELINE_ON".
    return QStringLiteral("IMG_%1_%2_TIMELINE_%3")
        .arg(QLatin1String(AKind), ATag == 0 ? QLatin1String("NORMAL") : QLatin1String("BUSY"),
             APressed ? QLatin1String("ON") : QLatin1String("OFF"));
}

TPrepareTimeButtons fnPrepareTimeButtons(const TCookDeliveryTime& ACookDeliveryTime, const TCookTime& ACookTime,
                                         int32_t AAutoSwitchMinutes)
{
    TPrepareTimeButtons buttons;
    const bool normalDelivery = fnIsNormal(ACookDeliveryTime.WorkIntensity);
    buttons.CookDelvTag = normalDelivery ? 0 : 1;
    buttons.CookDelvPicture = fnTimeLinePicture("COOK_DELV", buttons.CookDelvTag, false);
    // Cook-and-delivery minutes follow the delivery settings' intensity only. For example, busy
    // with 15 cook and 30 delivery minutes gives 45 minutes and the detail "조리 15분, 배달 30분".
    const int32_t cook = normalDelivery ? ACookDeliveryTime.NormalCookTime : ACookDeliveryTime.BusyCookTime;
    const int32_t delivery = normalDelivery ? ACookDeliveryTime.NormalDeliveryTime : ACookDeliveryTime.BusyDeliveryTime;
    buttons.CookDelvMinutes = cook + delivery;
    buttons.CookDelvDetail = QStringLiteral("조리 %1분, 배달 %2분").arg(cook).arg(delivery);
    // The cook-only buttons follow the cook settings' own intensity, which can differ from the
    // delivery one; both cook pictures share this tag.
    buttons.CookTag = fnIsNormal(ACookTime.WorkIntensity) ? 0 : 1;
    buttons.CookPicture = fnTimeLinePicture("COOK", buttons.CookTag, false);
    buttons.OdCookPicture = fnTimeLinePicture("OD_COOK", buttons.CookTag, false);
    buttons.CookMinutes = buttons.CookTag == 0 ? ACookTime.NormalCookTime : ACookTime.BusyCookTime;
    buttons.AutoSwitchMinutes = AAutoSwitchMinutes;
    return buttons;
}

QString fnTabCountHtml(int32_t ACount, const QString& AWord)
{
    return QStringLiteral("<P align=\"center\"><FONT face=\"%1\" size=\"21\" color=\"#FFFFFF\">%2</FONT></P>"
                          "<P align=\"center\"><FONT face=\"%3\" size=\"14\" color=\"#FFFFFF\" align=\"center\">%4"
                          "</FONT></P>")
        .arg(fnBuiltInFontName(QStringLiteral("Roboto Medium")))
        .arg(ACount)
        .arg(fnBuiltInFontName(QStringLiteral("Noto Sans KR")), AWord);
}

QString fnOrderCountsHtml(int32_t AReceptWait, int32_t AProgress, int32_t AReservation)
{
    // The label shows only the sum: 2 waiting, 3 in progress and 1 reserved show 6.
    return fnTabCountHtml(AReceptWait + AProgress + AReservation, QStringLiteral("처리중"));
}
