/*
 * Test doubles for the order tests. The sound and receipt recorders append each call under a
 * mutex, so calls from other threads cannot race the test's reads, which come through counting and
 * copying methods. The recording window captures message events, which reach it only once
 * dispatched. The environment points the log, app directory and main window handle at test-owned
 * targets for its lifetime and restores them in its destructor. fnMakeOrder builds an order
 * settled on 2024-01-05 at 10:00 on channel 03.
 */
#include "OrderTestSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"

void TRecordingSounds::PlaySound(const QString& AOrdNo, TSoundType ASoundType, bool ATestOrder)
{
    std::lock_guard lock(FMutex);
    FPlays.push_back({AOrdNo, ASoundType, ATestOrder});
}

void TRecordingSounds::StopSound(const QString& AOrdNo)
{
    std::lock_guard lock(FMutex);
    FStops.push_back(AOrdNo);
}

void TRecordingSounds::PlaySoundOnceJob(const QString& AOrdNo, TSoundType ASoundType)
{
    std::lock_guard lock(FMutex);
    FOnce.push_back({AOrdNo, ASoundType, false});
}

void TRecordingSounds::PlaySound(TSoundType ASoundType)
{
    PlaySound(QString(), ASoundType, false);
}

int TRecordingSounds::fnOnceCount(const QString& AOrdNo, TSoundType ASoundType) const
{
    std::lock_guard lock(FMutex);
    return static_cast<int>(std::count_if(FOnce.begin(), FOnce.end(), [&](const TPlay& p) {
        return p.OrdNo == AOrdNo && p.SoundType == ASoundType;
    }));
}

std::vector<TRecordingSounds::TPlay> TRecordingSounds::fnPlays() const
{
    std::lock_guard lock(FMutex);
    return FPlays;
}

std::vector<QString> TRecordingSounds::fnStops() const
{
    std::lock_guard lock(FMutex);
    return FStops;
}

int TRecordingSounds::fnPlayCount(const QString& AOrdNo, TSoundType ASoundType) const
{
    std::lock_guard lock(FMutex);
    return static_cast<int>(std::count_if(FPlays.begin(), FPlays.end(), [&](const TPlay& p) {
        return p.OrdNo == AOrdNo && p.SoundType == ASoundType;
    }));
}

int TRecordingSounds::fnStopCount(const QString& AOrdNo) const
{
    std::lock_guard lock(FMutex);
    return static_cast<int>(std::count(FStops.begin(), FStops.end(), AOrdNo));
}

void TRecordingReceipts::PrintOutReceipt(int32_t APrintAllCustShop, const QString&, const QString& AOrdNo,
                                         bool AReIssue, TReceiptState AState, const QString&)
{
    // Each queued receipt must use 0 for the whole customer and shop value, must not be a reissue,
    // and must carry a real state. A failing expectation does not abort the test, so the job is
    // still recorded.
    EXPECT_EQ(APrintAllCustShop, 0);
    EXPECT_FALSE(AReIssue);
    EXPECT_NE(AState, rsNone) << qPrintable(AOrdNo);
    std::lock_guard lock(FMutex);
    FJobs.emplace_back(AOrdNo, AState);
}

int TRecordingReceipts::fnCount(const QString& AOrdNo) const
{
    // No lock is taken here because fnStates takes the mutex itself, and std::mutex is not
    // recursive.
    return static_cast<int>(fnStates(AOrdNo).size());
}

int TRecordingReceipts::fnTotal() const
{
    std::lock_guard lock(FMutex);
    return static_cast<int>(FJobs.size());
}

std::vector<TReceiptState> TRecordingReceipts::fnStates(const QString& AOrdNo) const
{
    std::lock_guard lock(FMutex);
    std::vector<TReceiptState> states;
    for (const auto& [number, state] : FJobs) {
        if (number == AOrdNo)
            states.push_back(state);
    }
    return states;
}

TRecordingWindow::TRecordingWindow() = default;

std::vector<TRecordingWindow::TMessage> TRecordingWindow::fnMessages()
{
    // Posted events reach event() only once dispatched, so those queued for this object are
    // delivered on the calling thread before the list is copied.
    QCoreApplication::sendPostedEvents(this);
    return FMessages;
}

int TRecordingWindow::fnCount(int AMsg, const QString& AText)
{
    int count = 0;
    for (const TMessage& m : fnMessages())
        count += m.Msg == AMsg && (AText.isEmpty() || m.Text == AText) ? 1 : 0;
    return count;
}

qintptr TRecordingWindow::fnLastLParam(int AMsg)
{
    // The result is -1 when no such message arrived. Otherwise it is the LParam of the last one.
    qintptr last = -1;
    for (const TMessage& m : fnMessages()) {
        if (m.Msg == AMsg)
            last = m.LParam;
    }
    return last;
}

bool TRecordingWindow::event(QEvent* AEvent)
{
    // Only TMessageEvent is recorded and consumed. Its text is kept when the payload is a QString,
    // and left empty otherwise. Other events go to QObject.
    if (auto* message = dynamic_cast<TMessageEvent*>(AEvent)) {
        const QString* text = message->fnPayload<QString>();
        FMessages.push_back({message->fnMsg(), message->fnLParam(), text ? *text : QString()});
        return true;
    }
    return QObject::event(AEvent);
}

TOrderEnvironment::TOrderEnvironment()
{
    // The earlier log is closed and the file name cleared, so new lines go under this test's
    // directory, where fnLog reads them.
    prFreeLog();
    gLogFileName.prSet(QString());
    gAppDir.prSet(FDir.fnPath());
    gMainWindowHandle.store(FWindow.fnHandle());
    gPrintReceiptOrderReceptionApp.store(true);
}

TOrderEnvironment::~TOrderEnvironment()
{
    // The handle is cleared before the log and directory, since FWindow dies with this
    // environment.
    gMainWindowHandle.store(cNoHandle);
    prFreeLog();
    gLogFileName.prSet(QString());
    gAppDir.prSet(QString());
}

QString TOrderEnvironment::fnLog() const
{
    prFreeLog();  // flushes
    return fnReadFolderText(FDir.fnFile(QStringLiteral("logs")));
}

int TOrderEnvironment::fnLogCount(const QString& AText) const
{
    // QString::count counts occurrences, so a text written twice on one line counts twice.
    return static_cast<int>(fnLog().count(AText));
}

std::unique_ptr<TOrder> fnMakeOrder(const QString& AOrdNo, const QString& AOrdTpCd, const QString& ACode)
{
    auto order = std::make_unique<TOrder>();
    order->FOrdNo = AOrdNo;
    // The id is derived from the number: number A1 gives ID-A1.
    order->FOrdId = QStringLiteral("ID-") + AOrdNo;
    order->FPatstoNo = QStringLiteral("P1");
    order->FOrdTpCd = AOrdTpCd;
    order->SetSetlDt(QStringLiteral("20240105"));
    order->SetSetlTm(QStringLiteral("100000"));
    order->SetOrdProgStatCd(ACode);
    order->FAcptChanDivCd = QStringLiteral("03");
    return order;
}
