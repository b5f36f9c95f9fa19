#include "PtyPair.h"

#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

TPtyPair::TPtyPair()
{
    FMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (FMaster < 0 || ::grantpt(FMaster) != 0 || ::unlockpt(FMaster) != 0)
        return;
    FSlavePath = QString::fromLocal8Bit(::ptsname(FMaster));
    FSlave = ::open(::ptsname(FMaster), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (FSlave < 0)
        return;
    termios settings{};
    ::tcgetattr(FSlave, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(FSlave, TCSANOW, &settings);
}

TPtyPair::~TPtyPair()
{
    if (FSlave >= 0)
        ::close(FSlave);
    if (FMaster >= 0)
        ::close(FMaster);
}

QByteArray TPtyPair::fnRead(int count, std::chrono::milliseconds deadline)
{
    QByteArray bytes;
    const auto end = std::chrono::steady_clock::now() + deadline;
    char buffer[4096];
    while (bytes.size() < count && std::chrono::steady_clock::now() < end) {
        pollfd master{FMaster, POLLIN, 0};
        if (::poll(&master, 1, 20) <= 0)
            continue;
        const ssize_t got = ::read(FMaster, buffer, sizeof(buffer));
        if (got <= 0)
            break;
        bytes.append(buffer, got);
    }
    return bytes;
}

bool TPtyPair::fnWrite(const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(FMaster, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (put <= 0)
            return false;
        written += put;
    }
    return true;
}
