/*
 * Binds a loopback TCP socket to a port the kernel picks. Unless it is refusing, it listens and
 * serves the port on a background thread that polls every 20 ms so it notices FStop. Each accepted
 * connection is handled by mode: captured bytes are read until the peer closes and then appended
 * under FMutex; stalled descriptors stay open until the destructor; the others are closed at once.
 * The destructor sets FStop and joins the thread before closing the stalled and listening sockets.
 */
#include "TcpCapture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int cPollMs = 20;

}  // namespace

TTcpCapture::TTcpCapture(TMode mode, uint32_t listenAddress)
    : FMode(mode)
{
    FListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(listenAddress);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back into FPort.
    address.sin_port = 0;
    ::bind(FListenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(FListenFd, reinterpret_cast<sockaddr*>(&address), &length);
    FPort = ntohs(address.sin_port);
    // The port stays bound but never listens, so connections to it are refused.
    if (FMode == tmRefuse)
        return;
    ::listen(FListenFd, 8);
    FThread = std::thread([this] { prRun(); });
}

TTcpCapture::~TTcpCapture()
{
    FStop = true;
    if (FThread.joinable())
        FThread.join();
    for (int fd : FStalled)
        ::close(fd);
    ::close(FListenFd);
}

QList<QByteArray> TTcpCapture::fnConnections() const
{
    std::lock_guard lock(FMutex);
    return FConnections;
}

bool TTcpCapture::fnWaitForConnections(int count, std::chrono::milliseconds deadline) const
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (fnConnections().size() >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return fnConnections().size() >= count;
}

void TTcpCapture::prRun()
{
    while (!FStop) {
        pollfd listening{FListenFd, POLLIN, 0};
        if (::poll(&listening, 1, cPollMs) <= 0)
            continue;
        const int fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        switch (FMode) {
        case tmCapture:
            // Captures run one at a time on this thread, so a second connection waits in the
            // backlog until the first peer closes.
            prCapture(fd);
            break;
        case tmStall:
            FStalled.push_back(fd);
            break;
        case tmCloseEarly:
        case tmRefuse:
            ::close(fd);
            break;
        }
    }
}

void TTcpCapture::prCapture(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    while (!FStop) {
        pollfd peer{fd, POLLIN, 0};
        if (::poll(&peer, 1, cPollMs) <= 0)
            continue;
        const ssize_t count = ::read(fd, buffer, sizeof(buffer));
        if (count <= 0)
            break;
        bytes.append(buffer, count);
    }
    ::close(fd);
    std::lock_guard lock(FMutex);
    FConnections.append(bytes);
}
