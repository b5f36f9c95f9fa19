/*
 * Turns the scanner service's barcode and plug-and-play callbacks into scanner states for the main
 * window. fnDecodeBarcodeEvent reads the event XML and its byte label into a kind.
 * TMainWindowScanners then posts an error result, shows a heartbeat, or disables the scanner and
 * hands the QR text to ScanBarcodeProcess. Validation results come back through
 * WMBarcodeScanResult into a queue, which a one-millisecond single-shot timer drains oldest first.
 * Each final state beeps, sets the LED, shows a popup and starts a reset wait that later
 * re-enables that scanner, while gScannerList holds the attached scanners for the whole program.
 */
#include "uMainWindowScanners.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/MealTicket/uScanner.h"
#include "Platform/Scanner.h"

namespace {

const QString cTag = QStringLiteral("uQXAgentMain");
const QString cNotQRText = QStringLiteral("스캔한 바코드가 QR 코드가 아닙니다.");
const QString cDecodeErrorText = QStringLiteral("스캔한 바코드 데이터 디코딩 중 오류가 발생했습니다.");
constexpr int32_t cDataTypeHeartbeat = 1;
constexpr int32_t cDataTypeQR = 28;
// Object name given to every reset-wait timer, so fnPendingResets can find them among the object's
// children.
const char* const cResetWait = "qxResetWait";

void prLog(TLogLevel level, const char* routine, const QString& text)
{
    prWriteLog(level, fnLogText(cTag + QLatin1Char('.') + QLatin1String(routine), text));
}

struct TEventXml
{
    int32_t FScannerID = 0;
    int32_t FDataType = 0;
    QString FDataLabel;
};

// Every start element is checked: a later scannerID or datatype overwrites an earlier one, while
// only the first datalabel is kept. A missing or non-numeric number stays 0, and an XML error ends
// the loop with what was read so far.
TEventXml fnReadEventXml(const QString& xml)
{
    TEventXml event;
    bool labelRead = false;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"scannerID")
            event.FScannerID = reader.readElementText().trimmed().toInt();
        else if (reader.name() == u"datatype")
            event.FDataType = reader.readElementText().trimmed().toInt();
        else if (reader.name() == u"datalabel" && !labelRead) {
            event.FDataLabel = reader.readElementText();
            labelRead = true;
        }
    }
    return event;
}

// The label's "0x.." tokens as bytes; false when one is no byte value.
bool fnLabelBytes(const QString& label, QByteArray& bytes)
{
    // A label that is empty or all blanks gives no tokens, so the result is true with no bytes.
    // "0x4D 0x4F" gives two bytes; "0x" alone or "0x123" fails the length test, and "0xZZ" fails
    // the parse.
    const QStringList tokens = label.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        if (!token.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || token.size() < 3 || token.size() > 4)
            return false;
        bool ok = false;
        const uint value = token.mid(2).toUInt(&ok, 16);
        if (!ok || value > 0xFF)
            return false;
        bytes.append(static_cast<char>(value));
    }
    return true;
}

} // namespace

TBarcodeEventDecode fnDecodeBarcodeEvent(int16_t eventType, const QString& xml)
{
    TBarcodeEventDecode decode;
    // Only the service's barcode event type is decoded; any other keeps bekIgnored, which the
    // caller drops silently.
    if (eventType != cBarcodeEventType)
        return decode;
    const TEventXml event = fnReadEventXml(xml);
    decode.FScannerID = event.FScannerID;
    // From here every early return is an error result, which the caller posts as ssError for the
    // scanner id read above.
    decode.FKind = bekError;
    const char* routine = "CoreScannerBarcodeEvent";
    if (event.FDataType != cDataTypeHeartbeat && event.FDataType != cDataTypeQR) {
        prLog(llFailure, routine, cNotQRText);
        return decode;
    }
    QByteArray bytes;
    if (!fnLabelBytes(event.FDataLabel, bytes)) {
        prLog(llError, routine, cDecodeErrorText);
        return decode;
    }
    // A UTF-8 byte-order mark is dropped, while UTF-16 marks in either byte order are refused,
    // because the data must be UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        prLog(llError, routine, QStringLiteral("스캔한 바코드 데이터가 UTF-8이 아닙니다(unicode)."));
        return decode;
    } else if (bytes.startsWith("\xFE\xFF")) {
        prLog(llError, routine, QStringLiteral("스캔한 바코드 데이터가 UTF-8이 아닙니다(big-endian unicode)."));
        return decode;
    }
    // The whole label is decoded at once; any invalid sequence sets hasError, and the scan is
    // rejected.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError()) {
        prLog(llError, routine, QStringLiteral("UTF-8 converting error!"));
        return decode;
    }
    // A heartbeat label must contain MOTEVTHB. It is logged and reported without text and is never
    // validated.
    if (event.FDataType == cDataTypeHeartbeat) {
        if (!text.contains(QLatin1String("MOTEVTHB"))) {
            prLog(llFailure, routine, cNotQRText);
            return decode;
        }
        prLog(llNone, routine, QStringLiteral("Scanner#%1 - %2").arg(event.FScannerID).arg(text));
        decode.FKind = bekHeartbeat;
        return decode;
    }
    // A blank QR text stays an error result, not an ignored event.
    if (text.trimmed().isEmpty())
        return decode;
    decode.FKind = bekQR;
    decode.FText = text;
    return decode;
}

TMainWindowScanners::TMainWindowScanners(TScannerStateView& view, THandle target, TCoreScannerFactory factory,
                                         int32_t resetMs)
    : FView(view)
    , FTarget(target)
    , FFactory(std::move(factory))
    , FResetMs(resetMs)
{
    // As a one-millisecond single shot, the queued results are handled from the event loop after
    // the posting message returns, one per timeout.
    tmScanResult.setSingleShot(true);
    tmScanResult.setInterval(1);
    connect(&tmScanResult, &QTimer::timeout, this, &TMainWindowScanners::tmScanResultTimer);
}

TMainWindowScanners::~TMainWindowScanners()
{
    // The waits are the object's timers: none runs after this.
    const QList<QTimer*> waits = findChildren<QTimer*>();
    for (QTimer* wait : waits)
        wait->stop();
    // The core scanner is closed here, before the member's destruction frees it.
    if (FCoreScanner)
        CloseCoreScanner(FCoreScanner.get());
}

void TMainWindowScanners::StartBarcodeScanner()
{
    // The factory runs only while no core scanner exists, so later calls initialise the same
    // object again. gScannerList is created both here and in the plug-and-play handler, so either
    // can run first.
    if (!FCoreScanner && FFactory)
        FCoreScanner = FFactory();
    if (!gScannerList)
        gScannerList = std::make_unique<TScannerList>();
    const bool started = InitCoreScanner(
        FCoreScanner.get(),
        [this](int16_t eventType, const QString& xml) { CoreScannerPnPEvent(eventType, xml); },
        [this](int16_t eventType, const QString& xml) { CoreScannerBarcodeEvent(eventType, xml); });
    // Id 0 only sets the state text: ssWait enables and lights a scanner only when a scanner id is
    // given.
    ChangeScannerState(started ? ssWait : ssUnable, 0, nullptr, QString(), sdNone);
}

void TMainWindowScanners::CoreScannerBarcodeEvent(int16_t eventType, const QString& scanData)
{
    const TBarcodeEventDecode decode = fnDecodeBarcodeEvent(eventType, scanData);
    switch (decode.FKind) {
    case bekIgnored: return;
    // The error goes out as a posted message rather than being handled here, so it queues in order
    // with validated results.
    case bekError: prPostErrorResult(decode.FScannerID); return;
    case bekHeartbeat:
        // The heartbeat shows only while a status page exists, as the scanner id and the current
        // time.
        if (TMealTicketStatusPort* page = FView.fnStatusPage())
            page->SetScannerHeartbeatText(
                QStringLiteral("Scanner#%1 : ").arg(decode.FScannerID)
                + fnGetCurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return;
    case bekQR: break;
    }
    // The scanner is lit as scanned and disabled while its text is validated, so it reads nothing
    // more. If ScanBarcodeProcess returns false, it goes back to waiting at once; otherwise it
    // stays disabled until a later ssWait for its id, such as the reset wait after a result.
    TCCoreScanner* core = FCoreScanner.get();
    LedCoreScanner(core, decode.FScannerID, cLedScanned);
    DisableCoreScanner(core, decode.FScannerID);
    if (!ScanBarcodeProcess(FTarget, decode.FScannerID, decode.FText))
        ChangeScannerState(ssWait, decode.FScannerID, nullptr, QString(), sdNone);
}

void TMainWindowScanners::CoreScannerPnPEvent(int16_t eventType, const QString& deviceData)
{
    TCCoreScanner* core = FCoreScanner.get();
    std::unique_ptr<TScanner> scanner = CreateScannerFromXml(core, deviceData);
    if (!gScannerList)
        gScannerList = std::make_unique<TScannerList>();
    // A device the XML does not describe changes nothing, though the list now exists.
    if (!scanner)
        return;
    const int32_t id = scanner->ScannerID();
    if (eventType == cPnPAttached) {
        // A scanner in another host mode comes back in SNAPI mode.
        if (scanner->ScannerType() != QLatin1String(cScannerTypeSnapi)) {
            // Returning here leaves the scanner out of the list until its later attach event.
            ChangeDeviceSNAPIMode(core, id);
            return;
        }
        // try_emplace keeps an entry already under this id, so a repeated attach drops the new
        // object and the listed one is set up below. Detaching an id that is not listed erases
        // nothing.
        gScannerList->try_emplace(id, std::move(scanner));
    } else if (eventType == cPnPDetached) {
        gScannerList->erase(id);
    }
    // With no scanner left, the state is ssUnable whatever the event. Otherwise it follows
    // HasNormalScanner, so a scanner marked abnormal after a failed setup does not count. Events
    // of other types still re-evaluate the state.
    if (gScannerList->empty()) {
        ChangeScannerState(ssUnable, 0, nullptr, QString(), sdNone);
        FView.prScannersChanged();
        return;
    }
    if (eventType == cPnPAttached) {
        TScanner& listed = *gScannerList->at(id);
        if (!SetUpCoreScanner(core, listed))
            listed.SetAbnormal(true);
    }
    ChangeScannerState(HasNormalScanner() ? ssWait : ssUnable, 0, nullptr, QString(), sdNone);
    FView.prScannersChanged();
}

void TMainWindowScanners::prPostErrorResult(int32_t scannerId)
{
    TScanResult result;
    result.ScannerID = scannerId;
    result.ScannerState = ssError;
    // Error results take the same message route as validated ones, so they get the failure beep,
    // LED, popup and reset wait in queue order.
    fnPostMessage(FTarget, WM_BARCODESCANRESULT, 0, 0, fnMakePayload(std::move(result)));
}

void TMainWindowScanners::WMBarcodeScanResult(TScanResult result)
{
    prWriteLog(llComplete, QStringLiteral("uMealTicketStatus.WMBarcodeScanResult | 스캐너#%1의 스캔 데이터 검증 메시지가 수신되었습니다.")
                               .arg(result.ScannerID));
    // The data type is read before the result is moved into the queue.
    const int32_t kind = result.ScanDataType;
    FScanResultList.push_back(std::move(result));
    // Popups close and the timer restarts on each arrival; restarting a running single shot only
    // delays it by its one millisecond.
    FView.prClosePopUps();
    tmScanResult.start();
    if (kind == sdMealTicket || kind == sdESG)
        if (TMealTicketStatusPort* page = FView.fnStatusPage())
            page->RefreshForm();
}

void TMainWindowScanners::tmScanResultTimer()
{
    if (FScanResultList.empty())
        return;
    // The result is moved out before pop_front, because the queue entry owns the meal ticket.
    const TScanResult result = std::move(FScanResultList.front());
    FScanResultList.pop_front();
    // Every queued result is handled, oldest first; each closes the popup of
    // the one before, as an arriving one does.
    FView.prClosePopUps();
    // The timer is started again before ChangeScannerState, whose popup is modal: the next
    // result's timeout fires inside that popup's event loop and closes it.
    if (!FScanResultList.empty())
        tmScanResult.start();
    ChangeScannerState(result.ScannerState, result.ScannerID, result.MealTicket.get(), result.ScanMsg,
                       TScanDataType(result.ScanDataType));
}

// The status page takes the text when it exists. Without one, only a shop-meal store shows the
// banner, and other stores show nothing.
void TMainWindowScanners::prStateText(const QString& text, bool waiting)
{
    if (TMealTicketStatusPort* page = FView.fnStatusPage())
        page->SetScannerStateText(text);
    else if (gShopMealSpclStoYN)
        FView.prShowScannerBanner(text, waiting);
}

void TMainWindowScanners::prStartResetWait(int32_t scannerId)
{
    // Each result gets its own child timer, so results from several scanners keep separate waits.
    // The timer deletes itself after running, and the destructor stops any still pending.
    auto* wait = new QTimer(this);
    wait->setObjectName(QLatin1String(cResetWait));
    wait->setSingleShot(true);
    connect(wait, &QTimer::timeout, this, [this, wait, scannerId] {
        wait->deleteLater();
        WMResetScannerState(scannerId);
    });
    wait->start(FResetMs);
}

// A wait that has fired is inactive while it awaits deleteLater, so it no longer counts.
int32_t TMainWindowScanners::fnPendingResets() const
{
    int32_t pending = 0;
    const QList<QTimer*> waits = findChildren<QTimer*>(QLatin1String(cResetWait));
    for (const QTimer* wait : waits)
        pending += wait->isActive() ? 1 : 0;
    return pending;
}

void TMainWindowScanners::ChangeScannerState(TScannerState state, int32_t scannerId, const TMealTicket* mealTicket,
                                             const QString& message, TScanDataType scanDataType)
{
    TCCoreScanner* core = FCoreScanner.get();
    const int32_t volume = gScannerBeepVolume;
    // Only ssSuccess, ssFailure and ssError go on to the beep, reset wait and popup. ssUnable and
    // ssWait only set the text (ssWait also re-enables a given scanner), and ssProgress does
    // nothing.
    switch (state) {
    case ssUnable: prStateText(cScannerUnableText, false); return;
    case ssWait:
        prStateText(cScannerWaitText, true);
        if (scannerId > 0) {
            EnableCoreScanner(core, scannerId);
            LedCoreScanner(core, scannerId, cLedWait);
        }
        return;
    case ssProgress: return;
    case ssSuccess:
        BeepCoreScanner(core, scannerId, cBeepSuccess, volume);
        LedCoreScanner(core, scannerId, cLedWait);
        break;
    case ssFailure:
    case ssError:
        BeepCoreScanner(core, scannerId, cBeepFailure, volume);
        LedCoreScanner(core, scannerId, cLedFailure);
        break;
    }
    prStartResetWait(scannerId);
    TScanResult shown;
    shown.ScannerID = scannerId;
    shown.ScannerState = state;
    shown.ScanMsg = message;
    shown.ScanDataType = scanDataType;
    // The meal ticket is copied into the shown result; without one, the popup gets none.
    if (mealTicket)
        shown.MealTicket = std::make_unique<TMealTicket>(*mealTicket);
    FView.prShowScanResultPopUp(shown);
}
