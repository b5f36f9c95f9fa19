/*
 * Runs the shops' business-status check on two worker threads. The scheduled thread is a periodic
 * worker: each pass asks fnBizStatusCheckDue whether a check is due, runs it, and records the
 * check time under FSection. The request thread is a message loop that runs one check per posted
 * request. A busy flag drops wakes that arrive while a check is pending. Both threads run
 * SelectOpeningBizList with their target and URL unless a check function was injected.
 * prStartBizStatusThreads creates, configures and starts each thread once.
 */
#include "uCheckBizStatusThread.h"

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uEnvironment.h"
#include "Agent/Shop/uBizStatusCheck.h"

namespace {

const QString cScheduleTag = QStringLiteral("uCheckBizStatusThread.Execute");
const QString cScheduleCheckTag = QStringLiteral("uCheckBizStatusThread.SelectOpeningBizList");
const QString cRequestTag = QStringLiteral("uCheckBizStatusByRequestThread.Execute");
const QString cRequestCheckTag = QStringLiteral("uCheckBizStatusByRequestThread.SelectOpeningBizList");

// TDateTime 0: the last check of a thread that has not checked yet.
QDateTime fnNeverChecked()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

// Builds the log line for a due check, ending with the current failure count. The minute is padded
// to two digits, so 5 becomes "05".
QString fnDueText(TCheckMoment due, const QDateTime& now, const QDateTime& checkDateTime, int32_t bizStatusTime,
                  int32_t failures)
{
    const QString moment = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString minute = QStringLiteral("%1").arg(bizStatusTime, 2, 10, QLatin1Char('0'));
    switch (due) {
    case cmDateChanged:
        return QStringLiteral("%1 | %2 (%3 > %4) (%5)")
            .arg(cScheduleTag, QStringLiteral("날짜가 변경되어 영업중지상태를 확인합니다."),
                 now.toString(QStringLiteral("yyyyMMdd")), checkDateTime.toString(QStringLiteral("yyyyMMdd")))
            .arg(failures);
    case cmHoursPassed:
        return QStringLiteral("%1 | %2 (%3) (%4)")
            .arg(cScheduleTag, QStringLiteral("시간이 변경되어 영업중지상태를 확인합니다."), moment)
            .arg(failures);
    // Case1 is when the hour has advanced on the same date, for example last check 13:05 and now
    // 14:05. Any other minute match is logged as Case2.
    case cmMinuteCame:
        return QStringLiteral("%1 | %2 (%3 = %4) (%5)")
            .arg(cScheduleTag,
                 now.time().hour() > checkDateTime.time().hour() && now.date() == checkDateTime.date()
                     ? QStringLiteral("Case1) 설정된 시간이 되어 영업중지상태를 확인합니다.")
                     : QStringLiteral("Case2) 설정된 시간이 되어 영업중지상태를 확인합니다."),
                 moment, minute)
            .arg(failures);
    case cmNone:
        break;
    }
    return QString();
}

} // namespace

// FThread is built last because it is declared last. Its lambda captures this, so the members a
// pass reads already exist when it can run.
TCheckBizStatusThread::TCheckBizStatusThread(uint32_t waitMs, TCheck check)
    : FCheckDateTime(fnNeverChecked())
    , FCheck(std::move(check))
    , FThread(waitMs, [this] { Execute(); })
{
}

// Stopping joins the worker before any member is destroyed.
TCheckBizStatusThread::~TCheckBizStatusThread()
{
    prStop();
}

void TCheckBizStatusThread::prResume()
{
    // Clears an abort left by an earlier prStop. Otherwise the first request after a restart would
    // be cut short.
    FAbort = false;
    FThread.prStart();
}

void TCheckBizStatusThread::prStop()
{
    // The abort flag is raised before the join, so a SelectOpeningBizList in flight, which is
    // handed FAbort, can end and let the join return.
    FAbort = true;
    FThread.prStop();
}

QDateTime TCheckBizStatusThread::CheckDateTime() const
{
    // Setters are called from the starting thread while the worker reads, so every field shared
    // with passes is read and written under FSection.
    std::lock_guard guard(FSection);
    return FCheckDateTime;
}

void TCheckBizStatusThread::SetCheckDateTime(const QDateTime& value)
{
    std::lock_guard guard(FSection);
    FCheckDateTime = value;
}

int32_t TCheckBizStatusThread::BizStatusTime() const
{
    std::lock_guard guard(FSection);
    return FBizStatusTime;
}

void TCheckBizStatusThread::SetBizStatusTime(int32_t value)
{
    std::lock_guard guard(FSection);
    FBizStatusTime = value;
}

THandle TCheckBizStatusThread::TargetForm() const
{
    std::lock_guard guard(FSection);
    return FTargetForm;
}

void TCheckBizStatusThread::SetTargetForm(THandle value)
{
    std::lock_guard guard(FSection);
    FTargetForm = value;
}

QString TCheckBizStatusThread::QryBizStatListUrl() const
{
    std::lock_guard guard(FSection);
    return FQryBizStatListUrl;
}

void TCheckBizStatusThread::SetQryBizStatListUrl(const QString& value)
{
    std::lock_guard guard(FSection);
    FQryBizStatListUrl = value;
}

bool TCheckBizStatusThread::First() const
{
    std::lock_guard guard(FSection);
    return FFirst;
}

// An injected check takes precedence. Otherwise the URL and target are read each pass, so a
// setter's change applies from the next check.
int32_t TCheckBizStatusThread::fnRunCheck()
{
    if (FCheck)
        return FCheck();
    return SelectOpeningBizList(cScheduleCheckTag, QryBizStatListUrl(), TargetForm(), FAbort);
}

void TCheckBizStatusThread::Execute()
{
    const int32_t bizStatusTime = BizStatusTime();
    // A negative minute turns the thread off; the constructor starts it at -1, so nothing is
    // checked until SetBizStatusTime.
    if (bizStatusTime < 0)
        return;
    // Now and the last check time are read once, so the due decision, the log line and the stored
    // time all use the same values.
    const QDateTime now = fnGetCurrentDateTime();
    const QDateTime checkDateTime = CheckDateTime();
    const TCheckMoment due = fnBizStatusCheckDue(now, checkDateTime, bizStatusTime, First());
    if (due == cmNone)
        return;
    prWriteLog(llNone, fnDueText(due, now, checkDateTime, bizStatusTime, FFailures));
    // A result of 0 or more is success and skips the increment. Each failure adds one, and the
    // tenth in a row counts as done: with FFailures at 9, a failure makes 10, so the time advances
    // and retries stop until the next due time.
    const bool done = fnRunCheck() >= 0 || ++FFailures >= cGiveUpFailures;
    // Not done: the check time stays unchanged, so the next pass finds the same check due and
    // tries again.
    if (!done)
        return;
    FFailures = 0;
    std::lock_guard guard(FSection);
    FCheckDateTime = now;
    // FFirst is cleared only by a date change, not by an hourly or minute check.
    if (due == cmDateChanged)
        FFirst = false;
}

TCheckBizStatusByRequestThread::TCheckBizStatusByRequestThread(TCheck check)
    : FCheck(std::move(check))
    , FThread(QStringLiteral("CheckBizStatusByRequestThread"), [this](TMessageEvent& message) { prHandle(message); })
{
}

TCheckBizStatusByRequestThread::~TCheckBizStatusByRequestThread()
{
    prStop();
}

void TCheckBizStatusByRequestThread::prStart()
{
    FAbort = false;
    FThread.prStart();
}

void TCheckBizStatusByRequestThread::prStop()
{
    FAbort = true;
    // Sets the abort flag, then quits the loop and waits, so a check in flight can end before the
    // join.
    FThread.prQuit();
    FThread.fnWait();
}

bool TCheckBizStatusByRequestThread::fnWakeWhenIdle()
{
    // Busy from the wake on: a second notice while one check waits or runs
    // would only repeat it.
    bool idle = false;
    if (!FBusy.compare_exchange_strong(idle, true))
        return false;
    if (FThread.fnPostRequest())
        return true;
    // The post failed, so busy is released; otherwise no later wake could ever be accepted.
    FBusy = false;
    return false;
}

THandle TCheckBizStatusByRequestThread::TargetForm() const
{
    std::lock_guard guard(FSection);
    return FTargetForm;
}

void TCheckBizStatusByRequestThread::SetTargetForm(THandle value)
{
    std::lock_guard guard(FSection);
    FTargetForm = value;
}

QString TCheckBizStatusByRequestThread::QryBizStatListUrl() const
{
    std::lock_guard guard(FSection);
    return FQryBizStatListUrl;
}

void TCheckBizStatusByRequestThread::SetQryBizStatListUrl(const QString& value)
{
    std::lock_guard guard(FSection);
    FQryBizStatListUrl = value;
}

void TCheckBizStatusByRequestThread::prHandle(TMessageEvent& message)
{
    // Only the request message runs a check; any other message is ignored.
    if (message.fnMsg() != WM_THREADREQUEST)
        return;
    prWriteLog(llNone, fnLogText(cRequestTag, QStringLiteral("사용자 요청에 의해 영업중지상태 확인을 시도합니다.")));
    if (FCheck)
        FCheck();
    else
        SelectOpeningBizList(cRequestCheckTag, QryBizStatListUrl(), TargetForm(), FAbort);
    // Released after the check whatever its result. A failed check is not retried; it waits for
    // the next wake.
    FBusy = false;
}

void prStartBizStatusThreads(TdmCommon& module, THandle target)
{
    // Each thread is created only while its global is empty, so a second call creates and starts
    // nothing new.
    if (!gCheckBizStatusByRequestThread) {
        auto byRequest = std::make_shared<TCheckBizStatusByRequestThread>();
        byRequest->prStart();
        byRequest->SetTargetForm(target);
        byRequest->SetQryBizStatListUrl(gUrlRequestQryBizStatListPca.fnGet());
        // Target and URL are set before the module is given the waker, so no wake can start a
        // check without them.
        module.prSetBizStatusWaker(byRequest);
        gCheckBizStatusByRequestThread = std::move(byRequest);
    }
    if (!gCheckBizStatusThread) {
        auto scheduled = std::make_shared<TCheckBizStatusThread>();
        scheduled->SetBizStatusTime(gBizStatusTime);
        scheduled->SetTargetForm(target);
        scheduled->SetQryBizStatListUrl(gUrlRequestQryBizStatListPca.fnGet());
        // Resumed only after its minute, target and URL are set, so the first pass already sees
        // them.
        scheduled->prResume();
        gCheckBizStatusThread = std::move(scheduled);
    }
}
