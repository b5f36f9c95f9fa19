#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QBuffer>
#include <QtEndian>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uSoundManager.h"
#include "tests/support/ClockFake.h"
#include "tests/support/SoundFake.h"
#include "tests/support/TestSupport.h"

namespace {

std::unique_ptr<TSoundPlaybackJob> fnJob(TSoundType soundType, const QString& ordNo = QStringLiteral("1"),
                                         int32_t cycleTime = 1)
{
    auto job = std::make_unique<TSoundPlaybackJob>();
    job->OrdNo = ordNo;
    job->SoundType = soundType;
    job->CycleTime = cycleTime;
    job->CycleCnt = 1;
    return job;
}

std::vector<TSoundType> fnTypes(const TSoundJobList& list)
{
    std::vector<TSoundType> types;
    for (const auto& job : list)
        types.push_back(job->SoundType);
    return types;
}

QByteArray fnWave(quint32 bytesPerSecond, quint32 dataSize, bool withListChunk)
{
    QByteArray fmt(16, '\0');
    qToLittleEndian<quint16>(1, fmt.data());
    qToLittleEndian<quint16>(1, fmt.data() + 2);
    qToLittleEndian<quint32>(bytesPerSecond / 2, fmt.data() + 4);
    qToLittleEndian<quint32>(bytesPerSecond, fmt.data() + 8);
    qToLittleEndian<quint16>(2, fmt.data() + 12);
    qToLittleEndian<quint16>(16, fmt.data() + 14);
    const auto chunk = [](const QByteArray& id, const QByteArray& body) {
        QByteArray size(4, '\0');
        qToLittleEndian<quint32>(quint32(body.size()), size.data());
        return id + size + body;
    };
    QByteArray body = QByteArray("WAVE") + chunk("fmt ", fmt);
    if (withListChunk)
        body += chunk("LIST", QByteArray("INFOISFT") + QByteArray(6, 'x'));
    body += chunk("data", QByteArray(int(dataSize), '\0'));
    return chunk("RIFF", body);
}

double fnDuration(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return fnGetWaveDuration(buffer);
}

}  // namespace

// Queue rules ------------------------------------------------------------------

TEST(SoundQueue, UrgentJobsGoToTheHeadUnlessEmptyOrGreeting)
{
    struct TCase
    {
        const char* name;
        std::vector<TSoundType> queue;
        TSoundType added;
        std::vector<TSoundType> expected;
    };
    const std::vector<TCase> cases{
        {"empty queue appends", {}, stCookStart, {stCookStart}},
        {"greeting at the head appends", {stGreeting, stDelivery}, stCookStart, {stGreeting, stDelivery, stCookStart}},
        {"delivery at the head is overtaken", {stDelivery}, stCookStart, {stCookStart, stDelivery}},
        {"urgent overtakes urgent", {stRiderArrSoon}, stODCancel, {stODCancel, stRiderArrSoon}},
        {"dispatch delay is urgent", {stError}, stRiderDispatchDelay, {stRiderDispatchDelay, stError}},
        {"rider not called is urgent", {stPackaging}, stRiderNotCall, {stRiderNotCall, stPackaging}},
        {"error is normal", {stDelivery}, stError, {stDelivery, stError}},
        {"normal after urgent", {stReserveCancel}, stOwnerDelivery, {stReserveCancel, stOwnerDelivery}},
    };
    for (const auto& c : cases) {
        TSoundJobList list;
        for (const auto type : c.queue)
            list.push_back(fnJob(type));
        prAddSoundJob(list, fnJob(c.added));
        EXPECT_EQ(fnTypes(list), c.expected) << c.name;
    }
}

TEST(SoundQueue, BuildingAJobFollowsSwitchesAndTestOrderCaps)
{
    struct TCase
    {
        const char* name;
        TSoundType type;
        int32_t configured;
        bool testOrder;
        int32_t expected;
    };
    const std::vector<TCase> cases{
        {"test order above three", stDelivery, 5, true, 3},
        {"test order below three", stDelivery, 2, true, 2},
        {"test order until stopped", stOwnerDelivery, 0, true, 3},
        {"test order at three", stReservation, 3, true, 3},
        {"real order keeps its count", stPackaging, 5, false, 5},
        {"real order until stopped", stShopMeal, 0, false, 0},
        {"once type of a test order", stCookStart, 5, true, 1},
        {"greeting plays once", stGreeting, 0, false, 1},
    };
    for (const auto& c : cases) {
        TSoundOption option;
        option.CycleCnt = c.configured;
        option.CycleTime = 4;
        option.Volume = 7;
        const auto job = fnBuildSoundJob(QStringLiteral("A"), c.type, c.testOrder, option);
        ASSERT_TRUE(job) << c.name;
        EXPECT_EQ(job->CycleCnt, c.expected) << c.name;
        EXPECT_EQ(job->CycleTime, 4) << c.name;
        EXPECT_EQ(job->Volume, 7) << c.name;
        EXPECT_EQ(job->OrdNo, QStringLiteral("A")) << c.name;
    }

    TSoundOption option;
    option.DeliveryYN = false;
    EXPECT_FALSE(fnBuildSoundJob(QStringLiteral("A"), stDelivery, false, option));
    for (const auto type : {stScanSuccess, stScanFailure, stRiderDispatchDelay})
        EXPECT_FALSE(fnBuildSoundJob(QStringLiteral("A"), type, false, TSoundOption())) << type;
}

TEST(SoundQueue, StopRemovesOnlyTheOrdersJobNearestTheTail)
{
    TSoundJobList list;
    list.push_back(fnJob(stDelivery, QStringLiteral("A"), 1));
    list.push_back(fnJob(stPackaging, QStringLiteral("B"), 2));
    list.push_back(fnJob(stCookStart, QStringLiteral("A"), 3));
    EXPECT_TRUE(fnRemoveOrderSoundJob(list, QStringLiteral("A")));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->CycleTime, 1);
    EXPECT_EQ(list[1]->OrdNo, QStringLiteral("B"));
    EXPECT_FALSE(fnRemoveOrderSoundJob(list, QStringLiteral("C")));
    EXPECT_EQ(list.size(), 2u);
}

TEST(SoundQueue, ChangedOptionsReachWaitingJobs)
{
    TSoundJobList list;
    list.push_back(fnJob(stDelivery, QStringLiteral("A")));
    list.push_back(fnJob(stCookStart, QStringLiteral("B")));
    list.push_back(fnJob(stGreeting, QStringLiteral("None")));
    list.push_back(fnJob(stPackaging, QStringLiteral("C")));
    list.push_back(fnJob(stError, QStringLiteral("D")));

    TSoundOption option;
    option.DeliveryYN = false;
    option.GreetingYN = false;
    option.CookingStartYN = false;  // only the repeating kinds and the greeting are dropped
    option.ErrYN = false;
    option.CycleTime = 7;
    option.CycleCnt = 4;
    prApplySoundOption(list, option);

    EXPECT_EQ(fnTypes(list), (std::vector<TSoundType>{stCookStart, stPackaging, stError}));
    EXPECT_EQ(list[0]->CycleTime, 1);
    EXPECT_EQ(list[0]->CycleCnt, 1);
    EXPECT_EQ(list[1]->CycleTime, 7);
    EXPECT_EQ(list[1]->CycleCnt, 4);
}

TEST(SoundQueue, VolumeMapping)
{
    struct TCase { int32_t volume; uint16_t expected; };
    for (const auto& c : {TCase{0, 0}, TCase{-1, 0}, TCase{1, 6553}, TCase{9, 58977}, TCase{10, 65535},
                          TCase{11, 65535}})
        EXPECT_EQ(fnWaveOutVolume(c.volume), c.expected) << c.volume;
    EXPECT_DOUBLE_EQ(fnPlayerVolume(10), 1.0);
    EXPECT_DOUBLE_EQ(fnPlayerVolume(0), 0.0);
}

TEST(SoundQueue, AMissingDeviceIsReportedOncePerRunOfFailures)
{
    using TResult = TSoundPlayer::TPlayResult;
    fnReportPlayResult(TSoundPlayer::prStarted);
    const std::vector<std::pair<TResult, bool>> steps{
        {TSoundPlayer::prFailed, true},   {TSoundPlayer::prFailed, false}, {TSoundPlayer::prBusy, false},
        {TSoundPlayer::prFailed, false},  {TSoundPlayer::prStarted, false}, {TSoundPlayer::prFailed, true},
    };
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(fnReportPlayResult(steps[i].first), steps[i].second) << "step " << i;
    fnReportPlayResult(TSoundPlayer::prStarted);
}

// Wave lengths -------------------------------------------------------------------

TEST(WaveDuration, ReadsTheDataChunkOverTheByteRate)
{
    EXPECT_DOUBLE_EQ(fnDuration(fnWave(32000, 16000, false)), 500.0);
    EXPECT_DOUBLE_EQ(fnDuration(fnWave(32000, 48000, true)), 1500.0);
    EXPECT_DOUBLE_EQ(fnDuration(fnWave(32000, 0, false)), 0.0);
}

TEST(WaveDuration, RejectsWhatIsNoPlayableWave)
{
    EXPECT_EQ(fnDuration(fnWave(0, 16000, false)), -1);  // a zero rate would divide by zero
    QByteArray notWave = fnWave(32000, 16000, false);
    notWave.replace(8, 4, "AVI ");
    EXPECT_EQ(fnDuration(notWave), -1);
    EXPECT_EQ(fnDuration(QByteArray("RIFF")), -1);
    EXPECT_EQ(fnDuration(QByteArray()), -1);
    QByteArray noData = fnWave(32000, 16000, false);
    noData.replace(36, 4, "junk");
    EXPECT_EQ(fnDuration(noData), -1);
}

TEST(WaveDuration, EveryAlertSoundIsAShortResource)
{
    QStringList names;
    for (int type = 0; type < cSoundTypeCount; ++type)
        if (!fnSoundResourceName(TSoundType(type)).isEmpty())
            names << fnSoundResourceName(TSoundType(type));
    for (const char* scan : {"SOUND_SCAN_SUCCESS_1", "SOUND_SCAN_SUCCESS_2", "SOUND_SCAN_FAILURE_1",
                             "SOUND_SCAN_FAILURE_2"})
        names << QString::fromLatin1(scan);
    ASSERT_EQ(names.size(), 18);
    for (const auto& name : names) {
        const double ms = fnGetWaveDuration(name);
        EXPECT_GT(ms, 500) << name.toStdString();
        EXPECT_LT(ms, 4000) << name.toStdString();
    }
    EXPECT_EQ(fnGetWaveDuration(QStringLiteral("SOUND_NONE")), -1);
}

// The manager with its worker -------------------------------------------------

class SoundManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gAppDir.prSet(FDir.fnPath());
        TSoundOption option;
        option.CycleTime = 2;
        option.CycleCnt = 0;
        option.Volume = 9;
        option.MealTicketVolume = 10;
        gSoundOption.prSet(option);
        // Play lengths of 0 ms keep the worker's timing on the fake clock alone.
        FManager = std::make_unique<TSoundManager>(FPlayer, [](const QString&) { return 0.0; }, 1);
    }

    void TearDown() override
    {
        FManager.reset();
        gSoundOption.prSet(TSoundOption());
        gAppDir.prSet(QString());
    }

    QStringList fnPlayedSources() const
    {
        QStringList sources;
        for (const auto& play : FPlayer->fnPlays())
            sources << play.FSource.mid(QStringLiteral(":/sounds/").size());
        return sources;
    }

    bool fnWaitForPlays(qsizetype count) const
    {
        return fnWaitUntil([&] { return FPlayer->fnPlayCount() >= count; });
    }

    bool fnWaitForIdleWorker() const
    {
        return fnWaitUntil([&] {
            return FManager->fnSoundPlaybackThread().fnOrdNo().isEmpty() && FManager->fnGetSoundJobCount() == 0;
        });
    }

    // Queues a single play and waits for it, so that everything the worker
    // would have played before it has been played.
    void prPlayMarker()
    {
        const auto before = FPlayer->fnPlayCount();
        FManager->PlaySoundOnceJob(QStringLiteral("M"), stError);
        ASSERT_TRUE(fnWaitForPlays(before + 1));
        ASSERT_TRUE(fnWaitForIdleWorker());
    }

    TTestDir FDir;
    TFakeClock FClock{QDateTime(QDate(2026, 1, 5), QTime(9, 0)), 1000};
    std::shared_ptr<TFakeSoundPlayer> FPlayer = std::make_shared<TFakeSoundPlayer>();
    std::unique_ptr<TSoundManager> FManager;
};

TEST_F(SoundManagerTest, RepeatingAlertReplaysAfterItsCycleUntilStopped)
{
    FManager->PlaySound(QStringLiteral("A"), stDelivery, false);
    ASSERT_TRUE(fnWaitForPlays(1));
    EXPECT_EQ(FPlayer->fnPlays().at(0).FVolume, 58977 / 65535.0);
    EXPECT_FALSE(FPlayer->fnPlays().at(0).FWaitForEnd);

    FClock.prAdvance(2000);
    ASSERT_TRUE(fnWaitForPlays(2));
    FClock.prAdvance(2000);
    ASSERT_TRUE(fnWaitForPlays(3));

    FManager->StopSound(QStringLiteral("A"));
    ASSERT_TRUE(fnWaitForIdleWorker());
    FClock.prAdvance(10000);
    prPlayMarker();
    EXPECT_EQ(fnPlayedSources(), (QStringList{"SOUND_DELIVERY", "SOUND_DELIVERY", "SOUND_DELIVERY", "SOUND_ERROR"}));
}

TEST_F(SoundManagerTest, ANewJobEndsARepeatingOneAfterItsCurrentPlay)
{
    FManager->PlaySound(QStringLiteral("A"), stPackaging, false);
    ASSERT_TRUE(fnWaitForPlays(1));
    FManager->PlaySound(QStringLiteral("B"), stCookStart, false);
    ASSERT_TRUE(fnWaitForPlays(2));
    FClock.prAdvance(10000);
    prPlayMarker();
    EXPECT_EQ(fnPlayedSources(), (QStringList{"SOUND_PACKAGING", "SOUND_COOK_START", "SOUND_ERROR"}));
}

TEST_F(SoundManagerTest, TestOrdersPlayAtMostThreeTimes)
{
    struct TCase { int32_t configured; qsizetype plays; };
    for (const auto& c : {TCase{5, 3}, TCase{2, 2}, TCase{0, 3}}) {
        TSoundOption option = gSoundOption.fnGet();
        option.CycleTime = 0;
        option.CycleCnt = c.configured;
        gSoundOption.prSet(option);
        const auto before = FPlayer->fnPlayCount();
        FManager->PlaySound(QStringLiteral("T"), stDelivery, true);
        ASSERT_TRUE(fnWaitForPlays(before + c.plays));
        ASSERT_TRUE(fnWaitForIdleWorker());
        prPlayMarker();
        EXPECT_EQ(FPlayer->fnPlayCount(), before + c.plays + 1) << c.configured;
    }
}

TEST_F(SoundManagerTest, SwitchingAPlayingAlertOffStopsIt)
{
    FManager->PlaySound(QStringLiteral("A"), stDelivery, false);
    ASSERT_TRUE(fnWaitForPlays(1));
    TSoundOption option = gSoundOption.fnGet();
    option.DeliveryYN = false;
    gSoundOption.prSet(option);
    FManager->ChangeSoundOption();
    ASSERT_TRUE(fnWaitForIdleWorker());
    FClock.prAdvance(10000);
    prPlayMarker();
    EXPECT_EQ(fnPlayedSources(), (QStringList{"SOUND_DELIVERY", "SOUND_ERROR"}));
}

TEST_F(SoundManagerTest, DispatchDelayIsNeverQueuedButPlaysAsAOnceJob)
{
    ASSERT_TRUE(FManager->SuspendPlaySoundThread());
    FManager->PlaySound(stRiderDispatchDelay);
    EXPECT_EQ(FManager->fnGetSoundJobCount(), 0);
    FManager->PlaySoundOnceJob(QStringLiteral("A"), stRiderDispatchDelay);
    EXPECT_EQ(FManager->fnGetSoundJobCount(), 1);
    FManager->PlaySound(stGreeting);
    EXPECT_EQ(FManager->fnGetSoundJobCount(), 2);
    FManager->ResumePlaySoundThread();
    ASSERT_TRUE(fnWaitForPlays(2));
    ASSERT_TRUE(fnWaitForIdleWorker());
    EXPECT_EQ(fnPlayedSources(), (QStringList{"SOUND_RIDER_DISPATCH_DELAY", "SOUND_GREETING"}));
}

TEST_F(SoundManagerTest, ScanSoundsPickTheVoiceAndVolumeZeroCountsAsOne)
{
    struct TCase { TSoundType type; int32_t voice; const char* resource; };
    for (const auto& c : {TCase{stScanSuccess, 0, "SOUND_SCAN_SUCCESS_1"}, TCase{stScanSuccess, 2, "SOUND_SCAN_SUCCESS_2"},
                          TCase{stScanFailure, 0, "SOUND_SCAN_FAILURE_1"}, TCase{stScanFailure, 1, "SOUND_SCAN_FAILURE_1"}}) {
        const auto before = FPlayer->fnPlayCount();
        FManager->PlaySoundOnce(c.type, c.voice);
        ASSERT_TRUE(fnWaitForPlays(before + 1)) << c.resource;
        const auto play = FPlayer->fnPlays().last();
        EXPECT_EQ(play.FSource, QStringLiteral(":/sounds/") + QString::fromLatin1(c.resource));
        EXPECT_TRUE(play.FWaitForEnd);
        EXPECT_DOUBLE_EQ(play.FVolume, 1.0);
    }

    const auto before = FPlayer->fnPlayCount();
    FManager->PlayTestSound(stScanFailure, 0, 9);
    ASSERT_TRUE(fnWaitForPlays(before + 1));
    const auto preview = FPlayer->fnPlays().last();
    EXPECT_EQ(preview.FSource, QStringLiteral(":/sounds/SOUND_SCAN_FAILURE_1"));
    EXPECT_FALSE(preview.FWaitForEnd);
    EXPECT_DOUBLE_EQ(preview.FVolume, 58977 / 65535.0);
}

TEST_F(SoundManagerTest, APreviewPlaysAtItsOwnVolumeWhileTheQueueWaits)
{
    FManager->PlayTestSound(stError, 3);
    ASSERT_TRUE(fnWaitForPlays(1));
    FManager->PlaySound(stGreeting);
    ASSERT_TRUE(fnWaitForPlays(2));
    ASSERT_TRUE(fnWaitForIdleWorker());
    EXPECT_EQ(fnPlayedSources(), (QStringList{"SOUND_ERROR", "SOUND_GREETING"}));
    EXPECT_DOUBLE_EQ(FPlayer->fnPlays().at(0).FVolume, 3 * 6553 / 65535.0);
}

TEST_F(SoundManagerTest, AFailingOutputDoesNotStopTheWorker)
{
    FPlayer->prSetResult(TSoundPlayer::prFailed);
    FManager->PlaySoundOnceJob(QStringLiteral("A"), stDelivery);
    ASSERT_TRUE(fnWaitUntil([&] { return FPlayer->fnAttemptCount() == 1; }));
    FPlayer->prSetResult(TSoundPlayer::prStarted);
    prPlayMarker();
    EXPECT_EQ(fnPlayedSources(), QStringList{"SOUND_ERROR"});
}
