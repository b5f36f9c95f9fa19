/*
 * Checks on a periodic worker whether the daily automatic logout is due and, if so, asks the main
 * window for it. Each pass reads the logout minute under the mutex and compares the current time
 * with FCheckDateTime, the time of the last notice or of construction. prNotify moves that time
 * forward unless posting failed, which allows at most one notice per day.
 */
#include "uAutoLogoutThread.h"

#include <utility>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Platform/PeriodicThread.h"

namespace {

const QString cTag = QStringLiteral("uAutoLogOutThread.Execute");
// The logout only happens in the 05 o'clock hour.
constexpr int cLogOutHour = 5;

TAutoLogOutPost fnPostToMainForm()
{
    const THandle mainWindow = gMainWindowHandle.load();
    // With no main window handle nothing is posted; otherwise the result is whether the post
    // succeeded.
    if (mainWindow == cNoHandle)
        return apNoMainForm;
    return fnPostMessage(mainWindow, WM_AUTOLOGOUTRELOGIN) ? apPosted : apPostFailed;
}

} // namespace

int32_t fnAutoLogOutMinute(int32_t bizStatusTime)
{
    if (bizStatusTime < 0)
        return -1;
    // Adds 30 minutes within the hour, or takes them off once the sum would reach 60: 10 gives 40,
    // 45 gives 15, and 30 gives 0.
    return bizStatusTime + 30 >= 60 ? bizStatusTime - 30 : bizStatusTime + 30;
}

TAutoLogOutThread::TAutoLogOutThread(TAutoLogOutContext context)
    : FContext(std::move(context))
{
    // Empty callbacks are filled with defaults, so Execute can call both without a check.
    if (!FContext.FNow)
        FContext.FNow = fnGetCurrentDateTime;
    if (!FContext.FPost)
        FContext.FPost = fnPostToMainForm;
    // Starting from construction time means the first day needs a later hour on the same date; for
    // example, built at 04:10 with minute 40, the notice comes at 05:40.
    FCheckDateTime = FContext.FNow();
    // The worker is only created here; prResume starts it.
    FThread = std::make_unique<TPeriodicThread>(FContext.FIntervalMs, [this] { Execute(); });
}

TAutoLogOutThread::~TAutoLogOutThread()
{
    prStop();
}

void TAutoLogOutThread::SetBizStatusTime(int32_t minute)
{
    // The setter runs on another thread while the worker reads, hence the lock.
    std::lock_guard lock(FSection);
    FBizStatusTime = fnAutoLogOutMinute(minute);
}

int32_t TAutoLogOutThread::BizStatusTime() const
{
    std::lock_guard lock(FSection);
    return FBizStatusTime;
}

void TAutoLogOutThread::prResume()
{
    FThread->prStart();
}

void TAutoLogOutThread::prStop()
{
    FThread->prStop();
}

QDateTime TAutoLogOutThread::fnCheckDateTime() const
{
    return FCheckDateTime;
}

void TAutoLogOutThread::Execute()
{
    const int32_t minute = BizStatusTime();
    if (minute < 0)
        return;
    const QDateTime now = FContext.FNow();
    // With minute 40, 05:39 is outside the window and 05:40 to 05:59 is inside.
    const bool inLogOutTime = now.time().hour() == cLogOutHour && now.time().minute() >= minute;
    // After a notice at 05:40 the check time becomes 05:40, so later passes that day find neither
    // a newer date nor a later hour inside the window.
    if (now.date() > FCheckDateTime.date()) {
        if (!inLogOutTime)
            return;
        const QString format = QStringLiteral("yyyyMMdd");
        prWriteLog(llNone, fnLogText(cTag, QStringLiteral("설정된 시간이 되어 자동로그아웃 합니다. (%1 > %2)")
                                               .arg(now.toString(format), FCheckDateTime.toString(format))));
        prNotify(now);
    } else if (now.date() == FCheckDateTime.date() && now.time().hour() > FCheckDateTime.time().hour()) {
        if (!inLogOutTime)
            return;
        prWriteLog(llNone, fnLogText(cTag, QStringLiteral("설정된 시간이 되어 자동로그아웃 합니다. (%1 = %2)")
                                               .arg(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                                               .arg(minute, 2, 10, QLatin1Char('0'))));
        prNotify(now);
    }
}

void TAutoLogOutThread::prNotify(const QDateTime& now)
{
    switch (FContext.FPost()) {
    case apNoMainForm:
        // Given up for the day: the window that would log out is not there.
        FCheckDateTime = now;
        prWriteLog(llFailure,
                   fnLogText(cTag, QStringLiteral("메인창이 생성되지 않아 자동로그아웃&자동로그인 처리 메시지를 보내지 못했습니다.")));
        break;
    case apPosted:
        FCheckDateTime = now;
        prWriteLog(llSuccess, fnLogText(cTag, QStringLiteral("메인창에 자동로그아웃&자동로그인 처리 메시지를 정상적으로 보냈습니다.")));
        break;
    // With the default 30000 ms interval, the retry comes about 30 seconds later while the window
    // still lasts.
    case apPostFailed:
        // The check date stays: the next pass tries again.
        prWriteLog(llFailure, fnLogText(cTag, QStringLiteral("메인창에 자동로그아웃&자동로그인 처리 메시지를 보내지 못했습니다.")));
        break;
    }
}
