#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

// The barcode scanner service: the calls of the scanner service the agent was
// written against (open, close, list as XML, commands by opcode with XML
// arguments, barcode and plug-and-play events), served by back ends that
// drive the scanners themselves. Everything runs on the thread that created
// the service; events arrive there too.

// Status codes of the service.
enum TCoreScannerStatus : int32_t {
    csSuccess = 0,
    csInvalidScannerId = 108,
    csInvalidOpcode = 113,
    csOpcodeNotSupported = 116,
    csDeviceFailed = 117,
    csAlreadyOpened = 200,
    csAlreadyClosed = 201,
    csClosed = 202,
    csMalformedInXml = 300
};

// Opcodes the service serves.
enum TCoreScannerOpcode : int32_t {
    coRegisterForEvents = 1001,
    coScanDisable = 2013,
    coScanEnable = 2014,
    coAttrSet = 2016,
    coAttrGet = 5001,
    coAttrStore = 5005,
    coSetAction = 6000,
    coSwitchHostMode = 6200
};

// Event types of the two events.
constexpr int16_t cBarcodeEventType = 1;
constexpr int16_t cPnPAttached = 0;
constexpr int16_t cPnPDetached = 1;
// Event ids subscribed through coRegisterForEvents.
constexpr int32_t cBarcodeEventId = 1;
constexpr int32_t cPnPEventId = 16;
// The host-mode type every scanner is listed with.
inline constexpr const char* cScannerTypeSnapi = "SNAPI";

// The LED action codes, each with the LED it lights as a bit of the serial
// protocol's LED mask; 0 for any other code.
struct TLedAction
{
    int32_t Code;
    uint8_t Mask;
};
inline constexpr TLedAction cLedActions[] = {{43, 0x01}, {45, 0x02}, {47, 0x04}};
uint8_t fnLedMask(int32_t actionCode);

// One scanner attribute: its number, data type letter, permission and value.
struct TScannerAttribute
{
    int32_t Id = 0;
    QString DataType;
    QString Permission;
    QString Value;
};

using TScannerLogProc = std::function<void(const QString& text)>;

// Attributes a back end cannot reach on the device: kept here, starting
// from the values a scanner leaves the factory with.
class TScannerAttributeStore
{
public:
    TScannerAttributeStore();
    bool fnGet(int32_t id, TScannerAttribute& attribute) const;
    bool fnSet(const TScannerAttribute& attribute);
    bool fnHas(int32_t id) const { return FValues.count(id) > 0; }

private:
    std::map<int32_t, TScannerAttribute> FValues;
};

// One attached scanner as its back end drives it. Calls block until the
// scanner answered or gave up, and answer in service status codes.
class TScannerDevice : public QObject
{
    Q_OBJECT
public:
    struct TInfo
    {
        QString ModelNumber;
        QString SerialNumber;
        QString GUID;
    };

    virtual ~TScannerDevice() override = default;
    virtual TInfo fnInfo() const = 0;
    virtual int32_t fnSetScanning(bool enabled) = 0;
    // Beep (0..26) or LED (43, 45, 47) by the service's action code.
    virtual int32_t fnAction(int32_t code) = 0;
    virtual int32_t fnGetAttribute(int32_t id, TScannerAttribute& attribute) = 0;
    // permanent: kept over a power cycle; else in use until then.
    virtual int32_t fnSetAttribute(const TScannerAttribute& attribute, bool permanent) = 0;

Q_SIGNALS:
    // A decoded code: its code type (QR 28) and its bytes as read.
    void sigDecoded(int32_t codeType, const QByteArray& data);
    // The scanner has gone (pulled out, or its port failed).
    void sigLost();
};

// A family of scanners: finds them, opens them, reports them coming and
// going. It owns its devices; a device reported detached is freed later by
// the event loop, never while its signal runs.
class TScannerBackend : public QObject
{
    Q_OBJECT
public:
    virtual ~TScannerBackend() override = default;
    // Opens the scanners present now (each reported attached).
    virtual void prStart() = 0;
    // Closes every scanner, without reports.
    virtual void prStop() = 0;

Q_SIGNALS:
    void sigAttached(TScannerDevice* device);
    void sigDetached(TScannerDevice* device);
};

// The service. Ids are given to scanners as they attach, from 1, and are
// not used again while the service lives.
class TCCoreScanner : public QObject
{
    Q_OBJECT
public:
    using TEventHandler = std::function<void(int16_t eventType, const QString& xml)>;

    TCCoreScanner(std::vector<std::unique_ptr<TScannerBackend>> backends, TScannerLogProc logProc = {});
    ~TCCoreScanner() override;

    int32_t Open();
    int32_t Close();
    int32_t GetScanners(int32_t& count, QString& xml);
    int32_t ExecCommand(int32_t opcode, const QString& inXml, QString& outXml);
    int32_t ExecCommandAsync(int32_t opcode, const QString& inXml);

    // Hooked by whoever registered for the events; an event arrives only
    // while the service is open and registered for it.
    void prSetBarcodeHandler(TEventHandler handler) { FOnBarcode = std::move(handler); }
    void prSetPnPHandler(TEventHandler handler) { FOnPnP = std::move(handler); }

private:
    struct TEntry
    {
        int32_t Id = 0;
        TScannerDevice* Device = nullptr;
    };

    void prAttach(TScannerDevice* device);
    void prDetach(TScannerDevice* device);
    void prDecoded(int32_t id, int32_t codeType, const QByteArray& data);
    TScannerDevice* fnDevice(int32_t id) const;
    QString fnScannerXml(const TEntry& entry) const;
    int32_t fnRegister(const QStringList& argInts);
    void prLog(const QString& text) const;

    std::vector<std::unique_ptr<TScannerBackend>> FBackends;
    std::vector<TEntry> FEntries;
    int32_t FNextId = 1;
    bool FOpen = false;
    bool FBarcodeEvents = false;
    bool FPnPEvents = false;
    TEventHandler FOnBarcode;
    TEventHandler FOnPnP;
    TScannerLogProc FLogProc;
};

// Back ends --------------------------------------------------------------------------

// Scanners on serial ports (device paths) speaking the scanners' public
// serial protocol at the speed given.
std::unique_ptr<TScannerBackend> fnCreateSerialScannerBackend(const QStringList& ports, int32_t baud,
                                                             TScannerLogProc logProc);

// Scanners that type like a keyboard: evdev nodes (paths), grabbed so the
// text reaches no window, read with a US layout; ASCII only.
std::unique_ptr<TScannerBackend> fnCreateKeyboardScannerBackend(const QStringList& nodes, TScannerLogProc logProc);
