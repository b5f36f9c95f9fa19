/*
 * Maps pop-up kinds to form class names and back, turns an update error string into display text,
 * and names power-event codes for logging.
 */
#include "uMainWindowRules.h"

#include <array>

#include "Agent/Server/uUpdateHandOver.h"

namespace {

// Entries follow TPopUpKind order: kind n names the form at index n, and the array holds exactly
// pkCount names.
const std::array<QString, pkCount> cPopUpKindClassNames = {
    QStringLiteral("TfrmTempStopReasonStart"), QStringLiteral("TfrmTempStopReasonSetting"),
    QStringLiteral("TfrmTempStopReasonAutoCancel"), QStringLiteral("TfrmBizStatusSetting2"),
    QStringLiteral("TfrmLoginInServiceFail"), QStringLiteral("TfrmLoginInternetFail"),
    QStringLiteral("TfrmPopupHtml"), QStringLiteral("TfrmDeliveryFailPopup"),
    QStringLiteral("TfrmDeliveryCancelPopup"), QStringLiteral("TfrmBossNotification"),
    QStringLiteral("TfrmUpdateMainPopup"), QStringLiteral("TfrmMenuTempStop"),
    QStringLiteral("TfrmNearbyDeliveryOrder")};

} // namespace

QString fnPopUpKindClassName(TPopUpKind kind)
{
    // A kind out of range gives an empty name.
    return kind >= 0 && kind < pkCount ? cPopUpKindClassNames[size_t(kind)] : QString();
}

std::optional<TPopUpKind> fnPopUpKindOfClass(const QString& className)
{
    // Case-insensitive linear search; the first match wins, and an unknown name gives nullopt.
    for (int32_t kind = 0; kind < pkCount; ++kind)
        if (cPopUpKindClassNames[size_t(kind)].compare(className, Qt::CaseInsensitive) == 0)
            return TPopUpKind(kind);
    return std::nullopt;
}

QString fnUpdateFailedText(const QString& updateError)
{
    // The error reads "code^detail": "12 ^disk" gives code 12 and detail "disk", with only the
    // code trimmed. A string with no caret gives code 0 and no detail, and a non-numeric code
    // becomes 0.
    const qsizetype caret = updateError.indexOf(QLatin1Char('^'));
    if (caret < 0)
        return fnUpdateFailureText(0, QString());
    return fnUpdateFailureText(updateError.left(caret).trimmed().toInt(), updateError.mid(caret + 1));
}

QString fnPowerEventName(int32_t code)
{
    switch (code) {
    case 0: return QStringLiteral("PBT_APMQUERYSUSPEND");
    case 1: return QStringLiteral("PBT_APMQUERYSTANDBY");
    case 2: return QStringLiteral("PBT_APMQUERYSUSPENDFAILED");
    case 3: return QStringLiteral("PBT_APMQUERYSTANDBYFAILED");
    case 5: return QStringLiteral("PBT_APMSTANDBY");
    case 6: return QStringLiteral("PBT_APMRESUMECRITICAL");
    case 7: return QStringLiteral("PBT_APMRESUMESUSPEND");
    case 8: return QStringLiteral("PBT_APMRESUMESTANDBY");
    case 9: return QStringLiteral("PBT_APMBATTERYLOW");
    case 10: return QStringLiteral("PBT_APMPOWERSTATUSCHANGE");
    case 11: return QStringLiteral("PBT_APMOEMEVENT");
    case 18: return QStringLiteral("PBT_APMRESUMEAUTOMATIC");
    // Codes not listed, such as 4, come back as "PBT_4".
    default: return QStringLiteral("PBT_%1").arg(code);
    }
}
