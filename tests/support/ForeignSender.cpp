/*
 * The constructor builds one frame and forks. The child runs prRun and never returns, while the
 * parent keeps the pid and polls it in fnExitCode. The child's exit code says how far it got: 3
 * when it could not switch accounts, 2 when connect failed, 1 on a short write or read, and 0 when
 * an 8-byte answer arrived.
 */
#include "ForeignSender.h"

#include <cstring>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QtEndian>

#include "tests/support/TestSupport.h"

TForeignSender::TForeignSender(const QString& socketPath, quint32 code, bool asNobody, const QByteArray& data)
    : FPath(QFile::encodeName(socketPath))
{
    // Eight header bytes: the code and then the data length, both little-endian, followed by the
    // data. Code 5 with 3 data bytes gives 11 bytes in all.
    FFrame.resize(8);
    qToLittleEndian<quint32>(code, FFrame.data());
    qToLittleEndian<quint32>(quint32(data.size()), FFrame.data() + 4);
    FFrame += data;
    FPid = ::fork();
    if (FPid == 0)
        prRun(asNobody);
}

int TForeignSender::fnExitCode()
{
    int status = 0;
    // WNOHANG checks without blocking; fnWaitUntil repeats the check and decides when to give up.
    const bool ended = fnWaitUntil([&] { return ::waitpid(FPid, &status, WNOHANG) == FPid; });
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TForeignSender::prRun(bool asNobody)
{
    constexpr uid_t cNobody = 65534;
    if (asNobody && (::setgid(cNobody) != 0 || ::setuid(cNobody) != 0))
        ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most the path's size minus one byte; the zero-initialised address keeps the last
    // byte of sun_path zero.
    std::memcpy(address.sun_path, FPath.constData(), qMin<size_t>(FPath.size(), sizeof address.sun_path - 1));
    // Five-second receive limit, so a read with no answer returns and the child exits 1.
    const timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        ::_exit(2);
    if (::write(fd, FFrame.constData(), size_t(FFrame.size())) != static_cast<ssize_t>(FFrame.size()))
        ::_exit(1);
    char answer[8];
    ::_exit(::read(fd, answer, sizeof answer) == static_cast<ssize_t>(sizeof answer) ? 0 : 1);
}
