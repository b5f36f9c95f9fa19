/*
 * Runs a periodic pass that copies the check moment, the check minute and the polling callback
 * under one mutex, then decides outside the lock whether a moment to act has come. The static
 * fnCheckAllOrder makes that decision. It logs the moment, and when the callback reports true and
 * a main window handle is set, it posts the forced-reconnect message to that window. The moment it
 * returns is stored as the new check moment, so the next pass measures from it. The periodic
 * thread starts only on prResume and is stopped again by the destructor.
 */
#include "uCheckAllOrderThread.h"

#include <optional>

#include "Agent/Common/uCheckMoment.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"

namespace {

const QString cTag = QStringLiteral("uCheckAllOrderThread.Execute");

QString fnMomentText(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The log line of a moment to act, or nullopt when none has come.
std::optional<QString> fnDueText(const QDateTime& now, const QDateTime& checkDateTime, int32_t bizStatusTime)
{
    // Every case except cmMinuteCame returns inside the switch. cmMinuteCame breaks out to the
    // final return, and so would any value outside the four cases.
    switch (fnCheckMoment(now, checkDateTime, bizStatusTime)) {
    case cmNone:
        return std::nullopt;
    case cmDateChanged:
        return QStringLiteral("%1 | %2 (%3 > %4)")
            .arg(cTag, QStringLiteral("날짜가 변경되어 OTS 폴링 쓰레드 실행 유효성 여부를 확인합니다."),
                 now.toString(QStringLiteral("yyyyMMdd")), checkDateTime.toString(QStringLiteral("yyyyMMdd")));
    case cmHoursPassed:
        return QStringLiteral("%1 | %2 (%3)")
            .arg(cTag, QStringLiteral("시간이 변경되어 OTS 폴링 쓰레드 실행 유효성 여부를 확인합니다."), fnMomentText(now));
    case cmMinuteCame:
        break;
    }
    // The minute is padded to two digits, so a check minute of 5 prints as 05.
    return QStringLiteral("%1 | %2 (%3 = %4)")
        .arg(cTag, QStringLiteral("설정된 시간이 되어 OTS 폴링 쓰레드 실행 유효성 여부를 확인합니다."), fnMomentText(now),
             QStringLiteral("%1").arg(bizStatusTime, 2, 10, QLatin1Char('0')));
}

} // namespace

// The check moment starts at the construction time, so the first pass compares against that moment
// rather than an empty QDateTime. FThread is declared last, so it is built after the members its
// passes read.
TCheckAllOrderThread::TCheckAllOrderThread(uint32_t pauseMs)
    : FCheckDateTime(fnGetCurrentDateTime())
    , FThread(pauseMs, [this] { prExecutePass(); })
{
}

TCheckAllOrderThread::~TCheckAllOrderThread()
{
    // Stopping in the destructor body joins the thread while every member a pass touches is still
    // alive.
    prStop();
}

void TCheckAllOrderThread::prResume()
{
    FThread.prStart();
}

void TCheckAllOrderThread::prStop()
{
    FThread.prStop();
}

QDateTime TCheckAllOrderThread::CheckDateTime() const
{
    std::lock_guard guard(FSection);
    return FCheckDateTime;
}

void TCheckAllOrderThread::SetCheckDateTime(const QDateTime& value)
{
    std::lock_guard guard(FSection);
    FCheckDateTime = value;
}

int32_t TCheckAllOrderThread::BizStatusTime() const
{
    std::lock_guard guard(FSection);
    return FBizStatusTime;
}

void TCheckAllOrderThread::SetBizStatusTime(int32_t value)
{
    std::lock_guard guard(FSection);
    FBizStatusTime = value;
}

void TCheckAllOrderThread::SetIsRunningRequestAllOrderThread(TNoParameterBoolFunc value)
{
    std::lock_guard guard(FSection);
    FIsRunningRequestAllOrderThread = std::move(value);
}

QDateTime TCheckAllOrderThread::fnCheckAllOrder(const QDateTime& now, const QDateTime& checkDateTime,
                                                int32_t bizStatusTime, const TNoParameterBoolFunc& isRunning,
                                                THandle mainWindow)
{
    // A negative check minute (-1 by default) makes the pass do nothing and keep the old check
    // moment.
    if (bizStatusTime < 0)
        return checkDateTime;
    const std::optional<QString> due = fnDueText(now, checkDateTime, bizStatusTime);
    if (!due)
        return checkDateTime;
    prWriteLog(llNone, *due);
    // With no callback set, or the polling not running, the moment still counts as handled:
    // returning now makes the next pass measure from this moment.
    if (!isRunning || !isRunning())
        return now;
    // A missing main window is logged as a failure but is also counted as handled.
    if (mainWindow == cNoHandle) {
        prWriteLog(llFailure, fnLogText(cTag, QStringLiteral("메인창이 생성되지 않아 강제 재접속 처리 메시지를 보내지 못했습니다.")));
        return now;
    }
    if (!fnPostMessage(mainWindow, WM_FORCERECONNECTWEBSOCKET)) {
        prWriteLog(llFailure, fnLogText(cTag, QStringLiteral("메인창에 강제 재접속 처리 메시지를 보내지 못했습니다.")));
        // A failed post keeps the old check moment, so the next pass finds the same moment due and
        // tries again.
        return checkDateTime;
    }
    prWriteLog(llSuccess, fnLogText(cTag, QStringLiteral("메인창에 강제 재접속 처리 메시지를 정상적으로 보냈습니다.")));
    return now;
}

void TCheckAllOrderThread::prExecutePass()
{
    QDateTime checkDateTime;
    int32_t bizStatusTime = -1;
    TNoParameterBoolFunc isRunning;
    {
        // All three values are copied under one lock, so a pass works on one consistent set even
        // while setters run.
        std::lock_guard guard(FSection);
        checkDateTime = FCheckDateTime;
        bizStatusTime = FBizStatusTime;
        isRunning = FIsRunningRequestAllOrderThread;
    }
    // The callback runs outside the lock: it takes the data module's.
    const QDateTime checked =
        fnCheckAllOrder(fnGetCurrentDateTime(), checkDateTime, bizStatusTime, isRunning, gMainWindowHandle.load());
    // The result goes through the setter, which takes the lock again, so a SetCheckDateTime made
    // while the pass ran is overwritten.
    SetCheckDateTime(checked);
}
