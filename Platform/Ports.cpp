/*
 * TPortMap turns a Windows port name into a device path and accepts it only when it is a character
 * device inside its device folder. The writers then open that path, a serial port or a TCP host,
 * write the page line by line, and return the first failure as a TPortResult carrying the system's
 * or library's text. TFileDescriptor and fnWriteAll give the device writer its closing and its
 * retry on short writes.
 */
#include "Platform/Ports.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTcpSocket>

namespace {

QString fnSystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

TPortResult fnFault(TPortFault fault, const QString& detail)
{
    return TPortResult{fault, detail};
}

// Closes the descriptor on every way out.
class TFileDescriptor
{
public:
    explicit TFileDescriptor(int fd)
        : FFd(fd)
    {
    }
    ~TFileDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int fnGet() const { return FFd; }

private:
    int FFd;
};

// write may take fewer bytes than asked, so this loops from the offset reached and retries on
// EINTR; any other failure leaves its errno in error. An empty line writes nothing and returns
// true.
bool fnWriteAll(int fd, const QByteArray& bytes, int& error)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        // For a 10-byte line whose first write takes 4 bytes, the next call writes the remaining 6
        // from offset 4.
        done += written;
    }
    return true;
}

}  // namespace

// Port map ------------------------------------------------------------------

TPortMap::TPortMap(QString deviceDir, QMap<QString, QString> overrides)
    : FDeviceDir(QDir::cleanPath(deviceDir))
{
    // Keys are trimmed and upper-cased, so " com2" and "COM2" name the same port; when two keys
    // normalise alike, the one later in key order replaces the earlier.
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        FOverrides.insert(it.key().trimmed().toUpper(), it.value());
}

QString TPortMap::fnDefaultPath(const QString& upperName) const
{
    // Numbers run from 1 to 999 with no leading zero, so "COM0", "COM01" and "COM1000" give an
    // empty path.
    static const QRegularExpression cPattern(QStringLiteral("^(LPT|COM)([1-9][0-9]{0,2})$"));
    const QRegularExpressionMatch match = cPattern.match(upperName);
    if (!match.hasMatch())
        return QString();
    const int number = match.captured(2).toInt();
    const QString device = match.captured(1) == QLatin1String("LPT") ? QStringLiteral("lp") : QStringLiteral("ttyS");
    // "COM3" becomes <dir>/ttyS2 and "LPT1" becomes <dir>/lp0.
    return FDeviceDir + u'/' + device + QString::number(number - 1);
}

TPortResult TPortMap::fnResolve(const QString& portName, QString& devicePath) const
{
    const QString upperName = portName.trimmed().toUpper();
    // The override is cleaned before the prefix check, so ".." parts cannot carry it out of the
    // folder unnoticed.
    const QString path = FOverrides.contains(upperName) ? QDir::cleanPath(FOverrides.value(upperName))
                                                        : fnDefaultPath(upperName);
    if (path.isEmpty())
        return fnFault(pfNoDevice, QStringLiteral("no device for port \"%1\"").arg(portName));
    // The trailing '/' keeps "/devx/..." from counting as inside "/dev" and rejects the folder
    // itself.
    if (!path.startsWith(FDeviceDir + u'/'))
        return fnFault(pfNoDevice, QStringLiteral("%1 lies outside %2").arg(path, FDeviceDir));
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return fnFault(pfNoDevice, QStringLiteral("%1: %2").arg(path, fnSystemError(errno)));
    // Regular files, folders and block devices are refused.
    if (!S_ISCHR(status.st_mode))
        return fnFault(pfNoDevice, QStringLiteral("%1 is no character device").arg(path));
    devicePath = path;
    return {};
}

// Device file ---------------------------------------------------------------

TPortResult fnWriteDevice(const QString& devicePath, const TPortPage& page, bool addLineEnds)
{
    // Never O_CREAT: a name that is not there must not become a file.
    const TFileDescriptor fd(::open(QFile::encodeName(devicePath).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (fd.fnGet() < 0)
        return fnFault(pfFailed, QStringLiteral("%1: %2").arg(devicePath, fnSystemError(errno)));
    for (const QByteArray& line : page) {
        int error = 0;
        // The CR LF goes onto a copy of the line. Writing stops at the first failing line, and the
        // lines before it have already been sent.
        if (!fnWriteAll(fd.fnGet(), addLineEnds ? line + "\r\n" : line, error))
            return fnFault(pfFailed, QStringLiteral("%1: %2").arg(devicePath, fnSystemError(error)));
    }
    return {};
}

// Serial port ---------------------------------------------------------------

TPortResult fnWriteSerial(const QString& devicePath, int32_t baud, const TPortPage& page)
{
    // Long enough for a full page at the slowest speed.
    constexpr int cDrainTimeoutMs = 30000;
    QSerialPort port;
    port.setPortName(devicePath);
    if (!port.open(QIODevice::WriteOnly))
        return fnFault(pfFailed, port.errorString());
    // The && chain stops at the first setting that fails, so errorString describes that one.
    const bool configured = port.setBaudRate(baud) && port.setDataBits(QSerialPort::Data8)
        && port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop)
        && port.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured)
        return fnFault(pfFailed, port.errorString());
    for (const QByteArray& line : page) {
        if (port.write(line) != line.size())
            return fnFault(pfFailed, port.errorString());
        // A wait may return after only part of the buffer has drained, so it repeats until the
        // buffer is empty, each wait taking up to 30 s.
        while (port.bytesToWrite() > 0) {
            if (!port.waitForBytesWritten(cDrainTimeoutMs))
                return fnFault(pfFailed, port.errorString());
        }
    }
    port.close();
    return {};
}

// TCP -----------------------------------------------------------------------

TPortResult fnWriteTcp(const QString& host, int32_t port, const TPortPage& page, int32_t timeoutMs)
{
    if (host.trimmed().isEmpty())
        return fnFault(pfNoHost, QStringLiteral("no host"));
    // Rejected before the cast to quint16, which would otherwise wrap (65536 would become 0).
    if (port <= 0 || port > 0xFFFF)
        return fnFault(pfNoPort, QStringLiteral("no port"));
    QTcpSocket socket;
    socket.connectToHost(host, static_cast<quint16>(port));
    if (!socket.waitForConnected(timeoutMs))
        return fnFault(pfNotConnected, socket.errorString());
    for (const QByteArray& line : page) {
        if (socket.write(line) != line.size())
            return fnFault(pfFailed, socket.errorString());
        while (socket.bytesToWrite() > 0) {
            if (!socket.waitForBytesWritten(timeoutMs))
                return fnFault(pfFailed, socket.errorString());
        }
    }
    socket.disconnectFromHost();
    // The wait's result is not checked: the page counts as sent even when the close does not
    // finish within timeoutMs.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return {};
}
