#pragma once

#include <QString>

#include "Agent/Server/uServiceApi.h"

class TOrder;

// The requests of the in-progress tab's delivery, cooking and completion
// actions, each sent synchronously on the calling thread. Each returns the
// service's code and message; both stay empty when the request fails in
// transport or its reply cannot be read (logged at ERROR under the tag).

// The rider or robot call ("OTSIFFMT0006"). Whatever the code, a readable
// reply moves the order to "20" with the delivery id, completion minutes
// and delivery progress the service gave; a reply whose body cannot be read
// answers nothing, even when its head said "0000".
TApiResult fnRequestDeliveryCall(const QString& ATag, TOrder& vOrder);

// The rider-call cancel ("OTSIFFMT0008").
TApiResult fnRequestDeliveryCallCancel(const QString& ATag, const TOrder& AOrder);

// The flat delivery-status notice of the state code: "3", "5", "6" and "7"
// go to the status notice, "22" to the reservation's standby release. "6"
// carries the order's added cooking minutes.
TApiResult fnRequestDeliveryStatusNotice(const QString& ATag, const TOrder& AOrder, const QString& AStateCode);

// The body of that notice, keys in the order the service reads them.
QString fnDeliveryStatusNoticeText(const TOrder& AOrder, const QString& AStateCode);
