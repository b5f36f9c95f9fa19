/*
 * Keeps a running date-time that a periodic thread moves forward by the tick-counter time elapsed
 * since it was last set or advanced, and fetches a start time over SNTP. Reads, sets and advances
 * all hold the same mutex. The object registers itself as the running clock while it exists.
 */
#include "uCalCurrentDateTimeThread.h"

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Platform/Clock.h"
#include "Platform/Sntp.h"

namespace {

constexpr int32_t cSntpTimeoutMs = 3000;

} // namespace

TCalCurrentDateTimeThread::TCalCurrentDateTimeThread(const QDateTime& start, uint32_t intervalMs)
    : FCurrent(fnInLocalZone(start))
    , FSetTick(fnGetTickCount())
    , FThread(intervalMs, [this] { prAdvance(); })
{
    prInstallRunningClock(this);
}

TCalCurrentDateTimeThread::~TCalCurrentDateTimeThread()
{
    prInstallRunningClock(nullptr);
    FThread.prStop();
}

void TCalCurrentDateTimeThread::prStart()
{
    FThread.prStart();
}

void TCalCurrentDateTimeThread::prStop()
{
    FThread.prStop();
}

QDateTime TCalCurrentDateTimeThread::fnCurrent() const
{
    std::lock_guard lock(FSection);
    return FCurrent;
}

void TCalCurrentDateTimeThread::prSetCurrent(const QDateTime& serverTime)
{
    std::lock_guard lock(FSection);
    FCurrent = fnInLocalZone(serverTime);
    FSetTick = fnGetTickCount();
}

void TCalCurrentDateTimeThread::prAdvance()
{
    std::lock_guard lock(FSection);
    const uint32_t now = fnGetTickCount();
    // Moving the mark to now means each elapsed span is added once, however often the thread runs;
    // a prSetCurrent in between restarts the count from the new time.
    FCurrent = FCurrent.addMSecs(fnTicksBetween(FSetTick, now));
    FSetTick = now;
}

QDateTime fnGetUTCDateTime()
{
    const QString tag = QStringLiteral("uCommon.fnGetUTCDateTime");
    const QDateTime local = fnLocalDateTime();
    // The relogin, rerun and automatic-logout modes skip the query and use local time.
    if (gRunModeRelogin || gRunModeRerun || gRunModeAutoLogout)
        return local;

    const TSntpResult answer = fnQuerySntpTime(gSntpServer.fnGet(), gSntpPort.load(), cSntpTimeoutMs);
    // A zero epoch time counts as a failure, just as an invalid one does.
    if (!answer.FOk || !answer.FTime.isValid() || answer.FTime.toMSecsSinceEpoch() == 0) {
        prWriteLog(llError, QStringLiteral("%1 | %2, %3")
                                .arg(tag, QStringLiteral("표준 시간대 시간 설정 동기화를 실패했습니다."), answer.FError));
        return local;
    }
    const QDateTime serverTime = answer.FTime.toLocalTime();
    prWriteLog(llSuccess, QStringLiteral("%1 | %2 (%3)")
                              .arg(tag, QStringLiteral("표준 시간대 시간으로 동기화 설정되었습니다."),
                                   serverTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    return serverTime;
}
