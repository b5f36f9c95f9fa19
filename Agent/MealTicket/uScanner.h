#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include <QObject>
#include <QString>

#include "Agent/Common/uTypeDef.h"
#include "Platform/Messages.h"
#include "Platform/Scanner.h"

// What a scanner needs of its validation thread. The object is the running
// thread: freeing it stops the thread and waits for its end, so nothing the
// thread uses is freed under it.
class TScanBarcodeWorker
{
public:
    virtual ~TScanBarcodeWorker() = default;
    virtual void prSetScannerID(int32_t scannerId) = 0;
    // Hands one decoded text over (WM_THREADREQUEST, WParam the target);
    // false when the thread did not take it.
    virtual bool fnPostRequest(THandle target, std::unique_ptr<TBarcodeScanData> data) = 0;
};

// Starts a scanner's validation thread. `onEnded` may be called from any
// thread when the thread's loop ends by itself.
using TScanBarcodeWorkerFactory =
    std::function<std::unique_ptr<TScanBarcodeWorker>(int32_t scannerId, std::function<void()> onEnded)>;

// Set once, on the main thread, before the scanners are started; without it
// a scanner has no validation thread and its scans are refused.
extern TScanBarcodeWorkerFactory gScanBarcodeWorkerFactory;

// One attached scanner with its validation thread. Main thread only.
class TScanner final : public QObject
{
    Q_OBJECT
public:
    TScanner();
    ~TScanner() override;

    TCCoreScanner* CoreScanner() const { return FCoreScanner; }
    void SetCoreScanner(TCCoreScanner* coreScanner) { FCoreScanner = coreScanner; }
    int32_t ScannerID() const { return FScannerID; }
    void SetScannerID(int32_t scannerId);
    QString ModelNumber() const { return FModelNumber; }
    void SetModelNumber(const QString& value) { FModelNumber = value; }
    QString SerialNumber() const { return FSerialNumber; }
    void SetSerialNumber(const QString& value) { FSerialNumber = value; }
    QString GUID() const { return FGUID; }
    void SetGUID(const QString& value) { FGUID = value; }
    QString ScannerType() const { return FScannerType; }
    void SetScannerType(const QString& value) { FScannerType = value; }
    bool Abnormal() const { return FAbnormal; }
    void SetAbnormal(bool value) { FAbnormal = value; }
    TScanBarcodeWorker* ScanBarcodeProcessThread() const { return FScanBarcodeProcessThread.get(); }

    void RestartProcessThread();
    void CreateProcessThread();
    // The validation thread of that generation ended by itself.
    void ProcessThreadTerminated(uint32_t generation);

private:
    void prStopProcessThread();

    TCCoreScanner* FCoreScanner = nullptr;
    int32_t FScannerID = 0;
    QString FModelNumber;
    QString FSerialNumber;
    QString FGUID;
    QString FScannerType;
    bool FAbnormal = false;
    std::unique_ptr<TScanBarcodeWorker> FScanBarcodeProcessThread;
    // Counts the threads made, so an end notice of an earlier one is known.
    uint32_t FThreadGeneration = 0;
};

// Scanner id to scanner; owns them. None until the scanners are first listed.
using TScannerList = std::map<int32_t, std::unique_ptr<TScanner>>;
extern std::unique_ptr<TScannerList> gScannerList;

using TScannerEventHandler = TCCoreScanner::TEventHandler;

bool InitCoreScanner(TCCoreScanner* coreScanner, TScannerEventHandler pnpHandler, TScannerEventHandler barcodeHandler);
bool CloseCoreScanner(TCCoreScanner* coreScanner);
bool OpenCoreScanner(TCCoreScanner* coreScanner);
bool RegisterCoreScannerEvent(TCCoreScanner* coreScanner, TScannerEventHandler pnpHandler,
                              TScannerEventHandler barcodeHandler);
bool GetCoreScanners(TCCoreScanner* coreScanner);
void ParseCoreScannersXml(TCCoreScanner* coreScanner, const QString& xml);
std::unique_ptr<TScanner> CreateScannerFromXml(TCCoreScanner* coreScanner, const QString& xml);
// The set-up of one listed or attached scanner (attributes, scanning on, LED
// and beep); false marks it abnormal.
bool SetUpCoreScanner(TCCoreScanner* coreScanner, TScanner& scanner);
bool EnableCoreScanner(TCCoreScanner* coreScanner, int32_t scannerId);
bool DisableCoreScanner(TCCoreScanner* coreScanner, int32_t scannerId);
bool BeepCoreScanner(TCCoreScanner* coreScanner, int32_t scannerId, int32_t beepCode, int32_t beepVolume);
bool LedCoreScanner(TCCoreScanner* coreScanner, int32_t scannerId, int32_t ledCode);
bool GetAttrCoreScanner(TCCoreScanner* coreScanner, int32_t scannerId, int32_t attrId,
                        std::unique_ptr<TScannerAttr>& attr);
std::unique_ptr<TScannerAttr> ParseScannerAttrXml(const QString& xml);
bool SetAttrCoreScanner(TCCoreScanner* coreScanner, int32_t scannerId, const TScannerAttr& attr);
bool StoreAttrCoreScanner(TCCoreScanner* coreScanner, int32_t scannerId, const TScannerAttr& attr);
bool ChangeDeviceSNAPIMode(TCCoreScanner* coreScanner, int32_t scannerId);
bool HasNormalScanner();
QString GetCoreScannerStatusText(int32_t status);
bool ScanBarcodeProcess(THandle target, int32_t scannerId, const QString& barcode);

// Waits between the test beep and putting the scanner's values back.
constexpr int32_t cTestBeepWaitMs = 1500;
void TestScannerBeepVolume(int32_t beepVolume, int32_t waitMs = cTestBeepWaitMs);
void ApplyScannerBeepVolume(int32_t beepVolume);

// The service with the back end of the settings (Scanner / Backend).
std::unique_ptr<TCCoreScanner> fnCreateCoreScanner();
