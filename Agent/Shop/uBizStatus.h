#pragma once

#include <cstdint>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>

#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uTypeDef.h"

// The business status of the shops of one login, as the service keeps it,
// and the rules that every status view and sender shares. Values only: no
// request is sent here.

using TShopSaleInfoList = QList<TShopSaleInfo>;

// cBizStatCodes
inline const QString cBizStatOpen = QStringLiteral("01");
inline const QString cBizStatStopped = QStringLiteral("03");
// Stop reasons: set by the owner in this program, sent on reopening from the
// status screen, and set by the service for orders not accepted.
inline const QString cStopReasonOwner = QStringLiteral("01");
inline const QString cStopReasonReopen = QStringLiteral("00");
inline const QString cStopReasonNoAccept = QStringLiteral("11");
// cOrdPosbCodes
inline const QString cOrdPosbStopped = QStringLiteral("0");
inline const QString cOrdPosbTaking = QStringLiteral("1");
inline const QString cOrdPosbFixed = QStringLiteral("9");
inline const QString cYes = QStringLiteral("1");

// "영업이 중지된 가게 중에 시간 설정이 안된 가게가 있습니다."
inline const QString cBizStatusListNoticeText =
    QStringLiteral("영업이 중지된 가게 중에\r\n시간 설정이 안된 가게가 있습니다.");

enum TBizChannel : int32_t { bcDelivery, bcPackage, bcStore, bcCount };

// The channel's service code ("1": offered) and its order-possible code.
const QString& fnChannelSvc(const TShopSaleInfo& shop, TBizChannel channel);
QString& fnChannelPosb(TShopSaleInfo& shop, TBizChannel channel);
const QString& fnChannelPosb(const TShopSaleInfo& shop, TBizChannel channel);
// Offered and not fixed: the channels that a status change switches.
bool fnChannelSwitchable(const TShopSaleInfo& shop, TBizChannel channel);

// Reads body.bizStat_list of a status-list reply, every element with its
// fourteen keys through fnNullToEmpty. False with the reason in error when
// the list or a key is missing; the list is then left as it was.
bool fnReadBizStatList(const TJson& reply, TShopSaleInfoList& list, QString& error);
// What the status views show: a shop hidden from the delivery apps may not
// be switched either.
void prApplyExposureRule(TShopSaleInfoList& list);

// True when the shop may be switched from this program.
bool fnShopEnabled(const TShopSaleInfo& shop);

// The shop's status as a number: 0 when open, else the stop reason;
// nullopt when the reason is not a number.
std::optional<int32_t> fnShopStatusCode(const TShopSaleInfo& shop);
// The representative shop's number as the status views keep it: a reason
// that is not a number reads 1, and 0 when the shop is not in the list.
int32_t fnRepresentativeCode(const TShopSaleInfoList& list, const QString& rpsntPatstoNo);

// The status rule of the status screen: the status, the switchable
// channels and the stop reason follow the new status; the stop time is the
// caller's.
void prApplyStatusRule(TShopSaleInfo& shop, const QString& status);
// How a restart popup reopens a shop: a stopped shop that may be switched
// opens every switchable channel, with empty reason and stop time; any
// other is sent as it is.
void prApplyRestart(TShopSaleInfo& shop);

// "HH시 NN분 까지" of a stop time "YYYYMMDDHHNNSS".
QString fnStopTimeText(const QString& stopTime);
// The row's stop text: for a stopped shop that may be switched, its end, or
// "주문 미접수" / "계속 중지" without one; else empty.
QString fnRowStopTimeText(const TShopSaleInfo& shop);
// The top switch's stop text over the stopped shops that may be switched:
// their common end, "계속 중지" when none has one, empty when they differ or
// there is none.
QString fnCommonStopText(const TShopSaleInfoList& list);
// True when at least one shop that may be switched is open.
bool fnAnyEnabledShopOpen(const TShopSaleInfoList& list);

// The ten pause-until times offered at the moment: a minute on, rounded up
// to the next half or full hour, then every 30 minutes.
QList<QDateTime> fnPauseTimeList(const QDateTime& now);
// A pause-until time as the service takes it.
QString fnPauseTimeText(const QDateTime& time);
// True when the chosen time is still among the times offered now.
bool fnPauseTimeOffered(const QString& selectTime, const QDateTime& now);
