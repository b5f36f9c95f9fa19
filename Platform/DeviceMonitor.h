#pragma once

#include <QObject>
#include <QStringList>

class QSocketNotifier;

// One device event of the device manager: "add" or "remove", the kernel
// subsystem ("tty", "input"), the device file and its links.
struct TDeviceEvent
{
    QString Action;
    QString Subsystem;
    QString DevName;
    QStringList DevLinks;
};

// Listens to the device manager's announcements (udev, after it has made
// the device file and its links) and reports them on the owner's thread.
// Without a device manager (a container) it stays silent.
class TDeviceMonitor final : public QObject
{
    Q_OBJECT
public:
    explicit TDeviceMonitor(QObject* parent = nullptr);
    ~TDeviceMonitor() override;

    bool fnStart();

    // Reads one announcement: udev's own framing or the kernel's plain
    // "action@path" message, both with NUL-separated KEY=value lines.
    static bool fnParse(const QByteArray& message, TDeviceEvent& event);

Q_SIGNALS:
    void sigEvent(const TDeviceEvent& event);

private:
    void prRead();

    int FSocket = -1;
    QSocketNotifier* FNotifier = nullptr;
};

// The device file a path leads to (links followed), or empty.
QString fnCanonicalDevice(const QString& path);
