#include "tests/support/LabelPrinterStub.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/TestSupport.h"

TLabelPrinterStub::TLabelPrinterStub(QList<TAnswer> answers)
    : FAnswers(std::move(answers))
{
    FListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FListenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(FListenFd, reinterpret_cast<sockaddr*>(&address), &length);
    FPort = ntohs(address.sin_port);
    ::listen(FListenFd, 4);
    FThread = std::thread([this] { prRun(); });
}

TLabelPrinterStub::~TLabelPrinterStub()
{
    FStop = true;
    FThread.join();
    ::close(FListenFd);
}

QByteArray TLabelPrinterStub::fnReceived() const
{
    std::lock_guard lock(FMutex);
    return FReceived;
}

bool TLabelPrinterStub::fnWaitClosed() const
{
    return fnWaitUntil([this] { return FClosed.load() > 0; });
}

void TLabelPrinterStub::prRun()
{
    while (!FStop) {
        pollfd listening{FListenFd, POLLIN, 0};
        if (::poll(&listening, 1, 20) <= 0)
            continue;
        const int fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            prServe(fd);
    }
}

void TLabelPrinterStub::prServe(int fd)
{
    QByteArray pending;
    while (!FStop) {
        pollfd reading{fd, POLLIN, 0};
        if (::poll(&reading, 1, 20) <= 0)
            continue;
        char buffer[512];
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got <= 0)
            break;
        {
            std::lock_guard lock(FMutex);
            FReceived.append(buffer, got);
        }
        pending.append(buffer, got);
        for (qsizetype at = pending.indexOf("^cp\r\n"); at >= 0; at = pending.indexOf("^cp\r\n")) {
            pending.remove(0, at + 5);
            if (!prAnswer(fd))
                return;
        }
    }
    ::close(fd);
    ++FClosed;
}

bool TLabelPrinterStub::prAnswer(int fd)
{
    const TAnswer answer = FAnswers.isEmpty() ? TAnswer{QByteArray(2, '\0')} : FAnswers.takeFirst();
    if (answer.FClose) {
        ::close(fd);
        ++FClosed;
        ++FAnswersSent;
        return false;
    }
    std::this_thread::sleep_for(answer.FDelay);
    if (!answer.FBytes.isEmpty()) {
        [[maybe_unused]] const ssize_t written = ::write(fd, answer.FBytes.constData(), answer.FBytes.size());
    }
    ++FAnswersSent;
    return true;
}
