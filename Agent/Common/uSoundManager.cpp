/*
 * Queues and plays notification sounds. Order events become TSoundPlaybackJob entries through
 * fnBuildSoundJob, which filters them by the switches of gSoundOption. The jobs wait in
 * FSoundOutJobList, guarded by FSoundOutJobCS, until the TSoundPlaybackThread worker pulls them
 * through the prPopSoundJob and fnGetSoundJobCount callbacks. One-shot sounds and previews each
 * run on their own std::thread after suspending the worker, and each thread resumes it when done.
 * Sound lengths are measured once from the WAV headers at construction. The destructor signals
 * shutdown, joins the one-shot threads, then ends the worker.
 */
#include "uSoundManager.h"

#include <algorithm>

#include <QFile>
#include <QIODevice>
#include <QStringList>
#include <QtEndian>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"

// The sound resources are compiled into this static library; registering them
// explicitly keeps the linker from dropping them.
static void prInitSoundResources()
{
    // The function-local static runs the registration once, even when several threads call this at
    // the same time.
    static const bool registered = [] {
        Q_INIT_RESOURCE(uSounds);
        return true;
    }();
    Q_UNUSED(registered);
}

std::atomic<TSoundManager*> gSoundManager{nullptr};

namespace {

const QString cPlaySoundOnceTag = QStringLiteral("uSoundManager.PlaySoundOnce");
const QString cPlayTestSoundTag = QStringLiteral("uSoundManager.PlayTestSound");
// A preview keeps the worker paused this long after its sound.
constexpr uint32_t cPreviewTailMs = 300;
// A repeating sound of a test order plays at most this many rounds.
constexpr int32_t cTestOrderMaxCycleCnt = 3;

// Indexed by voice value; QStringList::value returns an empty string for an index out of range.
const QStringList cMealTicketSoundTypeNames{QStringLiteral("mstSilent"), QStringLiteral("mstMaleAnnouncer"),
                                            QStringLiteral("mstFemaleAnnouncer")};

// The scan sounds exist per voice; voice 0 plays the first one.
QString fnScanResourceName(TSoundType soundType, int32_t voice)
{
    // Silent voice falls back to the male announcer. Any value that is neither announcer gives an
    // empty name, and a one-shot with an empty name plays nothing.
    const int32_t used = voice == mstSilent ? int32_t(mstMaleAnnouncer) : voice;
    if (used != mstMaleAnnouncer && used != mstFemaleAnnouncer)
        return {};
    if (soundType == stScanSuccess)
        return QStringLiteral("SOUND_SCAN_SUCCESS_%1").arg(used);
    if (soundType == stScanFailure)
        return QStringLiteral("SOUND_SCAN_FAILURE_%1").arg(used);
    return {};
}

QString fnVoiceName(int32_t voice)
{
    return cMealTicketSoundTypeNames.value(voice == mstSilent ? int32_t(mstMaleAnnouncer) : voice);
}

// Zero, negative and -1 error lengths all give 0; 1234.6 ms rounds to 1235.
uint32_t fnRoundedLength(double ms)
{
    return ms > 0 ? static_cast<uint32_t>(qRound64(ms)) : 0;
}

}  // namespace

// Length in ms is the data chunk size divided by the average bytes per second, times 1000: 88200
// bytes at 44100 bytes/s gives 2000. Any malformed header gives -1.
double fnGetWaveDuration(QIODevice& stream)
{
    if (!stream.seek(0))
        return -1;
    const QByteArray header = stream.read(12);
    if (header.size() < 12 || header.left(4) != "RIFF" || header.mid(8, 4) != "WAVE")
        return -1;
    // The average bytes per second follow the format tag, channels and rate.
    if (fnFindRiffChunk("fmt ", stream) < 12)
        return -1;
    // The byte rate sits at offset 8 of the fmt body, after the 2-byte format tag, 2-byte channel
    // count and 4-byte sample rate, so the chunk must be at least 12 bytes.
    const QByteArray format = stream.read(12);
    if (format.size() < 12)
        return -1;
    const auto bytesPerSecond = qFromLittleEndian<quint32>(format.constData() + 8);
    if (bytesPerSecond == 0)
        return -1;
    const int32_t dataSize = fnFindRiffChunk("data", stream);
    if (dataSize < 0)
        return -1;
    return double(dataSize) / bytesPerSecond * 1000.0;
}

double fnGetWaveDuration(const QString& resourceName)
{
    // The resources are registered before the path is opened; a name that does not open gives -1.
    prInitSoundResources();
    QFile file(fnSoundResourcePath(resourceName));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return fnGetWaveDuration(file);
}

bool fnSoundSwitchOn(const TSoundOption& option, TSoundType soundType)
{
    switch (soundType) {
    case stGreeting: return option.GreetingYN;
    case stDelivery: return option.DeliveryYN;
    case stPackaging: return option.PackagingYN;
    case stShopMeal: return option.ShopMealYN;
    case stReservation: return option.ReservationYN;
    case stCookStart: return option.CookingStartYN;
    case stReserveCancel: return option.ReserveCancelYN;
    case stError: return option.ErrYN;
    case stOwnerDelivery: return option.OwnerDeliveryYN;
    case stODCookStart: return option.OwnerDeliveryCookStartYN;
    case stODCancel: return option.OwnerDeliveryCancelYN;
    case stRiderArrSoon: return option.RiderArrivingSoonYN;
    case stRiderNotCall: return option.RiderNotCallYN;
    // Scan sounds and dispatch delay have no switch, so fnBuildSoundJob drops them; scan sounds
    // play only through the one-shot path.
    case stScanSuccess:
    case stScanFailure:
    case stRiderDispatchDelay: return false;
    }
    return false;
}

bool fnIsRepeatingSound(TSoundType soundType)
{
    // Depends on the order of TSoundType: every type from stDelivery to stReservation repeats, so
    // reordering the enum changes which sounds repeat.
    return (soundType >= stDelivery && soundType <= stReservation) || soundType == stOwnerDelivery;
}

bool fnIsUrgentSound(TSoundType soundType)
{
    switch (soundType) {
    case stCookStart:
    case stReserveCancel:
    case stODCookStart:
    case stODCancel:
    case stRiderArrSoon:
    case stRiderNotCall:
    case stRiderDispatchDelay: return true;
    default: return false;
    }
}

// Returns null when the sound's switch is off. Only repeating sounds take CycleCnt from the
// options; every other sound plays 1 round.
std::unique_ptr<TSoundPlaybackJob> fnBuildSoundJob(const QString& ordNo, TSoundType soundType, bool testOrder,
                                                   const TSoundOption& option)
{
    if (!fnSoundSwitchOn(option, soundType))
        return nullptr;
    auto job = std::make_unique<TSoundPlaybackJob>();
    job->OrdNo = ordNo;
    job->SoundType = soundType;
    job->CycleTime = option.CycleTime;
    job->CycleCnt = fnIsRepeatingSound(soundType) ? option.CycleCnt : 1;
    job->Volume = option.Volume;
    // For a test order, CycleCnt 5 becomes 3, 0 becomes 3, and 2 stays 2.
    if (testOrder && fnIsRepeatingSound(soundType)
        && (job->CycleCnt == 0 || job->CycleCnt > cTestOrderMaxCycleCnt))
        job->CycleCnt = cTestOrderMaxCycleCnt;
    return job;
}

void prAddSoundJob(TSoundJobList& list, std::unique_ptr<TSoundPlaybackJob> job)
{
    // An urgent job goes to the front unless a greeting is at the front; on an empty list it is
    // simply appended. Two urgent jobs end up in reverse order of arrival.
    if (fnIsUrgentSound(job->SoundType) && !list.empty() && list.front()->SoundType != stGreeting)
        list.push_front(std::move(job));
    else
        list.push_back(std::move(job));
}

bool fnRemoveOrderSoundJob(TSoundJobList& list, const QString& ordNo)
{
    // Searches from the back, so only the latest job of that order is removed; returns false when
    // the order has none.
    const auto found = std::find_if(list.rbegin(), list.rend(), [&](const auto& job) { return job->OrdNo == ordNo; });
    if (found == list.rend())
        return false;
    // std::next(found).base() is the forward iterator to the same element that the reverse
    // iterator found points at.
    list.erase(std::next(found).base());
    return true;
}

// Queued repeating jobs take the new cycle time and count, but keep their volume. Greeting and
// repeating jobs whose switch is now off are dropped; urgent jobs stay.
void prApplySoundOption(TSoundJobList& list, const TSoundOption& option)
{
    for (auto& job : list) {
        if (fnIsRepeatingSound(job->SoundType)) {
            job->CycleTime = option.CycleTime;
            job->CycleCnt = option.CycleCnt;
        }
    }
    std::erase_if(list, [&](const auto& job) {
        return (job->SoundType == stGreeting || fnIsRepeatingSound(job->SoundType))
               && !fnSoundSwitchOn(option, job->SoundType);
    });
}

// Uses the real player, lengths from the WAV headers, and a 1000 ms idle wait for the worker.
TSoundManager::TSoundManager()
    : TSoundManager(
          fnCreateSoundPlayer(), [](const QString& resourceName) { return fnGetWaveDuration(resourceName); }, 1000)
{
}

TSoundManager::TSoundManager(std::shared_ptr<TSoundPlayer> player, const TSoundLengthFunc& lengthFunc,
                             uint32_t idleWaitMs)
    : FPlayer(std::move(player))
    , FLengthFunc(lengthFunc)
{
    prInitSoundResources();
    TSoundPlayLengths lengths{};
    // Types without a resource name keep a length of 0.
    for (int type = 0; type < cSoundTypeCount; ++type) {
        const QString resourceName = fnSoundResourceName(TSoundType(type));
        if (!resourceName.isEmpty())
            lengths[type] = fnRoundedLength(FLengthFunc(resourceName));
    }
    // The worker is created and started last, after FPlayer and FLengthFunc are set. Its callbacks
    // capture this and read the job list.
    FSoundPlaybackThread = std::make_unique<TSoundPlaybackThread>(
        FPlayer, [this](std::unique_ptr<TSoundPlaybackJob>& job) { prPopSoundJob(job); },
        [this] { return fnGetSoundJobCount(); }, lengths, idleWaitMs);
    FSoundPlaybackThread->prStart();
}

TSoundManager::~TSoundManager()
{
    // One-shot threads resume the worker when they end, so they go first.
    FShutdownEvent.prSet();
    {
        std::lock_guard lock(FOneShotMutex);
        for (auto& oneShot : FOneShots)
            oneShot.FThread.join();
        FOneShots.clear();
    }
    FSoundPlaybackThread->prTerminate();
    FSoundPlaybackThread.reset();
    std::lock_guard lock(FSoundOutJobCS);
    FSoundOutJobList.clear();
}

void TSoundManager::PlaySound(TSoundType soundType)
{
    // Jobs without an order get the order number "None".
    PlaySound(QStringLiteral("None"), soundType, false);
}

void TSoundManager::PlaySound(const QString& ordNo, TSoundType soundType, bool testOrder)
{
    if (auto job = fnBuildSoundJob(ordNo, soundType, testOrder, gSoundOption.fnGet()))
        AddSoundJob(std::move(job));
}

// Skips the sound switches and the test-order cap: one round, no cycle time, the current volume.
// It is still queued through AddSoundJob, so urgent types jump ahead.
void TSoundManager::PlaySoundOnceJob(const QString& ordNo, TSoundType soundType)
{
    auto job = std::make_unique<TSoundPlaybackJob>();
    job->OrdNo = ordNo;
    job->SoundType = soundType;
    job->CycleTime = 0;
    job->CycleCnt = 1;
    job->Volume = gSoundOption.fnGet().Volume;
    AddSoundJob(std::move(job));
}

void TSoundManager::PlaySoundOnce(TSoundType soundType)
{
    prStartOneShot(fnSoundResourceName(soundType), fnPlayerVolume(gSoundOption.fnGet().Volume), false, {});
}

void TSoundManager::PlaySoundOnce(TSoundType soundType, int32_t voice)
{
    const QString resourceName = fnScanResourceName(soundType, voice);
    const QString logText = QStringLiteral("식권 스캔 알림음 재생을 시도합니다. (사운드유형 : %1 - %2, 리소스명 : %3)")
                                .arg(fnSoundTypeName(soundType), fnVoiceName(voice), resourceName);
    // Scan sounds use the meal-ticket volume, not the general one.
    prStartOneShot(resourceName, fnPlayerVolume(gSoundOption.fnGet().MealTicketVolume), false,
                   fnLogText(cPlaySoundOnceTag, logText));
}

void TSoundManager::PlayTestSound(TSoundType soundType, int32_t volume)
{
    prStartOneShot(fnSoundResourceName(soundType), fnPlayerVolume(volume), true, {});
}

void TSoundManager::PlayTestSound(TSoundType soundType, int32_t voice, int32_t volume)
{
    const QString resourceName = fnScanResourceName(soundType, voice);
    // The logged length is in seconds with two decimals: 1500 ms shows as "1.50".
    const QString logText = QStringLiteral("테스트 사운드 재생을 시도합니다. (사운드유형 : %1 - %2, 리소스명 : %3, "
                                           "재생길이 : %4 sec)")
                                .arg(fnSoundTypeName(soundType), fnVoiceName(voice), resourceName,
                                     QString::number(fnRoundedLength(FLengthFunc(resourceName)) / 1000.0, 'f', 2));
    prStartOneShot(resourceName, fnPlayerVolume(volume), true, fnLogText(cPlayTestSoundTag, logText));
}

void TSoundManager::StopSound(const QString& ordNo)
{
    {
        std::lock_guard lock(FSoundOutJobCS);
        // Only the latest queued job of that order is dropped; a job of that order already playing
        // is told to stop its rounds instead.
        fnRemoveOrderSoundJob(FSoundOutJobList, ordNo);
    }
    if (FSoundPlaybackThread->fnOrdNo() == ordNo)
        FSoundPlaybackThread->prSetStopCycle(true);
}

void TSoundManager::ChangeSoundOption()
{
    const TSoundOption option = gSoundOption.fnGet();
    {
        std::lock_guard lock(FSoundOutJobCS);
        prApplySoundOption(FSoundOutJobList, option);
    }
    // The job already playing gets the same switch check that prApplySoundOption applies to queued
    // jobs.
    const TSoundType playing = FSoundPlaybackThread->fnSoundType();
    if ((playing == stGreeting || fnIsRepeatingSound(playing)) && !fnSoundSwitchOn(option, playing))
        FSoundPlaybackThread->prSetStopCycle(true);
}

// Returns false only when there is no worker, and prStartOneShot then plays nothing. The log line
// is written only when fnSuspend reports true.
bool TSoundManager::SuspendPlaySoundThread()
{
    if (!FSoundPlaybackThread)
        return false;
    if (FSoundPlaybackThread->fnSuspend())
        prWriteLog(llNone, QStringLiteral("SoundPlaybackThread.Suspend"));
    return true;
}

void TSoundManager::ResumePlaySoundThread()
{
    if (!FSoundPlaybackThread)
        return;
    prWriteLog(llNone, QStringLiteral("SoundPlaybackThread.Resume"));
    FSoundPlaybackThread->prResume();
}

int32_t TSoundManager::fnGetSoundJobCount()
{
    std::lock_guard lock(FSoundOutJobCS);
    return static_cast<int32_t>(FSoundOutJobList.size());
}

void TSoundManager::AddSoundJob(std::unique_ptr<TSoundPlaybackJob> job)
{
    std::lock_guard lock(FSoundOutJobCS);
    prAddSoundJob(FSoundOutJobList, std::move(job));
}

void TSoundManager::prPopSoundJob(std::unique_ptr<TSoundPlaybackJob>& job)
{
    std::lock_guard lock(FSoundOutJobCS);
    // With an empty list, job is left as the caller passed it.
    if (FSoundOutJobList.empty())
        return;
    job = std::move(FSoundOutJobList.front());
    FSoundOutJobList.pop_front();
}

void TSoundManager::prStartOneShot(const QString& resourceName, double volume, bool preview, const QString& logText)
{
    // The worker is suspended before the thread starts, and the thread resumes it when it ends.
    if (!SuspendPlaySoundThread())
        return;
    std::lock_guard lock(FOneShotMutex);
    // Threads that have finished are joined and dropped each time a new one starts, so FOneShots
    // does not keep growing.
    std::erase_if(FOneShots, [](TOneShot& oneShot) {
        if (!*oneShot.FDone)
            return false;
        oneShot.FThread.join();
        return true;
    });
    // The flag is shared between the thread, which sets it, and the list entry, which checks it.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The manager joins these threads before it goes, so they may use it.
    std::thread thread([this, resourceName, volume, preview, logText, done] {
        prPlayOneShot(resourceName, volume, preview, logText);
        ResumePlaySoundThread();
        *done = true;
    });
    FOneShots.push_back({std::move(thread), done});
}

void TSoundManager::prPlayOneShot(const QString& resourceName, double volume, bool preview, const QString& logText)
{
    // The length is measured before playback. An empty name plays nothing, but a preview still
    // waits the 300 ms tail.
    const uint32_t lengthMs = resourceName.isEmpty() ? 0 : fnRoundedLength(FLengthFunc(resourceName));
    if (!logText.isEmpty())
        prWriteLog(llNone, logText);
    if (!resourceName.isEmpty()) {
        QString errorText;
        const auto result = FPlayer->fnPlay(fnSoundResourcePath(resourceName), volume, !preview, errorText);
        // An error is logged only when fnReportPlayResult returns true for the result.
        if (fnReportPlayResult(result))
            prWriteLog(llError, fnLogText(preview ? cPlayTestSoundTag : cPlaySoundOnceTag,
                                          errorText + QStringLiteral(" (리소스명 : %1)").arg(resourceName)));
    }
    // A preview holds the worker back for its sound and a short tail; the
    // end of the manager cuts the wait short.
    if (preview)
        FShutdownEvent.fnWaitFor(lengthMs + cPreviewTailMs);
}
