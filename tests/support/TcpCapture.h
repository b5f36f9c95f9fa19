#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QList>

// A TCP listener on loopback standing in for a network printer. It runs on a
// thread of its own, so blocking writers on the test's thread can reach it.
class TTcpCapture
{
public:
    enum TMode {
        tmCapture,     // keeps every connection's bytes until the peer closes
        tmStall,       // accepts and never reads
        tmCloseEarly,  // accepts and closes at once
        tmRefuse       // holds the port without listening: connections are refused
    };

    // The listener's IPv4 address in host order: 127.0.0.1 unless another
    // loopback address is asked for.
    explicit TTcpCapture(TMode mode = tmCapture, uint32_t address = 0x7F000001);
    ~TTcpCapture();
    TTcpCapture(const TTcpCapture&) = delete;
    TTcpCapture& operator=(const TTcpCapture&) = delete;

    uint16_t fnPort() const { return FPort; }
    // The bytes of each closed connection, in the order they closed.
    QList<QByteArray> fnConnections() const;
    // Waits until that many connections have closed; true when they did.
    bool fnWaitForConnections(int count, std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;

private:
    void prRun();
    void prCapture(int fd);

    const TMode FMode;
    int FListenFd = -1;
    uint16_t FPort = 0;
    std::atomic<bool> FStop = false;
    mutable std::mutex FMutex;
    QList<QByteArray> FConnections;
    std::vector<int> FStalled;
    std::thread FThread;
};
