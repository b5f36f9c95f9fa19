#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QTimer>

#include "Agent/Common/uTypeDef.h"
#include "Platform/Messages.h"

class TCCoreScanner;

// The main window's side of the barcode scanners: the scanner service's
// barcode and plug-and-play events, the queue of validation results and the
// scanner's state as a text, LED and beep actions and result popups. No
// widgets: what the window shows goes through TScannerStateView.

// What a barcode event comes to.
enum TBarcodeEventKind : int32_t {
    bekIgnored,    // not a good decode
    bekError,      // not a QR code, or its data do not decode: an error result
    bekHeartbeat,  // the scanner's heartbeat label
    bekQR          // a QR text to validate
};

struct TBarcodeEventDecode
{
    TBarcodeEventKind FKind = bekIgnored;
    int32_t FScannerID = 0;
    QString FText;
};

// Decodes the service's barcode event (its type and XML): "scannerID",
// "datatype" and the first "datalabel", whose blank-separated "0x.." byte
// values are UTF-8, a leading byte-order mark removed. Problems are logged
// as they are found.
TBarcodeEventDecode fnDecodeBarcodeEvent(int16_t eventType, const QString& xml);

// The meal-ticket status page, while one exists.
class TMealTicketStatusPort
{
public:
    virtual ~TMealTicketStatusPort() = default;
    virtual void SetScannerStateText(const QString& text) = 0;
    virtual void SetScannerHeartbeatText(const QString& text) = 0;
    virtual void RefreshForm() = 0;
};

// What the main window shows of the scanners.
class TScannerStateView
{
public:
    virtual ~TScannerStateView() = default;
    // The status page; none until the meal-ticket tab has one.
    virtual TMealTicketStatusPort* fnStatusPage() = 0;
    // The scanner banner of a shop-meal store with the text: shown when it
    // is hidden; a waiting text only until the user has seen one.
    virtual void prShowScannerBanner(const QString& text, bool waiting) = 0;
    // Every popup of the main window closes.
    virtual void prClosePopUps() = 0;
    // The popup that tells the result, when it has one, modally.
    virtual void prShowScanResultPopUp(const TScanResult& result) = 0;
    // The scanner list changed: the settings button and the meal-ticket tab follow.
    virtual void prScannersChanged() = 0;
};

// The scanner texts of the states.
inline const QString cScannerUnableText = QStringLiteral("바코드 스캐너가 설치되지 않았거나 정상적으로 인식되지 않았습니다.");
inline const QString cScannerWaitText = QStringLiteral("바코드 스캐너 스캔 대기 중입니다.");
// The beep codes and LED actions of the results.
inline constexpr int32_t cBeepSuccess = 0;
inline constexpr int32_t cBeepFailure = 17;
inline constexpr int32_t cLedWait = 43;
inline constexpr int32_t cLedScanned = 45;
inline constexpr int32_t cLedFailure = 47;
// How long a result shows before the scanner waits again.
inline constexpr int32_t cScannerResetMs = 1400;

class TMainWindowScanners final : public QObject
{
    Q_OBJECT

public:
    using TCoreScannerFactory = std::function<std::unique_ptr<TCCoreScanner>()>;

    // Results are posted to the target (the main window).
    TMainWindowScanners(TScannerStateView& view, THandle target, TCoreScannerFactory factory,
                        int32_t resetMs = cScannerResetMs);
    // Stops the waits and releases the scanners.
    ~TMainWindowScanners() override;

    void StartBarcodeScanner();
    void CoreScannerBarcodeEvent(int16_t eventType, const QString& scanData);
    void CoreScannerPnPEvent(int16_t eventType, const QString& deviceData);
    void ChangeScannerState(TScannerState state, int32_t scannerId, const TMealTicket* mealTicket,
                            const QString& message, TScanDataType scanDataType);
    // WM_BARCODESCANRESULT: the result is queued, oldest first.
    void WMBarcodeScanResult(TScanResult result);
    // WM_RESETSCANNERSTATE
    void WMResetScannerState(int32_t scannerId) { ChangeScannerState(ssWait, scannerId, nullptr, QString(), sdNone); }

    TCCoreScanner* fnCoreScanner() const { return FCoreScanner.get(); }
    size_t fnQueuedResults() const { return FScanResultList.size(); }
    // Reset waits not yet run.
    int32_t fnPendingResets() const;

    QTimer tmScanResult;

private:
    void tmScanResultTimer();
    void prPostErrorResult(int32_t scannerId);
    void prStateText(const QString& text, bool waiting);
    void prStartResetWait(int32_t scannerId);

    TScannerStateView& FView;
    const THandle FTarget;
    const TCoreScannerFactory FFactory;
    const int32_t FResetMs;
    std::unique_ptr<TCCoreScanner> FCoreScanner;
    std::deque<TScanResult> FScanResultList;
};
