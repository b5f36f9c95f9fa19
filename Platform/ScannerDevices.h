#pragma once

#include <memory>
#include <vector>

#include <QSerialPort>
#include <QStringList>

#include "Platform/DeviceMonitor.h"
#include "Platform/Scanner.h"
#include "Platform/ScannerPacket.h"

class QSocketNotifier;

// A scanner on a serial port. Every command waits for the scanner's ACK
// (or its reply) and is sent again, flagged as a resend, when the scanner
// asks for it or stays silent; every packet of the scanner is ACKed, and a
// packet that arrives damaged is asked for again.
class TSerialScannerDevice final : public TScannerDevice
{
    Q_OBJECT
public:
    static constexpr int cSendAttempts = 3;
    static constexpr int cDefaultReplyTimeoutMs = 1000;

    TSerialScannerDevice(const QString& path, int32_t baud, TScannerLogProc logProc,
                         int replyTimeoutMs = cDefaultReplyTimeoutMs);
    bool fnOpen(QString& errorText);

    TInfo fnInfo() const override;
    int32_t fnSetScanning(bool enabled) override;
    int32_t fnAction(int32_t code) override;
    int32_t fnGetAttribute(int32_t id, TScannerAttribute& attribute) override;
    int32_t fnSetAttribute(const TScannerAttribute& attribute, bool permanent) override;

private:
    enum TOutcome : uint8_t { toWaiting, toDone, toAgain, toRefused };

    int32_t fnCommand(uint8_t opcode, const QByteArray& data, uint8_t status = 0, TScanPacket* reply = nullptr);
    void prReadyRead();
    void prTakePackets();
    void prPacket(const TScanPacket& packet);
    void prDecode(const TScanPacket& packet);
    void prSend(uint8_t opcode, const QByteArray& data = {}, uint8_t status = 0);
    void prLog(const QString& text) const;

    QString FPath;
    int32_t FBaud;
    TScannerLogProc FLogProc;
    int FReplyTimeoutMs;
    QSerialPort FPort;
    TScanPacketReader FReader;
    TScanDecodeJoiner FJoiner;
    QByteArray FLastDecode;  // the last decode packet taken, to spot its resend
    TScannerAttributeStore FLocal;
    // The command in flight: the opcode that answers it, and how it went.
    uint8_t FAwaited = 0;
    TOutcome FOutcome = toWaiting;
    TScanPacket FReply;
};

// A scanner typing like a keyboard, read from an evdev node: key presses
// by a US layout make the text, Enter ends a scan. Codes beyond ASCII cannot
// come this way. It has no beeper or LED the host can reach, and keeps its
// attributes in a local store.
class TKeyboardScannerDevice final : public TScannerDevice
{
    Q_OBJECT
public:
    // Takes over the open descriptor (an evdev node, or any stream of
    // input_event records).
    TKeyboardScannerDevice(int descriptor, const QString& path, TScannerLogProc logProc);
    ~TKeyboardScannerDevice() override;

    TInfo fnInfo() const override;
    int32_t fnSetScanning(bool enabled) override;
    int32_t fnAction(int32_t code) override;
    int32_t fnGetAttribute(int32_t id, TScannerAttribute& attribute) override;
    int32_t fnSetAttribute(const TScannerAttribute& attribute, bool permanent) override;

private:
    void prRead();
    void prKey(uint16_t code, int32_t value);

    int FDescriptor;
    QString FPath;
    TScannerLogProc FLogProc;
    QSocketNotifier* FNotifier;
    QByteArray FPending;  // bytes of a record cut by the read
    QByteArray FText;
    bool FShift = false;
    bool FScanning = false;
    bool FNoOpLogged = false;
    TScannerAttributeStore FLocal;
};

// The qwerty US layout: the character of a key code, shifted or not; 0 for
// keys that type nothing.
char fnUsKeyChar(uint16_t keyCode, bool shift);

// Scanners at configured device paths: each path is opened at start and
// again when the device manager announces it, and closed when it goes.
class TPathScannerBackend : public TScannerBackend
{
    Q_OBJECT
public:
    TPathScannerBackend(QStringList paths, QString subsystem, TScannerLogProc logProc);
    ~TPathScannerBackend() override;

    void prStart() override;
    void prStop() override;

protected:
    // The scanner at the path, opened; none (with the reason logged) when
    // it cannot be used.
    virtual std::unique_ptr<TScannerDevice> fnOpenDevice(const QString& path) = 0;
    void prLog(const QString& text) const;
    TScannerLogProc fnLogProc() const { return FLogProc; }

private:
    struct TOpenDevice
    {
        QString Path;
        QString DevName;  // the device file it led to when opened
        std::unique_ptr<TScannerDevice> Device;
    };

    void prOpenPath(const QString& path);
    void prLost(TScannerDevice* device);
    void prDeviceEvent(const TDeviceEvent& event);
    bool fnIsOpen(const QString& path) const;

    QStringList FPaths;
    QString FSubsystem;
    TScannerLogProc FLogProc;
    std::vector<TOpenDevice> FOpen;
    TDeviceMonitor FMonitor;
    bool FStarted = false;
};

// A device path counts only when it leads to a character device below /dev.
bool fnIsCharacterDevice(const QString& path);
