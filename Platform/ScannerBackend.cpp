/*
 * Opens scanners at configured device paths and keeps them for as long as they live.
 * TPathScannerBackend opens every path on prStart and listens to TDeviceMonitor announcements: it
 * opens a path again on "add" and drops it on "remove". It also turns a device's sigLost into
 * sigDetached. The serial and keyboard subclasses only supply fnOpenDevice. Each opened device
 * sits in FOpen with the path asked for and the device file it led to, and is owned there until it
 * is detached and handed to deleteLater.
 */
#include "ScannerDevices.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>

namespace {

// Serial ports, matched against "tty" announcements; every device is opened at the baud given
// here.
class TSerialScannerBackend final : public TPathScannerBackend
{
public:
    TSerialScannerBackend(const QStringList& ports, int32_t baud, TScannerLogProc logProc)
        : TPathScannerBackend(ports, QStringLiteral("tty"), std::move(logProc))
        , FBaud(baud)
    {
    }

protected:
    std::unique_ptr<TScannerDevice> fnOpenDevice(const QString& path) override
    {
        // If fnOpen fails, the device is destroyed with its unique_ptr and nullptr is returned, so
        // nothing is recorded and the path can be tried again on its next "add".
        auto device = std::make_unique<TSerialScannerDevice>(path, FBaud, fnLogProc());
        QString errorText;
        if (!device->fnOpen(errorText)) {
            prLog(QStringLiteral("serial scanner %1 not opened: %2").arg(path, errorText));
            return nullptr;
        }
        return device;
    }

private:
    int32_t FBaud;
};

// Evdev nodes, matched against "input" announcements.
class TKeyboardScannerBackend final : public TPathScannerBackend
{
public:
    TKeyboardScannerBackend(const QStringList& nodes, TScannerLogProc logProc)
        : TPathScannerBackend(nodes, QStringLiteral("input"), std::move(logProc))
    {
    }

protected:
    std::unique_ptr<TScannerDevice> fnOpenDevice(const QString& path) override
    {
        // O_NONBLOCK makes a read with nothing pending return EAGAIN instead of stalling the
        // event-loop thread, and the device's prRead treats that as "nothing more now".
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) {
            prLog(QStringLiteral("keyboard scanner %1 not opened: %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
            return nullptr;
        }
        // Grabbed, the scanner's typing reaches no window.
        if (::ioctl(descriptor, EVIOCGRAB, 1) != 0) {
            // The device that would take over the descriptor is never made, so the descriptor has
            // to be closed here.
            prLog(QStringLiteral("keyboard scanner %1 not grabbed: %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
            ::close(descriptor);
            return nullptr;
        }
        // The device now owns the descriptor and closes it in its destructor.
        return std::make_unique<TKeyboardScannerDevice>(descriptor, path, fnLogProc());
    }
};

}  // namespace

// The path is resolved first, so a link counts by the file it leads to; a missing file fails the
// stat and gives false.
bool fnIsCharacterDevice(const QString& path)
{
    const QString device = fnCanonicalDevice(path);
    if (!device.startsWith(QStringLiteral("/dev/")))
        return false;
    struct stat status{};
    return ::stat(QFile::encodeName(device).constData(), &status) == 0 && S_ISCHR(status.st_mode);
}

TPathScannerBackend::TPathScannerBackend(QStringList paths, QString subsystem, TScannerLogProc logProc)
    : FPaths(std::move(paths))
    , FSubsystem(std::move(subsystem))
    , FLogProc(std::move(logProc))
{
    // Announcements arrive from now on, but prDeviceEvent ignores them until prStart sets
    // FStarted.
    connect(&FMonitor, &TDeviceMonitor::sigEvent, this, &TPathScannerBackend::prDeviceEvent);
}

TPathScannerBackend::~TPathScannerBackend() = default;

void TPathScannerBackend::prStart()
{
    FStarted = true;
    if (FPaths.isEmpty())
        return;
    // A monitor that fails only costs hot-plugging; the paths present now are still opened below.
    if (!FMonitor.fnStart())
        prLog(QStringLiteral("no device announcements: scanners plugged in later are found at the next start"));
    for (const QString& path : FPaths)
        prOpenPath(path);
}

void TPathScannerBackend::prStop()
{
    FStarted = false;
    // Clearing FOpen destroys every device at once, with no sigDetached; the monitor keeps
    // running, but its events are dropped while FStarted is false.
    FOpen.clear();
}

void TPathScannerBackend::prOpenPath(const QString& path)
{
    // An open path is skipped, so a repeated "add" or a second matching link does not open it
    // twice.
    if (!FStarted || fnIsOpen(path))
        return;
    if (!fnIsCharacterDevice(path)) {
        prLog(QStringLiteral("scanner port %1 is not a device").arg(path));
        return;
    }
    std::unique_ptr<TScannerDevice> device = fnOpenDevice(path);
    if (!device)
        return;
    TScannerDevice* opened = device.get();
    // prLost finds the pointer in FOpen first, so a signal from a device no longer listed does
    // nothing.
    connect(opened, &TScannerDevice::sigLost, this, [this, opened] { prLost(opened); });
    // The device file is kept from open time, and "remove" announcements are matched against it
    // instead of resolving the path again.
    FOpen.push_back({path, fnCanonicalDevice(path), std::move(device)});
    // The entry is listed before the signal, so fnIsOpen already holds for this path while
    // receivers run.
    Q_EMIT sigAttached(opened);
}

void TPathScannerBackend::prLost(TScannerDevice* device)
{
    const auto found = std::find_if(FOpen.begin(), FOpen.end(),
                                    [device](const TOpenDevice& open) { return open.Device.get() == device; });
    if (found == FOpen.end())
        return;
    // The signal runs while the device is alive and listed; release plus deleteLater frees it only
    // once control returns to the event loop, and erasing the released entry deletes nothing.
    Q_EMIT sigDetached(device);
    found->Device.release()->deleteLater();
    FOpen.erase(found);
}

void TPathScannerBackend::prDeviceEvent(const TDeviceEvent& event)
{
    if (!FStarted || event.Subsystem != FSubsystem)
        return;
    if (event.Action == u"remove") {
        const auto found = std::find_if(FOpen.begin(), FOpen.end(),
                                        [&event](const TOpenDevice& open) { return open.DevName == event.DevName; });
        if (found != FOpen.end())
            prLost(found->Device.get());
        return;
    }
    // Actions other than "add" and "remove" are ignored.
    if (event.Action != u"add")
        return;
    // A path matches if the announcement names it among its links or the path resolves to the
    // announced node, so a path absent at start is opened once it appears.
    for (const QString& path : FPaths) {
        if (event.DevLinks.contains(path) || fnCanonicalDevice(path) == event.DevName)
            prOpenPath(path);
    }
}

bool TPathScannerBackend::fnIsOpen(const QString& path) const
{
    // Paths are compared as configured, not by device file.
    return std::any_of(FOpen.begin(), FOpen.end(), [&path](const TOpenDevice& open) { return open.Path == path; });
}

void TPathScannerBackend::prLog(const QString& text) const
{
    if (FLogProc)
        FLogProc(text);
}

std::unique_ptr<TScannerBackend> fnCreateSerialScannerBackend(const QStringList& ports, int32_t baud,
                                                             TScannerLogProc logProc)
{
    return std::make_unique<TSerialScannerBackend>(ports, baud, std::move(logProc));
}

std::unique_ptr<TScannerBackend> fnCreateKeyboardScannerBackend(const QStringList& nodes, TScannerLogProc logProc)
{
    return std::make_unique<TKeyboardScannerBackend>(nodes, std::move(logProc));
}
