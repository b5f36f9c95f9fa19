#pragma once

#include <atomic>
#include <cstdint>

#include <QDateTime>
#include <QString>

#include "Agent/Common/uBizStatusList.h"
#include "Agent/Common/uCheckMoment.h"
#include "Platform/Messages.h"

// One check of the business status as the status threads run it: the
// status list is read and the main window told by WM_BIZSTATUS or
// WM_BIZSTATUSLIST. The threads read the raw values (no exposure rule).

// What a reply comes to: the representative shop's code (-1 when the check
// failed) and the message to post, none when msg is 0.
struct TBizStatusCheckResult
{
    int32_t FCode = -1;
    int FMsg = 0;
    // WM_BIZSTATUS: 1 when the representative shop is disabled, hidden, or
    // stopped until a set time.
    qintptr FWParam = 0;
    // WM_BIZSTATUSLIST: the notice text (empty for none) and the counts.
    TBizStatusListNotice FNotice;
};

// Evaluates a status-list reply of the representative shop, logging under
// the tag as the check does.
TBizStatusCheckResult fnEvaluateBizStatList(const QString& tag, const QString& replyText, const QString& rpsntPatstoNo);

// SelectOpeningBizList: sends the status-list request, evaluates it and
// posts its message to the target (none when it is cNoHandle). The result is
// the representative code, -1 when the check failed. The abort flag ends a
// request in flight.
int32_t SelectOpeningBizList(const QString& tag, const QString& url, THandle target, const std::atomic<bool>& abort);

// Whether the scheduled check is due now: as the hourly checks, and also at
// the first pass of the day whatever the minute; never with minute -1.
TCheckMoment fnBizStatusCheckDue(const QDateTime& now, const QDateTime& checkDateTime, int32_t bizStatusTime,
                                 bool first);
