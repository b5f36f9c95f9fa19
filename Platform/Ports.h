#pragma once

#include <cstdint>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Writers that send one page (byte lines, sent unchanged and in order) to a
// printer port and close it again. None throws and none keeps state between
// calls; each tells what went wrong in its result, in the words of the
// system or library that failed.

enum TPortFault : uint8_t {
    pfNone,
    pfNoDevice,      // the port or queue does not exist
    pfNoHost,        // a network printer without an address
    pfNoPort,        // a network printer without a TCP port
    pfNotConnected,  // the network printer did not answer
    pfFailed         // opening, writing or finishing failed
};

struct TPortResult
{
    TPortFault FFault = pfNone;
    QString FDetail;

    bool fnOk() const { return FFault == pfNone; }
};

using TPortPage = QList<QByteArray>;

// Windows port names ("LPT1", "COM3") to device files. "LPTn" is /dev/lp(n-1)
// and "COMn" /dev/ttyS(n-1) unless an override names another device for the
// port. Only a character device inside the device folder counts, so a stored
// name can neither create a file nor reach one elsewhere.
class TPortMap
{
public:
    // Overrides: port name (any case) to a device path.
    explicit TPortMap(QString deviceDir = QStringLiteral("/dev"), QMap<QString, QString> overrides = {});

    // The device of the port, or pfNoDevice with the reason.
    TPortResult fnResolve(const QString& portName, QString& devicePath) const;

private:
    QString fnDefaultPath(const QString& upperName) const;

    QString FDeviceDir;  // cleaned, without a trailing "/"
    QMap<QString, QString> FOverrides;  // upper-case names
};

// Writes to a device file that already exists (it is never created); with
// addLineEnds, CR LF follows every line.
TPortResult fnWriteDevice(const QString& devicePath, const TPortPage& page, bool addLineEnds);

// A serial port at the speed, 8 data bits, no parity, one stop bit, no flow
// control; waits until every byte has left.
TPortResult fnWriteSerial(const QString& devicePath, int32_t baud, const TPortPage& page);

// A raw job on the named print queue of the CUPS server (CUPS_SERVER or the
// system's), one write per line. A job that fails on the way is cancelled.
TPortResult fnWriteCupsRaw(const QString& queue, const QString& title, const TPortPage& page);

// The names of the print queues of the CUPS server, sorted; empty when the
// server cannot be reached.
QStringList fnCupsDestinations();

// A TCP connection to the host exactly as given; connecting and each write
// may take up to timeoutMs. The connection is closed gracefully at the end.
TPortResult fnWriteTcp(const QString& host, int32_t port, const TPortPage& page, int32_t timeoutMs = 5000);
