/*
 * Runs the sound worker's thread. prExecute waits while paused, asks the manager's pop callback
 * for the next job, plays it with prPlayJob, clears the current order and then idles for
 * FIdleWaitMs. prPlayJob repeats a job's sound with a fixed gap from one start to the next, and
 * watches the stop flag, the queue count and the terminate event between plays. Pause state lives
 * under FSuspendMutex and its condition. The current order, type and stop flag live under
 * FSection, so other threads can read and change them while a job plays.
 */
#include "uSoundPlaybackThread.h"

#include <algorithm>

#include <QStringList>

#include "Agent/Common/uLog.h"
#include "Platform/Clock.h"

namespace {

const QString cExecuteTag = QStringLiteral("uSoundPlayBackThread.Execute");

// Between two plays of a repeating job the worker looks this often at the
// stop flag, the queue and the clock.
constexpr uint32_t cWatchStepMs = 50;

// Indexed by TSoundType ordinal, so the order must match the enum. The two empty entries sit at
// the scan-success and scan-failure positions. QStringList::value gives an empty name for an
// out-of-range type.
const QStringList cSoundResourceNames{
    QStringLiteral("SOUND_GREETING"),
    QStringLiteral("SOUND_DELIVERY"),
    QStringLiteral("SOUND_PACKAGING"),
    QStringLiteral("SOUND_SHOP"),
    QStringLiteral("SOUND_RESERVATION"),
    QStringLiteral("SOUND_COOK_START"),
    QStringLiteral("SOUND_RESERVATION_CANCEL"),
    QStringLiteral("SOUND_ERROR"),
    QStringLiteral("SOUND_OWNER_DELIVERY"),
    QStringLiteral("SOUND_OWNER_DELIVERY_COOK_START"),
    QStringLiteral("SOUND_OWNER_DELIVERY_CANCEL"),
    QStringLiteral("SOUND_RIDER_ARRIVING_SOON"),
    QString(),
    QString(),
    QStringLiteral("SOUND_RIDER_NOT_CALL"),
    QStringLiteral("SOUND_RIDER_DISPATCH_DELAY"),
};

// Also indexed by ordinal; an out-of-range type logs an empty name.
const QStringList cSoundTypeNames{
    QStringLiteral("stGreeting"),      QStringLiteral("stDelivery"),       QStringLiteral("stPackaging"),
    QStringLiteral("stShopMeal"),      QStringLiteral("stReservation"),    QStringLiteral("stCookStart"),
    QStringLiteral("stReserveCancel"), QStringLiteral("stError"),          QStringLiteral("stOwnerDelivery"),
    QStringLiteral("stODCookStart"),   QStringLiteral("stODCancel"),       QStringLiteral("stRiderArrSoon"),
    QStringLiteral("stScanSuccess"),   QStringLiteral("stScanFailure"),    QStringLiteral("stRiderNotCall"),
    QStringLiteral("stRiderDispatchDelay"),
};

// Shared by every play in the process: whether the latest play that reached the player failed.
std::atomic<bool> gLastPlayFailed{false};

// For example, 1500 ms gives "1.50".
QString fnSeconds(double ms)
{
    return QString::number(ms / 1000.0, 'f', 2);
}

}  // namespace

QString fnSoundResourceName(TSoundType soundType)
{
    return cSoundResourceNames.value(soundType);
}

QString fnSoundResourcePath(const QString& resourceName)
{
    return QStringLiteral(":/sounds/") + resourceName;
}

QString fnSoundTypeName(TSoundType soundType)
{
    return cSoundTypeNames.value(soundType);
}

// Each step is 6553, so 5 gives 32765 and 9 gives 58977. The value 10 is mapped to 65535 instead
// of 65530, and anything below 1 gives 0.
uint16_t fnWaveOutVolume(int32_t volume)
{
    if (volume >= 10)
        return 65535;
    return volume <= 0 ? 0 : static_cast<uint16_t>(volume * 6553);
}

// For example, a setting of 5 gives 32765 / 65535, about 0.49996.
double fnPlayerVolume(int32_t volume)
{
    return fnWaveOutVolume(volume) / 65535.0;
}

bool fnReportPlayResult(TSoundPlayer::TPlayResult result)
{
    if (result != TSoundPlayer::prFailed) {
        // A busy output says nothing about the device; only a start clears.
        if (result == TSoundPlayer::prStarted)
            gLastPlayFailed = false;
        return false;
    }
    // exchange sets the flag and returns its old value. For the sequence fail, fail, start, fail
    // it returns true, false, false, true.
    return !gLastPlayFailed.exchange(true);
}

TSoundPlaybackThread::TSoundPlaybackThread(std::shared_ptr<TSoundPlayer> player,
                                           TOnPopSoundPlaybackJobProc onPopSoundPlaybackJob,
                                           TNoParamterIntFunc getSoundPlaybackJobCount,
                                           const TSoundPlayLengths& playLengths, uint32_t idleWaitMs)
    : FPlayer(std::move(player))
    , FOnPopSoundPlaybackJobProc(std::move(onPopSoundPlaybackJob))
    , FGetSoundPlaybackJobCountFunc(std::move(getSoundPlaybackJobCount))
    , FPlayLengths(playLengths)
    , FIdleWaitMs(idleWaitMs)
{
}

TSoundPlaybackThread::~TSoundPlaybackThread()
{
    prTerminate();
}

void TSoundPlaybackThread::prStart()
{
    // A second call while the thread object is still attached starts nothing.
    if (!FThread.joinable())
        FThread = std::thread([this] { prExecute(); });
}

void TSoundPlaybackThread::prTerminate()
{
    {
        // The flag is set under the pause mutex, so a worker blocked in fnWaitWhileSuspended sees
        // it on the notify below and no wake-up is lost.
        std::lock_guard lock(FSuspendMutex);
        FTerminated = true;
    }
    FSuspendCondition.notify_all();
    // The latency event ends the wait after a play, and the terminate event ends the idle wait or
    // the gap wait. Both are needed, because the worker may be in either wait.
    FPlaybackLatencyEvent.prSet();
    FWaitForTerminateEvent.prSet();
    // This blocks until prExecute returns. The destructor relies on it, so the thread never
    // outlives the members it uses.
    if (FThread.joinable())
        FThread.join();
}

bool TSoundPlaybackThread::fnSuspend()
{
    // A play already under way is not cut short. The worker stops only at its next
    // fnWaitWhileSuspended, which comes before each pop and before each play. Two calls in a row
    // return true, then false.
    std::lock_guard lock(FSuspendMutex);
    const bool wasRunning = !FSuspended;
    FSuspended = true;
    return wasRunning;
}

void TSoundPlaybackThread::prResume()
{
    {
        std::lock_guard lock(FSuspendMutex);
        FSuspended = false;
    }
    FSuspendCondition.notify_all();
}

bool TSoundPlaybackThread::fnWaitWhileSuspended()
{
    std::unique_lock lock(FSuspendMutex);
    // The predicate guards against spurious wake-ups. Termination also releases a paused worker.
    FSuspendCondition.wait(lock, [this] { return !FSuspended || FTerminated; });
    return !FTerminated;
}

QString TSoundPlaybackThread::fnOrdNo() const
{
    std::lock_guard lock(FSection);
    return FOrdNo;
}

bool TSoundPlaybackThread::fnStopCycle() const
{
    std::lock_guard lock(FSection);
    return FStopCycle;
}

void TSoundPlaybackThread::prSetStopCycle(bool stopCycle)
{
    std::lock_guard lock(FSection);
    FStopCycle = stopCycle;
}

TSoundType TSoundPlaybackThread::fnSoundType() const
{
    std::lock_guard lock(FSection);
    return FSoundType;
}

void TSoundPlaybackThread::prSetCurrentJob(const QString& ordNo, TSoundType soundType)
{
    std::lock_guard lock(FSection);
    // The stop flag is cleared so that a stop aimed at the previous job does not end this one.
    FStopCycle = false;
    FSoundType = soundType;
    FOrdNo = ordNo;
}

void TSoundPlaybackThread::prExecute()
{
    while (!FTerminated) {
        if (!fnWaitWhileSuspended())
            break;
        std::unique_ptr<TSoundPlaybackJob> job;
        // The callback may leave job empty when the queue is empty. The loop then only idles.
        FOnPopSoundPlaybackJobProc(job);
        if (job) {
            prPlayJob(*job);
            job.reset();
        }
        {
            std::lock_guard lock(FSection);
            // Cleared so that fnOrdNo names no order between jobs.
            FOrdNo.clear();
        }
        // FTerminated is checked first because prPlayJob may already have taken the auto-reset
        // terminate signal.
        if (FTerminated || FWaitForTerminateEvent.fnWaitFor(FIdleWaitMs) == wrSignaled)
            break;
    }
}

void TSoundPlaybackThread::prPlayJob(const TSoundPlaybackJob& job)
{
    prSetCurrentJob(job.OrdNo, job.SoundType);
    // The clamp keeps the table index in range for a type outside the enum.
    FPlaybackLatency = FPlayLengths[std::clamp<int>(job.SoundType, 0, cSoundTypeCount - 1)];
    // The gap runs from one start to the next. For example, a 2500 ms sound with CycleTime 3 gives
    // 5500 ms. A negative CycleTime counts as 0.
    const uint32_t pauseMs = FPlaybackLatency + uint32_t(std::max(0, job.CycleTime)) * 1000u;
    // CycleCnt 0 means repeat until stopped, which the log text tells apart.
    const QString attempt = job.CycleCnt == 0 ? QStringLiteral("연속 사운드 재생을 시도합니다.")
                                              : QStringLiteral("사운드 재생을 시도합니다.");
    const QString source = fnSoundResourcePath(fnSoundResourceName(job.SoundType));

    bool played = false;
    uint32_t lastStart = 0;
    int32_t count = 0;
    while ((job.CycleCnt == 0 || count < job.CycleCnt) && !fnStopCycle()) {
        // The first play starts at once; each later play starts when pauseMs has passed since the
        // last start.
        if (!played || fnTicksSince(lastStart) >= pauseMs) {
            // Checked before every play, so a one-shot that paused the worker has the output to
            // itself. The job ends if the thread is told to end.
            if (!fnWaitWhileSuspended())
                return;
            const uint32_t start = fnGetTickCount();
            const uint32_t interval = played ? fnTicksBetween(lastStart, start) : 0;
            const QString values = QStringLiteral(" (주문번호 : %1, 사운드유형 : %2, 재생길이 : %3 sec, 재생횟수 : %4, "
                                                  "재생간격: %5 sec)")
                                       .arg(job.OrdNo, fnSoundTypeName(job.SoundType), fnSeconds(FPlaybackLatency))
                                       .arg(count + 1)
                                       .arg(fnSeconds(interval));
            prWriteLog(llNone, fnLogText(cExecuteTag, attempt + values));
            QString errorText;
            const auto result = FPlayer->fnPlay(source, fnPlayerVolume(job.Volume), false, errorText);
            // Only the first failure in a run of failures is logged, so a missing device does not
            // flood the log.
            if (fnReportPlayResult(result))
                prWriteLog(llError, fnLogText(cExecuteTag, QStringLiteral("ESoundError, ") + errorText + values));
            lastStart = start;
            played = true;
            ++count;
            // The wait covers the sound's length; a signal here comes from prTerminate and ends
            // the job.
            if (FPlaybackLatencyEvent.fnWaitFor(FPlaybackLatency) == wrSignaled)
                return;
        }
        // A newly queued job ends this one after its current play, so a later alert never waits
        // behind an endless repeat.
        if (fnStopCycle() || FGetSoundPlaybackJobCountFunc() > 0)
            return;
        if (job.CycleCnt != 0 && count >= job.CycleCnt)
            return;
        const uint32_t elapsed = fnTicksSince(lastStart);
        // The wait is at most 50 ms at a time, so a stop or a new job is seen soon. For example,
        // with pauseMs 5500 and 2500 ms elapsed, the loop waits 50 ms and checks again.
        if (elapsed < pauseMs && FWaitForTerminateEvent.fnWaitFor(std::min(pauseMs - elapsed, cWatchStepMs)) == wrSignaled)
            return;
        if (FTerminated)
            return;
    }
}
