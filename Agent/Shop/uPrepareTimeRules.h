#pragma once

#include <cstdint>
#include <optional>

#include <QDateTime>
#include <QString>

#include "Agent/Common/uTypeDef.h"

// The rules behind the preparation-time and pause dialogs, the auto-switch
// minutes and the notification-time screen: the minute steppers, the pause
// of an order's shop, the replies the screens load and their saves. No
// widget here; the saves are synchronous requests on the calling thread.

inline const QString cWorkNormal = QStringLiteral("NORMAL");
inline const QString cWorkBusy = QStringLiteral("BUSY");
inline const QString cWorkPause = QStringLiteral("PAUSE");

// Work intensities compare without regard to case.
bool fnSameIntensity(const QString& left, const QString& right);

// How far a plus step may go: the field alone up to its cap, or the field
// together with the other minute of its intensity up to their common limit.
struct TMinuteLimit
{
    enum TKind { mlCap, mlSum };
    TKind FKind = mlCap;
    int32_t FLimit = 0;
};
inline constexpr TMinuteLimit cNormalCookLimit{TMinuteLimit::mlCap, 30};
inline constexpr TMinuteLimit cBusyCookLimit{TMinuteLimit::mlCap, 60};
inline constexpr TMinuteLimit cNormalSumLimit{TMinuteLimit::mlSum, 60};
inline constexpr TMinuteLimit cBusySumLimit{TMinuteLimit::mlSum, 90};
inline constexpr TMinuteLimit cAutoSwitchLimit{TMinuteLimit::mlCap, 60};

// The minutes a label shows (0 when it shows none).
int8_t fnLabelMinutes(const QString& text);
// One step of 5 minutes from the value: a minus never goes below 5; a plus
// stops at the cap, or leaves the value when the sum with the other minute
// would pass the limit.
int8_t fnStepMinutes(int8_t value, bool plus, const TMinuteLimit& limit, int8_t otherMinutes = 0);

// The PAUSE button's change of the order's shop. An open shop stops on its
// switchable channels until the next check time after the pause minutes,
// by the owner; a paused one opens them again with no reason and no end;
// any other status is left as it is. The end of a new pause, else nullopt.
std::optional<QDateTime> fnApplyPauseChoice(TShopSaleInfo& shop, int8_t pauseTime);

// What a business-status reply of a preparation-time dialog came to.
struct TPrepareBizStatus
{
    // The reply and its head were read (and, on success, its body).
    bool FRead = false;
    // The shop may be paused or reopened from the dialog.
    bool FPausable = false;
};
// Reads the status list into the record of the order's shop: the first row
// of that shop creates the record or, when its exposure, disable, status,
// stop reason or stop end differ, replaces it; channel flags that changed
// alone are not taken. A refused reply keeps the record. Errors are logged
// under the tag.
TPrepareBizStatus fnReadPrepareBizStatus(const QString& tag, const QString& replyText, const QString& patstoNo,
                                         std::optional<TShopSaleInfo>& shop);

// True when the records hold the same intensity and minutes.
bool fnSamePrepareTime(const TCookTime& left, const TCookTime& right);
bool fnSamePrepareTime(const TCookDeliveryTime& left, const TCookDeliveryTime& right);

// Saves edited preparation times (nullopt: the settings store's record goes
// as it is) with the store's auto-switch minutes. Nothing is sent when the
// edited records equal the store's; otherwise they replace the store's only
// when the service took them. False without a settings store.
bool fnSavePrepareTimes(const std::optional<TCookDeliveryTime>& cookDeliveryTime,
                        const std::optional<TCookTime>& cookTime);

// The notification-time screen's load of the signed-in business.
QString fnOrderPrepareTimeInfoRequest();

// What the notification-time screen's load came to.
enum TPrepareTimeInfoOutcome {
    pioRefused,   // no reply, a refused one, or one that does not read: editing stays off
    pioLoaded,    // editing turns on; the store holds the service's values
};
// Reads the shop's preparation times: a reply whose values differ from the
// settings store's replaces the store's records and auto-switch minutes.
// A JSON null among the first eight values leaves the store alone; a value
// that is no minute fails the reply. Logged under the tag.
TPrepareTimeInfoOutcome fnReadOrderPrepareTimeInfo(const QString& tag, const QString& replyText);
