#pragma once

#include <cctype>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderOutputs.h"
#include "tests/support/ClockFake.h"
#include "Platform/Messages.h"
#include "tests/support/TestSupport.h"

// Records the sound calls of the order store.
class TRecordingSounds final : public TOrderSoundOutput
{
public:
    struct TPlay
    {
        QString OrdNo;
        TSoundType SoundType;
        bool TestOrder;
    };
    void PlaySound(const QString& AOrdNo, TSoundType ASoundType, bool ATestOrder) override;
    void StopSound(const QString& AOrdNo) override;
    void PlaySoundOnceJob(const QString& AOrdNo, TSoundType ASoundType) override;
    // Recorded as a play of no order (an empty number).
    void PlaySound(TSoundType ASoundType) override;
    std::vector<TPlay> fnPlays() const;
    int fnOnceCount(const QString& AOrdNo, TSoundType ASoundType) const;
    std::vector<QString> fnStops() const;
    int fnPlayCount(const QString& AOrdNo, TSoundType ASoundType) const;
    int fnStopCount(const QString& AOrdNo) const;

private:
    mutable std::mutex FMutex;
    std::vector<TPlay> FPlays;
    std::vector<TPlay> FOnce;
    std::vector<QString> FStops;
};

// Records the receipts the order store queues, with the state each was
// queued for.
class TRecordingReceipts final : public TOrderReceiptOutput
{
public:
    void PrintOutReceipt(int32_t APrintAllCustShop, const QString& APatstoNo, const QString& AOrdNo,
                         bool AReIssue, TReceiptState AState, const QString& AOrdDt) override;
    int fnCount(const QString& AOrdNo) const;
    int fnTotal() const;
    // The states of the order's jobs, in the order queued.
    std::vector<TReceiptState> fnStates(const QString& AOrdNo) const;

private:
    mutable std::mutex FMutex;
    std::vector<std::pair<QString, TReceiptState>> FJobs;
};

// Stands in for the main window: records the messages posted to it.
class TRecordingWindow final : public QObject
{
public:
    struct TMessage
    {
        int Msg;
        qintptr LParam;
        QString Text;
    };
    TRecordingWindow();
    THandle fnHandle() const { return FReceiver.fnHandle(); }
    // Delivers what was posted so far.
    std::vector<TMessage> fnMessages();
    int fnCount(int AMsg, const QString& AText = QString());
    qintptr fnLastLParam(int AMsg);

protected:
    bool event(QEvent* AEvent) override;

private:
    TMessageReceiver FReceiver{this};
    std::vector<TMessage> FMessages;
};

// Installs the main window, a fixed clock and a log folder of the test's own.
class TOrderEnvironment
{
public:
    TOrderEnvironment();
    ~TOrderEnvironment();
    // Every log line written so far.
    QString fnLog() const;
    int fnLogCount(const QString& AText) const;

    TTestDir FDir;
    TFakeClock FClock{QDateTime(QDate(2024, 1, 5), QTime(12, 0, 0))};
    TRecordingWindow FWindow;
};

// A filled order: number, type code, progress code.
std::unique_ptr<TOrder> fnMakeOrder(const QString& AOrdNo, const QString& AOrdTpCd, const QString& ACode);

// A parametrised row's title: its name with every other sign than a letter
// or digit made "_".
template <class TRow>
std::string fnRowName(const ::testing::TestParamInfo<TRow>& AInfo)
{
    std::string name = AInfo.param.Name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}
