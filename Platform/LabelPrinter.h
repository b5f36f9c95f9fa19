#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "Platform/Ports.h"

// The label printer as the agent drives it: one connection at a time, the
// printer's resolution, model and status, the paper and print settings, text
// in a vector font and the print order. Lengths and positions are printer
// dots. Every call returns the library's 32-bit result: non-zero is success
// unless the call says otherwise. Nothing throws.
class TLabelPrinterLibrary
{
public:
    virtual ~TLabelPrinterLibrary() = default;

    virtual int32_t GetDllVersion(QString& version) = 0;
    // 1 when the attached USB label printers' serial numbers, joined by "^",
    // are in `serials`.
    virtual int32_t GetUsbSnList(QString& serials) = 0;

    virtual int32_t ConnectUsbSN(const QString& serialNo) = 0;
    virtual int32_t ConnectSerial(const QString& portName, int32_t baudRate, int32_t dataBits, int32_t parity,
                                  int32_t stopBits) = 0;
    virtual int32_t ConnectParallel(const QString& portName) = 0;
    virtual int32_t ConnectNet(const QString& address, int32_t port) = 0;
    virtual int32_t DisconnectPrinter() = 0;

    // Dots per inch of the connected printer.
    virtual int32_t GetPrinterDPI() = 0;
    // 1 when `model` holds the connected printer's model name.
    virtual int32_t GetPrinterInformation(QString& model) = 0;
    // The status code: 0 ready; 71 not connected, 73 no answer, 74 a failed
    // write, 75 a failed read.
    virtual int32_t CheckStatusCP() = 0;

    virtual int32_t SetPaper(int32_t marginX, int32_t marginY, int32_t paperWidth, int32_t paperHeight,
                             int32_t mediaType, int32_t offset, int32_t gapWidth) = 0;
    virtual int32_t SetConfigOfPrinter(int32_t speed, int32_t density, int32_t orientation, bool autoCut,
                                       int32_t cuttingPeriod, bool backFeeding) = 0;
    virtual int32_t ClearBuffer() = 0;
    // fontSelection and alignment are the one-letter texts of the printer
    // ("K", "L"); rotation and direction their ordinal numbers.
    virtual int32_t PrintVectorFont(int32_t x, int32_t y, const QString& fontSelection, int32_t fontWidth,
                                    int32_t fontHeight, const QString& rightSpacing, bool bold, bool reverse,
                                    bool italic, int32_t rotation, const QString& alignment, int32_t direction,
                                    const QString& text) = 0;
    virtual int32_t Prints(int32_t labelSet, int32_t copiesOfEachLabel) = 0;
};

// Where the command back end finds its printers and tells what it leaves
// out. Serial and parallel port names go through the port map of the moment.
struct TLabelPrinterEnvironment
{
    std::function<TPortMap()> FPortMap = [] { return TPortMap(); };
    // The folder of the kernel's USB printer class devices.
    QString FUsbClassDir = QStringLiteral("/sys/class/usbmisc");
    // The folder of their device files ("lp0").
    QString FUsbDeviceDir = QStringLiteral("/dev/usb");
    // How long the status query waits for its two bytes.
    int32_t FStatusTimeoutMs = 500;
    int32_t FConnectTimeoutMs = 3000;
    // Notes on settings the printer is not sent; each is told once.
    std::function<void(const QString&)> FNote = [](const QString&) {};
};

// The printers' own plain-text command language, one command a line, over
// TCP, a USB printer device, a serial port or a parallel port.
std::shared_ptr<TLabelPrinterLibrary> fnCreateLabelPrinterLibrary(TLabelPrinterEnvironment environment = {});
