#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QList>

// A network label printer on loopback: keeps what each connection sent and
// answers each status query with the next scripted answer, at once, late or
// never.
class TLabelPrinterStub
{
public:
    struct TAnswer
    {
        QByteArray FBytes;  // empty: no answer
        std::chrono::milliseconds FDelay = std::chrono::milliseconds(0);
        bool FClose = false;  // closes the connection instead
    };

    explicit TLabelPrinterStub(QList<TAnswer> answers = {});
    ~TLabelPrinterStub();
    TLabelPrinterStub(const TLabelPrinterStub&) = delete;
    TLabelPrinterStub& operator=(const TLabelPrinterStub&) = delete;

    int32_t fnPort() const { return FPort; }
    QByteArray fnReceived() const;
    int fnAnswersSent() const { return FAnswersSent; }
    bool fnWaitClosed() const;

private:
    void prRun();
    void prServe(int fd);
    // False when the connection was closed.
    bool prAnswer(int fd);

    QList<TAnswer> FAnswers;
    int FListenFd = -1;
    int32_t FPort = 0;
    std::atomic<bool> FStop = false;
    std::atomic<int> FAnswersSent = 0;
    std::atomic<int> FClosed = 0;
    mutable std::mutex FMutex;
    QByteArray FReceived;
    std::thread FThread;
};
