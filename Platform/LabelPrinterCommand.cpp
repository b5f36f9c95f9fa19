#include "Platform/LabelPrinter.h"

#include <array>
#include <cerrno>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QTcpSocket>

#include "Platform/Codepage949.h"

namespace {

// The command language ----------------------------------------------------------

enum TLabelCommand : uint8_t {
    lcClearBuffer,  // CB
    lcWidth,        // SW<dots>
    lcMargin,       // SM<x>,<y>
    lcLength,       // SL<length>,<gap>,<G|C|B>
    lcDensity,      // SD<0-20>
    lcSpeed,        // SS<n>
    lcOrientation,  // SOT or SOB
    lcPrint,        // P<sets>,<copies>
    lcVectorText,   // V<x>,<y>,<font>,<w>,<h>,<spacing>,<bold>,<reverse>,<italic>,<rot>,<L|R|C>,<dir>,'<text>'
    lcStatus,       // ^cp: the printer answers two status bytes
    lcCount
};

// Each command's letters; its arguments follow, joined by commas.
const std::array<const char*, lcCount> cCommands = {"CB", "SW", "SM", "SL", "SD", "SS", "SO", "P", "V", "^cp"};
// Media type by its ordinal: gap, continuous, black mark.
const std::array<const char*, 3> cMediaLetters = {"G", "C", "B"};
// Orientation by its ordinal: top to bottom, bottom to top.
const std::array<const char*, 2> cOrientationLetters = {"T", "B"};
const QByteArray cLineEnd = QByteArrayLiteral("\r\n");

QByteArray fnCommand(TLabelCommand command, const QList<QByteArray>& arguments = {})
{
    return QByteArray(cCommands.at(command)) + arguments.join(',') + cLineEnd;
}

QByteArray fnNumber(int32_t value)
{
    return QByteArray::number(value);
}

QByteArray fnFlag(bool value, char letter)
{
    return QByteArray(1, value ? letter : 'N');
}

// The text between the quotes: a quote, CR or LF would end it early, and
// control bytes are no text.
QByteArray fnQuotedText(const QString& text)
{
    QString safe = text;
    safe.replace(u'\'', u'\u2019').replace(u'\r', u' ').replace(u'\n', u' ');
    return '\'' + fnToCp949Printable(safe) + '\'';
}

// Status bits of the two answer bytes and the status code each stands for,
// in the order they are looked at: the faults of the first byte before the
// progress of the second, and a label held in the peeler before plain
// printing, since those need someone at the printer. Bits as the printer
// family's programming manual gives them for ^cp (section 2-8-4, "Check
// Printer Status and Report 2 bytes"); the bits it leaves unassigned stand
// for nothing and read as ready.
struct TStatusBit
{
    int FByte;
    uint8_t FMask;
    int32_t FCode;
};
const std::array<TStatusBit, 9> cStatusBits = {{
    {0, 0x80, 1},   // paper empty
    {0, 0x40, 2},   // cover open
    {0, 0x20, 3},   // cutter jammed
    {0, 0x10, 4},   // print head overheated
    {0, 0x08, 5},   // gap detection error (auto-sensing failure)
    {0, 0x04, 6},   // ribbon end
    {1, 0x20, 15},  // the issued label is held in the peeler
    {1, 0x40, 9},   // printing the label in the image buffer
    {1, 0x80, 14},  // building the label in the image buffer
}};

constexpr int32_t cStatusNotConnected = 71;
constexpr int32_t cStatusNoAnswer = 73;
constexpr int32_t cStatusWriteFailed = 74;
constexpr int32_t cStatusReadFailed = 75;

// Resolution by model name; a model not listed prints at 203 dpi, the dot
// size of the printer family's programming manual (section 1-1, "Image
// Buffer Configuration"). The copies of the manual at hand give no
// resolution by model, so the rows below are not checked against it.
struct TModelDpi
{
    const char* FModel;
    int32_t FDpi;
};
const std::array<TModelDpi, 8> cModelDpi = {{
    {"SLP-TX403", 300},
    {"SLP-DX423", 300},
    {"SLP-T403", 300},
    {"SLP-D423", 300},
    {"XD5-43", 300},
    {"XT5-43", 300},
    {"XD3-43", 300},
    {"XT5-46", 600},
}};
constexpr int32_t cDefaultDpi = 203;

int32_t fnModelDpi(const QString& model)
{
    for (const TModelDpi& entry : cModelDpi) {
        if (model.contains(QLatin1String(entry.FModel), Qt::CaseInsensitive))
            return entry.FDpi;
    }
    return cDefaultDpi;
}

// Transports ---------------------------------------------------------------------

enum TReadResult : uint8_t { rrRead, rrTimedOut, rrFailed };

class TTransport
{
public:
    virtual ~TTransport() = default;
    virtual bool fnWrite(const QByteArray& bytes) = 0;
    // False for a port that only takes bytes.
    virtual bool fnReadable() const { return true; }
    // Drops what came unasked, then reads exactly `count` bytes.
    virtual void prDiscardInput() = 0;
    virtual TReadResult fnRead(qsizetype count, int32_t timeoutMs, QByteArray& bytes) = 0;
};

// A Qt I/O device used blockingly on the calling thread.
// A wait that ends without bytes is a time-out while the device is still
// up, else a failed read.
template <class TDevice, class TStillUp>
TReadResult fnReadDevice(TDevice& device, qsizetype count, int32_t timeoutMs, QByteArray& bytes, TStillUp stillUp)
{
    bytes.clear();
    QElapsedTimer timer;
    timer.start();
    while (bytes.size() < count) {
        bytes += device.read(count - bytes.size());
        if (bytes.size() >= count)
            break;
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return rrTimedOut;
        if (!device.waitForReadyRead(static_cast<int>(left)))
            return stillUp() ? rrTimedOut : rrFailed;
    }
    return rrRead;
}

template <class TDevice>
bool fnWriteDevice(TDevice& device, const QByteArray& bytes, int32_t timeoutMs)
{
    if (device.write(bytes) != bytes.size())
        return false;
    while (device.bytesToWrite() > 0) {
        if (!device.waitForBytesWritten(timeoutMs))
            return false;
    }
    return true;
}

constexpr int32_t cWriteTimeoutMs = 5000;

class TSocketTransport final : public TTransport
{
public:
    bool fnConnect(const QString& address, int32_t port, int32_t timeoutMs)
    {
        if (address.trimmed().isEmpty() || port <= 0 || port > 0xFFFF)
            return false;
        FSocket.connectToHost(address, static_cast<quint16>(port));
        return FSocket.waitForConnected(timeoutMs);
    }
    ~TSocketTransport() override
    {
        if (FSocket.state() == QAbstractSocket::ConnectedState) {
            FSocket.disconnectFromHost();
            if (FSocket.state() != QAbstractSocket::UnconnectedState)
                FSocket.waitForDisconnected(cWriteTimeoutMs);
        }
    }
    bool fnWrite(const QByteArray& bytes) override { return fnWriteDevice(FSocket, bytes, cWriteTimeoutMs); }
    void prDiscardInput() override
    {
        FSocket.waitForReadyRead(0);
        FSocket.readAll();
    }
    TReadResult fnRead(qsizetype count, int32_t timeoutMs, QByteArray& bytes) override
    {
        if (FSocket.state() != QAbstractSocket::ConnectedState)
            return rrFailed;
        return fnReadDevice(FSocket, count, timeoutMs, bytes,
                            [this] { return FSocket.state() == QAbstractSocket::ConnectedState; });
    }

private:
    QTcpSocket FSocket;
};

class TSerialTransport final : public TTransport
{
public:
    bool fnOpen(const QString& devicePath, int32_t baudRate, int32_t dataBits)
    {
        FPort.setPortName(devicePath);
        if (!FPort.open(QIODevice::ReadWrite))
            return false;
        return FPort.setBaudRate(baudRate > 0 ? baudRate : 9600)
            && FPort.setDataBits(dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8)
            && FPort.setParity(QSerialPort::NoParity) && FPort.setStopBits(QSerialPort::OneStop)
            && FPort.setFlowControl(QSerialPort::NoFlowControl);
    }
    bool fnWrite(const QByteArray& bytes) override { return fnWriteDevice(FPort, bytes, cWriteTimeoutMs); }
    void prDiscardInput() override { FPort.clear(QSerialPort::Input); }
    TReadResult fnRead(qsizetype count, int32_t timeoutMs, QByteArray& bytes) override
    {
        return fnReadDevice(FPort, count, timeoutMs, bytes, [this] {
            return FPort.error() == QSerialPort::NoError || FPort.error() == QSerialPort::TimeoutError;
        });
    }

private:
    QSerialPort FPort;
};

// A printer device file: a USB printer reads back, a parallel port does not.
class TDeviceFileTransport final : public TTransport
{
public:
    explicit TDeviceFileTransport(bool readable)
        : FReadable(readable)
    {
    }
    ~TDeviceFileTransport() override
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    bool fnOpen(const QString& devicePath)
    {
        FFd = ::open(QFile::encodeName(devicePath).constData(),
                     (FReadable ? O_RDWR : O_WRONLY) | O_NOCTTY | O_CLOEXEC);
        return FFd >= 0;
    }
    bool fnReadable() const override { return FReadable; }
    bool fnWrite(const QByteArray& bytes) override
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(FFd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            done += written;
        }
        return true;
    }
    void prDiscardInput() override
    {
        QByteArray stale;
        while (fnRead(1, 0, stale) == rrRead) {
        }
    }
    TReadResult fnRead(qsizetype count, int32_t timeoutMs, QByteArray& bytes) override
    {
        bytes.clear();
        QElapsedTimer timer;
        timer.start();
        while (bytes.size() < count) {
            const qint64 left = std::max<qint64>(0, timeoutMs - timer.elapsed());
            pollfd poller{FFd, POLLIN, 0};
            const int ready = ::poll(&poller, 1, static_cast<int>(left));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || (ready > 0 && (poller.revents & (POLLERR | POLLNVAL))))
                return rrFailed;
            if (ready == 0)
                return rrTimedOut;
            char buffer[16];
            const ssize_t got = ::read(FFd, buffer, static_cast<size_t>(std::min<qsizetype>(16, count - bytes.size())));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return rrFailed;
            bytes.append(buffer, got);
        }
        return rrRead;
    }

private:
    const bool FReadable;
    int FFd = -1;
};

// The library ----------------------------------------------------------------------

class TCommandLabelPrinter final : public TLabelPrinterLibrary
{
public:
    explicit TCommandLabelPrinter(TLabelPrinterEnvironment environment)
        : FEnvironment(std::move(environment))
    {
    }

    int32_t GetDllVersion(QString& version) override
    {
        version = QStringLiteral("QX label commands 1.0");
        return 1;
    }

    int32_t GetUsbSnList(QString& serials) override
    {
        QStringList found;
        for (const TUsbPrinter& printer : fnUsbPrinters())
            found.append(printer.FSerial);
        serials = found.join(u'^');
        return found.isEmpty() ? 0 : 1;
    }

    int32_t ConnectUsbSN(const QString& serialNo) override
    {
        std::lock_guard lock(FMutex);
        prClose();
        for (const TUsbPrinter& printer : fnUsbPrinters()) {
            if (printer.FSerial != serialNo)
                continue;
            auto transport = std::make_unique<TDeviceFileTransport>(true);
            if (!transport->fnOpen(printer.FDevice))
                return 0;
            return fnConnected(std::move(transport), printer.FModel);
        }
        return 0;
    }

    int32_t ConnectSerial(const QString& portName, int32_t baudRate, int32_t dataBits, int32_t, int32_t) override
    {
        std::lock_guard lock(FMutex);
        prClose();
        QString devicePath;
        if (!FEnvironment.FPortMap().fnResolve(portName, devicePath).fnOk())
            return 0;
        auto transport = std::make_unique<TSerialTransport>();
        if (!transport->fnOpen(devicePath, baudRate, dataBits))
            return 0;
        return fnConnected(std::move(transport), QString());
    }

    int32_t ConnectParallel(const QString& portName) override
    {
        std::lock_guard lock(FMutex);
        prClose();
        QString devicePath;
        if (!FEnvironment.FPortMap().fnResolve(portName, devicePath).fnOk())
            return 0;
        auto transport = std::make_unique<TDeviceFileTransport>(false);
        if (!transport->fnOpen(devicePath))
            return 0;
        return fnConnected(std::move(transport), QString());
    }

    int32_t ConnectNet(const QString& address, int32_t port) override
    {
        std::lock_guard lock(FMutex);
        prClose();
        auto transport = std::make_unique<TSocketTransport>();
        if (!transport->fnConnect(address, port, FEnvironment.FConnectTimeoutMs))
            return 0;
        return fnConnected(std::move(transport), QString());
    }

    int32_t DisconnectPrinter() override
    {
        std::lock_guard lock(FMutex);
        const bool wasConnected = FTransport != nullptr;
        prClose();
        return wasConnected ? 1 : 0;
    }

    int32_t GetPrinterDPI() override
    {
        std::lock_guard lock(FMutex);
        return fnModelDpi(FModel);
    }

    int32_t GetPrinterInformation(QString& model) override
    {
        std::lock_guard lock(FMutex);
        model = FModel;
        return FTransport && !FModel.isEmpty() ? 1 : 0;
    }

    int32_t CheckStatusCP() override
    {
        std::lock_guard lock(FMutex);
        if (!FTransport)
            return cStatusNotConnected;
        if (!FTransport->fnReadable())
            return 0;
        FTransport->prDiscardInput();
        if (!FTransport->fnWrite(fnCommand(lcStatus)))
            return cStatusWriteFailed;
        QByteArray answer;
        switch (FTransport->fnRead(2, FEnvironment.FStatusTimeoutMs, answer)) {
        case rrRead:
            break;
        case rrTimedOut:
            return cStatusNoAnswer;
        case rrFailed:
            return cStatusReadFailed;
        }
        for (const TStatusBit& bit : cStatusBits) {
            if (static_cast<uint8_t>(answer.at(bit.FByte)) & bit.FMask)
                return bit.FCode;
        }
        return 0;
    }

    int32_t SetPaper(int32_t marginX, int32_t marginY, int32_t paperWidth, int32_t paperHeight, int32_t mediaType,
                     int32_t offset, int32_t gapWidth) override
    {
        // The offset, cutter and back-feed commands are not in the parts of
        // the programming manual at hand; a guessed command line could set
        // the printer wrongly, so they are told instead of sent.
        if (offset != 0)
            prNoteOnce(QStringLiteral("offset"), QStringLiteral("label offset %1 dots not sent").arg(offset));
        const QByteArray media(mediaType >= 0 && mediaType < static_cast<int32_t>(cMediaLetters.size())
                                   ? cMediaLetters.at(static_cast<size_t>(mediaType))
                                   : cMediaLetters.front());
        return fnSend(fnCommand(lcWidth, {fnNumber(paperWidth)})
                      + fnCommand(lcLength, {fnNumber(paperHeight), fnNumber(gapWidth), media})
                      + fnCommand(lcMargin, {fnNumber(marginX), fnNumber(marginY)}));
    }

    int32_t SetConfigOfPrinter(int32_t speed, int32_t density, int32_t orientation, bool autoCut, int32_t cuttingPeriod,
                               bool backFeeding) override
    {
        // Told, not sent: see SetPaper.
        if (autoCut)
            prNoteOnce(QStringLiteral("cutter"),
                       QStringLiteral("auto cut every %1 dots not sent").arg(cuttingPeriod));
        if (backFeeding)
            prNoteOnce(QStringLiteral("backfeed"), QStringLiteral("back feeding not sent"));
        const QByteArray letter(orientation == 1 ? cOrientationLetters.at(1) : cOrientationLetters.at(0));
        return fnSend(fnCommand(lcSpeed, {fnNumber(speed)}) + fnCommand(lcDensity, {fnNumber(density)})
                      + fnCommand(lcOrientation, {letter}));
    }

    int32_t ClearBuffer() override { return fnSend(fnCommand(lcClearBuffer)); }

    int32_t PrintVectorFont(int32_t x, int32_t y, const QString& fontSelection, int32_t fontWidth, int32_t fontHeight,
                            const QString& rightSpacing, bool bold, bool reverse, bool italic, int32_t rotation,
                            const QString& alignment, int32_t direction, const QString& text) override
    {
        return fnSend(fnCommand(lcVectorText,
                                {fnNumber(x), fnNumber(y), fontSelection.toLatin1(), fnNumber(fontWidth),
                                 fnNumber(fontHeight), rightSpacing.toLatin1(), fnFlag(bold, 'B'),
                                 fnFlag(reverse, 'R'), fnFlag(italic, 'I'), fnNumber(rotation), alignment.toLatin1(),
                                 fnNumber(direction), fnQuotedText(text)}));
    }

    int32_t Prints(int32_t labelSet, int32_t copiesOfEachLabel) override
    {
        return fnSend(fnCommand(lcPrint, {fnNumber(labelSet), fnNumber(copiesOfEachLabel)}));
    }

private:
    struct TUsbPrinter
    {
        QString FDevice;
        QString FSerial;
        QString FModel;
    };

    static QString fnReadAttribute(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll()).trimmed();
    }

    // The kernel's printer-class devices ("lp0") with the serial number and
    // product text of the USB device they belong to.
    QList<TUsbPrinter> fnUsbPrinters() const
    {
        QList<TUsbPrinter> printers;
        const QDir classDir(FEnvironment.FUsbClassDir);
        const QStringList entries =
            classDir.entryList({QStringLiteral("lp*")}, QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : entries) {
            const QString usbDevice = classDir.filePath(name) + QStringLiteral("/device/../");
            TUsbPrinter printer;
            printer.FDevice = QDir(FEnvironment.FUsbDeviceDir).filePath(name);
            printer.FSerial = fnReadAttribute(usbDevice + QStringLiteral("serial"));
            printer.FModel = fnReadAttribute(usbDevice + QStringLiteral("product"));
            if (!printer.FSerial.isEmpty())
                printers.append(printer);
        }
        return printers;
    }

    int32_t fnConnected(std::unique_ptr<TTransport> transport, const QString& model)
    {
        FTransport = std::move(transport);
        FModel = model;
        return 1;
    }

    void prClose()
    {
        FTransport.reset();
        FModel.clear();
    }

    int32_t fnSend(const QByteArray& commands)
    {
        std::lock_guard lock(FMutex);
        return FTransport && FTransport->fnWrite(commands) ? 1 : 0;
    }

    void prNoteOnce(const QString& key, const QString& text)
    {
        std::lock_guard lock(FMutex);
        if (FNoted.insert(key).second)
            FEnvironment.FNote(text);
    }

    const TLabelPrinterEnvironment FEnvironment;
    std::mutex FMutex;
    std::unique_ptr<TTransport> FTransport;
    QString FModel;
    std::set<QString> FNoted;
};

}  // namespace

std::shared_ptr<TLabelPrinterLibrary> fnCreateLabelPrinterLibrary(TLabelPrinterEnvironment environment)
{
    return std::make_shared<TCommandLabelPrinter>(std::move(environment));
}
