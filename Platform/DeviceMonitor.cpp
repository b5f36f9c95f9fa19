/*
 * Opens a kernel uevent netlink socket bound to the device manager's multicast group. Each time
 * the socket turns readable it drains every queued datagram, parses each into a TDeviceEvent, and
 * emits sigEvent for those that carry both an action and a device file. fnStart must run before
 * anything arrives, and calling it again while the socket is open changes nothing. The destructor
 * closes the socket.
 */
#include "DeviceMonitor.h"

#include <cstring>

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFileInfo>
#include <QSocketNotifier>

namespace {

// Multicast group of the device manager's announcements.
constexpr uint32_t cUdevGroup = 2;
// The comparison in fnParse uses sizeof, which counts the terminating NUL, so it matches only a
// whole eight-byte, NUL-ended prefix field.
constexpr char cUdevPrefix[] = "libudev";
// udev's header: prefix[8], magic, header size, properties offset and length.
constexpr int cUdevPropertiesOffsetAt = 16;
constexpr int cUdevPropertiesLengthAt = 20;
constexpr int cUdevHeaderMin = 24;

// Copies four bytes in host order without any alignment demand; callers first make sure the
// message holds them (cUdevHeaderMin, 24, covers offset 20 plus 4 bytes).
uint32_t fnReadUint32(const QByteArray& bytes, int at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.constData() + at, sizeof(value));
    return value;
}

}  // namespace

TDeviceMonitor::TDeviceMonitor(QObject* parent)
    : QObject(parent)
{
}

TDeviceMonitor::~TDeviceMonitor()
{
    if (FSocket >= 0)
        ::close(FSocket);
}

bool TDeviceMonitor::fnStart()
{
    if (FSocket >= 0)
        return true;
    FSocket = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    // A failed socket or bind leaves FSocket at -1, so a later fnStart may try again from the
    // start.
    if (FSocket < 0)
        return false;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = cUdevGroup;
    if (::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(FSocket);
        FSocket = -1;
        return false;
    }
    FNotifier = new QSocketNotifier(FSocket, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TDeviceMonitor::prRead);
    return true;
}

void TDeviceMonitor::prRead()
{
    char buffer[8192];
    for (;;) {
        sockaddr_nl sender{};
        iovec part{buffer, sizeof(buffer)};
        msghdr message{};
        message.msg_name = &sender;
        message.msg_namelen = sizeof(sender);
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        // The socket is non-blocking, so an empty queue makes recvmsg return -1 and the loop stops
        // until the notifier fires again.
        const ssize_t got = ::recvmsg(FSocket, &message, 0);
        if (got <= 0)
            return;
        // Sending on this group takes privileges, and an event only makes a
        // back end look at the ports it was configured with.
        TDeviceEvent event;
        if (fnParse(QByteArray(buffer, static_cast<int>(got)), event))
            Q_EMIT sigEvent(event);
    }
}

bool TDeviceMonitor::fnParse(const QByteArray& message, TDeviceEvent& event)
{
    QByteArray properties;
    if (message.startsWith(QByteArray(cUdevPrefix, sizeof(cUdevPrefix)))) {
        if (message.size() < cUdevHeaderMin)
            return false;
        const uint32_t offset = fnReadUint32(message, cUdevPropertiesOffsetAt);
        const uint32_t length = fnReadUint32(message, cUdevPropertiesLengthAt);
        // The offset is checked before the length is compared with the bytes left after it, so the
        // sum never overflows; with a 100-byte message, offset 90 and length 20 fail because 20
        // exceeds 10.
        if (offset > static_cast<uint32_t>(message.size()) || length > static_cast<uint32_t>(message.size()) - offset)
            return false;
        properties = message.mid(static_cast<int>(offset), static_cast<int>(length));
    } else {
        // In the kernel's own form, the text up to the first NUL must contain '@'; otherwise the
        // message is dropped.
        const int headerEnd = message.indexOf('\0');
        if (headerEnd < 0 || !message.left(headerEnd).contains('@'))
            return false;
        properties = message.mid(headerEnd + 1);
    }
    // The event is reset only after the framing checks pass, so a message rejected above leaves
    // the caller's event untouched.
    event = {};
    for (const QByteArray& line : properties.split('\0')) {
        const int equals = line.indexOf('=');
        // Lines without '=' or with an empty key before it are skipped.
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == "ACTION")
            event.Action = value;
        else if (key == "SUBSYSTEM")
            event.Subsystem = value;
        else if (key == "DEVNAME")
            event.DevName = value.startsWith(u'/') ? value : QStringLiteral("/dev/") + value;
        else if (key == "DEVLINKS")
            event.DevLinks = value.split(u' ', Qt::SkipEmptyParts);
    }
    // Without an ACTION or a DEVNAME line the result is false, although the fields read so far
    // stay in the event.
    return !event.Action.isEmpty() && !event.DevName.isEmpty();
}

// canonicalFilePath follows every link and gives an empty string when the path leads nowhere.
QString fnCanonicalDevice(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}
