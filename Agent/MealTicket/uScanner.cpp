/*
 * Drives barcode scanners through a TCCoreScanner service object and hands each scanned text to a
 * per-scanner verification thread. InitCoreScanner fixes the start-up order: close (which discards
 * gScannerList and its scanners), open, register the barcode and plug-and-play handlers, and list
 * the scanners from the service's XML into gScannerList. It then reads and writes each scanner's
 * beep and timeout attributes, enables it, lights its LED and beeps. Every service command goes
 * through fnExec, which logs success or the status text from GetCoreScannerStatusText. Each
 * TScanner owns a thread made by gScanBarcodeWorkerFactory, which ScanBarcodeProcess recreates on
 * the next scan after it ends; the beep-volume routines later rewrite attributes on the scanners
 * not marked abnormal.
 */
#include "uScanner.h"

#include <cstdlib>

#include <QThread>
#include <QXmlStreamReader>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Platform/ScannerFake.h"

// Makes each TScanner's verification thread. When it is unset, scanners have no thread and
// ScanBarcodeProcess refuses their scans.
TScanBarcodeWorkerFactory gScanBarcodeWorkerFactory;
// Owns every listed scanner, keyed by scanner id. Replacing an entry or resetting the list
// destroys those scanners and their threads, which invalidates pointers taken from it, such as
// those from fnNormalScanners.
std::unique_ptr<TScannerList> gScannerList;

namespace {

// Attributes the set-up reads and writes.
constexpr int32_t cAttrBeepAfterDecode = 56;
constexpr int32_t cAttrBeepVolume = 140;
constexpr int32_t cAttrBeepTone = 145;
constexpr int32_t cAttrTimeout = 1118;
// Action codes.
constexpr int32_t cLedReady = 43;
constexpr int32_t cBeepSetUp = 26;
constexpr int32_t cBeepTest = 21;
// Attribute values.
constexpr int32_t cToneNormal = 10;
constexpr int32_t cToneSilent = 3;
constexpr int32_t cToneTest = 0;
constexpr int32_t cTimeoutSet = 180;

QString fnTag(const char* routine)
{
    return QStringLiteral("uScanner.") + QLatin1String(routine);
}

void prLog(uint8_t level, const char* routine, const QString& text)
{
    prWriteLog(level, fnLogText(fnTag(routine), text));
}

// Logs what opening or closing the scanner service answered; true unless it
// failed ("already" counts as done).
bool fnServiceStatusAccepted(const char* routine, int32_t status, int32_t alreadyStatus, const QString& verb,
                             const QString& pastVerb)
{
    // Accepting the status for "already" lets InitCoreScanner's close-then-open sequence run
    // whatever state the service was left in. Any other non-success status logs its text and
    // returns false.
    if (status == csSuccess)
        prLog(llSuccess, routine, QStringLiteral("CoreScanner API has been %1 successfully.").arg(pastVerb));
    else if (status == alreadyStatus)
        prLog(llWarning, routine, QStringLiteral("Corescanner API has already been %1.").arg(pastVerb));
    else {
        prLog(llFailure, routine,
              QStringLiteral("Failed to %1 CoreScanner API. ").arg(verb) + GetCoreScannerStatusText(status));
        return false;
    }
    return true;
}

// The inXML texts, the scanner id first.
QString fnScannerIdXml(int32_t scannerId)
{
    return QStringLiteral("<inArgs><scannerID>%1</scannerID></inArgs>").arg(scannerId);
}

QString fnActionXml(int32_t scannerId, int32_t action)
{
    return QStringLiteral("<inArgs><scannerID>%1</scannerID><cmdArgs><arg-int>%2</arg-int></cmdArgs></inArgs>")
        .arg(scannerId)
        .arg(action);
}

QString fnAttrWriteXml(int32_t scannerId, const TScannerAttr& attr)
{
    // Data type and value are HTML-escaped, so a value containing '<' or '&' cannot break the XML;
    // the id is an integer and needs no escaping.
    return QStringLiteral("<inArgs><scannerID>%1</scannerID><cmdArgs><arg-xml><attrib_list><attribute><id>%2</id>"
                          "<datatype>%3</datatype><value>%4</value></attribute></attrib_list></arg-xml></cmdArgs>"
                          "</inArgs>")
        .arg(scannerId)
        .arg(attr.ID)
        .arg(attr.DataType.toHtmlEscaped(), attr.Value.toHtmlEscaped());
}

// The command envelope: status 0 logs the success text; another status
// logs FAILURE with the failure text, whose last placeholder takes the
// status text.
bool fnExec(TCCoreScanner* coreScanner, const char* routine, int32_t opcode, const QString& inXml, QString* outXml,
            const QString& successText, const QString& failureText, bool async = false)
{
    // A null service fails without any log line, and every routine built on fnExec inherits this.
    if (!coreScanner)
        return false;
    QString reply;
    // Only StoreAttrCoreScanner takes the asynchronous path. It gets no reply text and
    // additionally logs its raw status.
    const int32_t status =
        async ? coreScanner->ExecCommandAsync(opcode, inXml) : coreScanner->ExecCommand(opcode, inXml, reply);
    if (async)
        prLog(llNone, routine, QStringLiteral("StoreAttrCoreScanner = %1").arg(status));
    if (status != csSuccess) {
        // failureText must keep exactly one open placeholder. Callers fill the lower ones first;
        // for example, "scanner#%1 ... %2".arg(5) leaves %2, which takes the status text here.
        prLog(llFailure, routine, failureText.arg(GetCoreScannerStatusText(status)));
        return false;
    }
    // outXml is written only on success, so after a failure the caller's text is unchanged.
    if (outXml)
        *outXml = reply;
    prLog(llSuccess, routine, successText);
    return true;
}

// StrToBoolDef: "True"/"False" in any case, or a number (0 false).
bool fnStrToBoolDef(const QString& text, bool defaultValue)
{
    // Examples: " TRUE " gives true, "0" gives false, "2" gives true, and "yes" gives
    // defaultValue.
    const QString value = text.trimmed();
    if (value.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    return isNumber ? number != 0 : defaultValue;
}

int32_t fnStrToIntDef(const QString& text, int32_t defaultValue)
{
    bool isNumber = false;
    // A text that is not an integer, such as "1.5", gives defaultValue.
    const int32_t number = text.trimmed().toInt(&isNumber);
    return isNumber ? number : defaultValue;
}

// The beeper volume level of a beep volume 0..3 (1 is loudest here, and
// level 0 the loudest on the scanner).
int32_t fnVolumeLevel(int32_t beepVolume)
{
    // beepVolume 1 gives level 2, 2 gives 1, and 3 gives 0. Volume 0 is never sent as a level,
    // because callers switch to the silent tone instead.
    return std::abs(beepVolume - 3);
}

// One "scanner" element of a list or plug-and-play text.
struct TScannerXml
{
    QString Type;
    int32_t ID = 0;
    QString ModelNumber;
    QString SerialNumber;
    QString GUID;
};

// The "scanner" children of the first "scanners" element, in document
// order; false when there is no "scanners" element.
bool fnReadScannersXml(const QString& xml, QList<TScannerXml>& scanners)
{
    // Reading stops at the first "scanners" start element. A text without one, or with an XML
    // error before it, returns false and leaves scanners untouched.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !(reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"scanners")) {
    }
    if (!reader.isStartElement() || reader.name() != u"scanners")
        return false;
    // Children other than "scanner" are skipped whole. Inside a scanner, unknown child elements
    // are read and ignored, and readElementText consumes any nesting below them.
    while (reader.readNextStartElement()) {
        if (reader.name() != u"scanner") {
            reader.skipCurrentElement();
            continue;
        }
        TScannerXml scanner;
        scanner.Type = reader.attributes().value(QStringLiteral("type")).toString().trimmed();
        while (reader.readNextStartElement()) {
            const QString name = reader.name().toString();
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            // A scannerID that is not an integer becomes 0.
            if (name == u"scannerID")
                scanner.ID = fnStrToIntDef(text, 0);
            else if (name == u"modelnumber")
                scanner.ModelNumber = text;
            else if (name == u"serialnumber")
                scanner.SerialNumber = text;
            else if (name == u"GUID")
                scanner.GUID = text;
        }
        scanners.append(scanner);
    }
    return true;
}

void prLogScannerXml(const TScannerXml& values, const char* routine)
{
    prLog(llNone, routine, QStringLiteral("scannerTypes = ") + values.Type);
    prLog(llNone, routine, QStringLiteral("scannerID = ") + QString::number(values.ID));
    prLog(llNone, routine, QStringLiteral("modelnumber = ") + values.ModelNumber);
    prLog(llNone, routine, QStringLiteral("serialnumber = ") + values.SerialNumber);
    prLog(llNone, routine, QStringLiteral("GUID = ") + values.GUID);
}

std::unique_ptr<TScanner> fnNewScanner(TCCoreScanner* coreScanner, const TScannerXml& values)
{
    auto scanner = std::make_unique<TScanner>();
    scanner->SetCoreScanner(coreScanner);
    scanner->SetScannerID(values.ID);
    scanner->SetModelNumber(values.ModelNumber);
    scanner->SetSerialNumber(values.SerialNumber);
    scanner->SetGUID(values.GUID);
    scanner->SetScannerType(values.Type);
    return scanner;
}

// Reads an attribute and checks it came back under its own id.
bool fnReadAttr(TCCoreScanner* coreScanner, int32_t scannerId, int32_t attrId, std::unique_ptr<TScannerAttr>& attr)
{
    // The id check matters because fnWriteAttr reuses the read attribute's ID; a reply describing
    // another attribute would otherwise be written back under that other id.
    return GetAttrCoreScanner(coreScanner, scannerId, attrId, attr) && attr && attr->ID == attrId;
}

// Sets the value in use, then stores it.
bool fnWriteAttr(TCCoreScanner* coreScanner, int32_t scannerId, const TScannerAttr& read, const QString& value)
{
    // Starting from the read attribute keeps its id and data type, so only the value changes.
    // Store runs only after Set succeeded, and both must succeed for true.
    TScannerAttr attr = read;
    attr.Value = value;
    return SetAttrCoreScanner(coreScanner, scannerId, attr) && StoreAttrCoreScanner(coreScanner, scannerId, attr);
}

// The working scanners that have a component: the beep-volume routines' set.
QList<TScanner*> fnNormalScanners()
{
    QList<TScanner*> scanners;
    if (!gScannerList)
        return scanners;
    // Scanners marked abnormal or lacking a service object are left out; the pointers remain owned
    // by gScannerList.
    for (const auto& [id, scanner] : *gScannerList) {
        if (!scanner->Abnormal() && scanner->CoreScanner())
            scanners.append(scanner.get());
    }
    return scanners;
}

}  // namespace

// TScanner ---------------------------------------------------------------------------------

TScanner::TScanner()
{
    // The thread is made before any id is set; SetScannerID later passes the real id on to it.
    CreateProcessThread();
}

TScanner::~TScanner()
{
    prStopProcessThread();
}

void TScanner::SetScannerID(int32_t scannerId)
{
    FScannerID = scannerId;
    // Forwards the id to a running thread, which was created with whatever id the scanner had at
    // construction.
    if (FScanBarcodeProcessThread)
        FScanBarcodeProcessThread->prSetScannerID(scannerId);
}

void TScanner::CreateProcessThread()
{
    // Without a factory the scanner gets no thread, and RestartProcessThread cannot make one
    // either.
    if (!gScanBarcodeWorkerFactory)
        return;
    // Each thread gets a new generation and its end notice carries it, so ProcessThreadTerminated
    // can tell a notice about the current thread from one about an older thread.
    const uint32_t generation = ++FThreadGeneration;
    // Runs on the ending thread: the notice goes to the main thread and is
    // dropped there when the scanner has gone meanwhile.
    auto onEnded = [this, generation] {
        QMetaObject::invokeMethod(
            this, [this, generation] { ProcessThreadTerminated(generation); }, Qt::QueuedConnection);
    };
    // The factory receives FScannerID as it is now, plus the callback to run when the thread ends.
    FScanBarcodeProcessThread = gScanBarcodeWorkerFactory(FScannerID, std::move(onEnded));
}

void TScanner::RestartProcessThread()
{
    // Does nothing while a thread exists, so it only acts after ProcessThreadTerminated or
    // prStopProcessThread has dropped the thread.
    if (FScanBarcodeProcessThread)
        return;
    prLog(llWarning, "TScanner.RestartProcessThread",
          QStringLiteral("스캐너#%1의 스캔 검증 쓰레드를 다시 만듭니다.").arg(FScannerID));
    CreateProcessThread();
}

void TScanner::ProcessThreadTerminated(uint32_t generation)
{
    // A generation that no longer matches means the thread it refers to was already replaced or
    // stopped.
    if (generation != FThreadGeneration || !FScanBarcodeProcessThread)
        return;
    // The thread has ended; freeing it only joins it.
    prStopProcessThread();
    prLog(llError, "TScanner.ProcessThreadTerminated",
          QStringLiteral("스캐너#%1의 스캔 검증 쓰레드가 끝났습니다. 다음 스캔 때 다시 만듭니다.").arg(FScannerID));
}

void TScanner::prStopProcessThread()
{
    // A notice still on its way no longer matches.
    ++FThreadGeneration;
    FScanBarcodeProcessThread.reset();
}

// Service routines ---------------------------------------------------------------------------

bool InitCoreScanner(TCCoreScanner* coreScanner, TScannerEventHandler pnpHandler, TScannerEventHandler barcodeHandler)
{
    if (!coreScanner)
        return false;
    // Each step must succeed, and the first failing one stops the sequence with false. Handlers
    // are registered only on an open service, and scanners are listed only after registration.
    // Because close comes first, a repeated call starts from an empty list.
    if (!CloseCoreScanner(coreScanner) || !OpenCoreScanner(coreScanner)
        || !RegisterCoreScannerEvent(coreScanner, std::move(pnpHandler), std::move(barcodeHandler))
        || !GetCoreScanners(coreScanner))
        return false;
    // gScannerList is non-null here because GetCoreScanners made or cleared it. A scanner that
    // fails set-up stays in the list, marked abnormal.
    for (const auto& [id, scanner] : *gScannerList) {
        if (!SetUpCoreScanner(coreScanner, *scanner))
            scanner->SetAbnormal(true);
    }
    // True when at least one scanner passed set-up.
    return HasNormalScanner();
}

bool SetUpCoreScanner(TCCoreScanner* coreScanner, TScanner& scanner)
{
    const int32_t id = scanner.ScannerID();
    std::unique_ptr<TScannerAttr> beepAfterDecode;
    std::unique_ptr<TScannerAttr> volume;
    std::unique_ptr<TScannerAttr> tone;
    std::unique_ptr<TScannerAttr> timeout;
    // All four attributes must read back under their own ids before anything is written; otherwise
    // the scanner is marked abnormal and nothing is changed.
    if (!fnReadAttr(coreScanner, id, cAttrBeepAfterDecode, beepAfterDecode)
        || !fnReadAttr(coreScanner, id, cAttrBeepVolume, volume) || !fnReadAttr(coreScanner, id, cAttrBeepTone, tone)
        || !fnReadAttr(coreScanner, id, cAttrTimeout, timeout)) {
        scanner.SetAbnormal(true);
        return false;
    }
    // A global volume of 0 means silent: only the tone is set, to cToneSilent, and
    // beep-after-decode and volume stay as they are. Otherwise beep-after-decode is turned on, the
    // volume is set to fnVolumeLevel and the tone to cToneNormal.
    const int32_t beepVolume = gScannerBeepVolume;
    bool written = true;
    if (beepVolume != 0) {
        // Each write happens only when the scanner's value differs, and after the first failed
        // write the rest are skipped. For example, volume 2 wants level 1, so a scanner reporting
        // "1" gets no volume write.
        if (!fnStrToBoolDef(beepAfterDecode->Value, true))
            written = fnWriteAttr(coreScanner, id, *beepAfterDecode, QStringLiteral("True"));
        if (written && fnStrToIntDef(volume->Value, 0) != fnVolumeLevel(beepVolume))
            written = fnWriteAttr(coreScanner, id, *volume, QString::number(fnVolumeLevel(beepVolume)));
        // An unreadable tone defaults to 1, which equals none of the tone constants, so it is
        // always rewritten.
        if (written && fnStrToIntDef(tone->Value, 1) != cToneNormal)
            written = fnWriteAttr(coreScanner, id, *tone, QString::number(cToneNormal));
    } else if (fnStrToIntDef(tone->Value, 1) != cToneSilent) {
        written = fnWriteAttr(coreScanner, id, *tone, QString::number(cToneSilent));
    }
    // Only a timeout that reads as 0, or cannot be read, is replaced with cTimeoutSet; any other
    // value is kept.
    if (written && fnStrToIntDef(timeout->Value, 0) == 0)
        written = fnWriteAttr(coreScanner, id, *timeout, QString::number(cTimeoutSet));
    // BeepCoreScanner returns true without sending a command when the volume is 0, so a silent
    // set-up does not fail here.
    if (!written || !EnableCoreScanner(coreScanner, id) || !LedCoreScanner(coreScanner, id, cLedReady)
        || !BeepCoreScanner(coreScanner, id, cBeepSetUp, beepVolume)) {
        scanner.SetAbnormal(true);
        return false;
    }
    return true;
}

bool CloseCoreScanner(TCCoreScanner* coreScanner)
{
    if (!coreScanner)
        return false;
    // When closing fails, gScannerList is kept as it was.
    if (!fnServiceStatusAccepted("CloseCoreScanner", coreScanner->Close(), csAlreadyClosed, QStringLiteral("close"),
                                 QStringLiteral("closed")))
        return false;
    // Each scanner stops and joins its thread as it goes.
    gScannerList.reset();
    return true;
}

bool OpenCoreScanner(TCCoreScanner* coreScanner)
{
    if (!coreScanner)
        return false;
    return fnServiceStatusAccepted("OpenCoreScanner", coreScanner->Open(), csAlreadyOpened, QStringLiteral("open"),
                                   QStringLiteral("opened"));
}

bool RegisterCoreScannerEvent(TCCoreScanner* coreScanner, TScannerEventHandler pnpHandler,
                              TScannerEventHandler barcodeHandler)
{
    // Registers for the barcode and plug-and-play events in one command.
    const QString inXml =
        QStringLiteral("<inArgs><cmdArgs><arg-int>%1</arg-int><arg-int>%2,%3</arg-int></cmdArgs></inArgs>")
            .arg(2)
            .arg(cBarcodeEventId)
            .arg(cPnPEventId);
    if (!fnExec(coreScanner, "RegisterCoreScannerEvent", coRegisterForEvents, inXml, nullptr,
                QStringLiteral("Scanner event registration was successful."),
                QStringLiteral("Scanner event registration failed. %1")))
        return false;
    // The handlers are installed only after the service accepted the registration.
    coreScanner->prSetBarcodeHandler(std::move(barcodeHandler));
    coreScanner->prSetPnPHandler(std::move(pnpHandler));
    return true;
}

bool GetCoreScanners(TCCoreScanner* coreScanner)
{
    if (!coreScanner)
        return false;
    // The list is emptied or created before asking the service, so after a failure it exists but
    // holds no scanner.
    if (gScannerList)
        gScannerList->clear();
    else
        gScannerList = std::make_unique<TScannerList>();
    int32_t count = 0;
    QString xml;
    const int32_t status = coreScanner->GetScanners(count, xml);
    if (status != csSuccess) {
        prLog(llFailure, "GetCoreScanners",
              QStringLiteral("Failed to retrieve scanner list. ") + GetCoreScannerStatusText(status));
        return false;
    }
    prLog(llNone, "GetCoreScanners", QStringLiteral("Number of Scanners = %1").arg(count));
    // A successful reply with no scanners counts as failure, which stops InitCoreScanner.
    if (count == 0) {
        prLog(llWarning, "GetCoreScanners", QStringLiteral("No Scanner are installed!"));
        return false;
    }
    prLog(llNotice, "GetCoreScanners", xml);
    ParseCoreScannersXml(coreScanner, xml);
    prLog(llSuccess, "GetCoreScanners", QStringLiteral("The scanner list was successfully retrieved."));
    return true;
}

void ParseCoreScannersXml(TCCoreScanner* coreScanner, const QString& xml)
{
    QList<TScannerXml> scanners;
    if (!fnReadScannersXml(xml, scanners))
        return;
    if (!gScannerList)
        gScannerList = std::make_unique<TScannerList>();
    for (const TScannerXml& values : scanners) {
        prLogScannerXml(values, "ParseCoreScannersXml");
        // Only scanners whose type equals cScannerTypeSnapi join the list, keyed by id, and a
        // repeated id replaces the earlier scanner. Any other type is asked to switch host mode
        // and is not listed.
        if (values.Type == QLatin1String(cScannerTypeSnapi))
            (*gScannerList)[values.ID] = fnNewScanner(coreScanner, values);
        else
            ChangeDeviceSNAPIMode(coreScanner, values.ID);
    }
}

std::unique_ptr<TScanner> CreateScannerFromXml(TCCoreScanner* coreScanner, const QString& xml)
{
    QList<TScannerXml> scanners;
    // Only the first scanner in the text is used. Its type is not checked and it is not put in
    // gScannerList, so the caller owns it.
    if (!fnReadScannersXml(xml, scanners) || scanners.isEmpty())
        return nullptr;
    prLogScannerXml(scanners.first(), "CreateScannerFromXml");
    return fnNewScanner(coreScanner, scanners.first());
}

bool EnableCoreScanner(TCCoreScanner* coreScanner, int32_t scannerId)
{
    return fnExec(coreScanner, "EnableCoreScanner", coScanEnable, fnScannerIdXml(scannerId), nullptr,
                  QStringLiteral("The scanner#%1's scanning function has been enabled.").arg(scannerId),
                  QStringLiteral("The scanner#%1's scanning function could not be enabled. %2").arg(scannerId));
}

bool DisableCoreScanner(TCCoreScanner* coreScanner, int32_t scannerId)
{
    return fnExec(coreScanner, "DisableCoreScanner", coScanDisable, fnScannerIdXml(scannerId), nullptr,
                  QStringLiteral("The scanner#%1's scanning function has been disabled.").arg(scannerId),
                  QStringLiteral("The scanner#%1's scanning function could not be disabled. %2").arg(scannerId));
}

bool BeepCoreScanner(TCCoreScanner* coreScanner, int32_t scannerId, int32_t beepCode, int32_t beepVolume)
{
    if (!coreScanner)
        return false;
    // A zero volume skips the command and reports success.
    if (beepVolume == 0)
        return true;
    return fnExec(coreScanner, "BeepCoreScanner", coSetAction, fnActionXml(scannerId, beepCode), nullptr,
                  QStringLiteral("Successfully played beep sound on scanner#%1(%2).").arg(scannerId).arg(beepCode),
                  QStringLiteral("Failed to play beep sound from scanner#%1(%2). %3)").arg(scannerId).arg(beepCode));
}

bool LedCoreScanner(TCCoreScanner* coreScanner, int32_t scannerId, int32_t ledCode)
{
    return fnExec(
        coreScanner, "LedCoreScanner", coSetAction, fnActionXml(scannerId, ledCode), nullptr,
        QStringLiteral("Successfully lightning on the LED on scanner#%1(%2).").arg(scannerId).arg(ledCode),
        QStringLiteral("Failed to lightning on the LED on scanner#%1(%2). %3)").arg(scannerId).arg(ledCode));
}

bool GetAttrCoreScanner(TCCoreScanner* coreScanner, int32_t scannerId, int32_t attrId,
                        std::unique_ptr<TScannerAttr>& attr)
{
    // attr is cleared first, so any failure leaves it null.
    attr.reset();
    const QString inXml = QStringLiteral("<inArgs><scannerID>%1</scannerID><cmdArgs><arg-xml><attrib_list>%2"
                                         "</attrib_list></arg-xml></cmdArgs></inArgs>")
                              .arg(scannerId)
                              .arg(attrId);
    QString outXml;
    if (!fnExec(coreScanner, "GetAttrCoreScanner", coAttrGet, inXml, &outXml,
                QStringLiteral("Successfully get attributes(%1) of scanner#%2.").arg(attrId).arg(scannerId),
                QStringLiteral("Failed to get attributes(%1) of scanner#%2. %3").arg(attrId).arg(scannerId)))
        return false;
    prLog(llNone, "GetAttrCoreScanner", outXml);
    attr = ParseScannerAttrXml(outXml);
    return attr != nullptr;
}

std::unique_ptr<TScannerAttr> ParseScannerAttrXml(const QString& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()
           && !(reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"attrib_list")) {
    }
    // Only the first "attribute" inside the first "attrib_list" is read; a text without that
    // structure gives null.
    if (!reader.isStartElement() || reader.name() != u"attrib_list" || !reader.readNextStartElement()
        || reader.name() != u"attribute")
        return nullptr;
    auto attr = std::make_unique<TScannerAttr>();
    bool hasId = false;
    while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        if (name == u"id") {
            hasId = true;
            attr->ID = fnStrToIntDef(text, 0);
        } else if (name == u"datatype") {
            attr->DataType = text;
        } else if (name == u"permission") {
            attr->Permission = text;
        } else if (name == u"value") {
            attr->Value = text;
        }
    }
    // A reply without an id element gives null. A non-numeric id reads as 0, which fnReadAttr then
    // rejects unless 0 was requested.
    if (!hasId)
        return nullptr;
    const char* routine = "ParseScannerAttrXml";
    prLog(llNone, routine, QStringLiteral("id = %1").arg(attr->ID));
    prLog(llNone, routine, QStringLiteral("datatype = ") + attr->DataType);
    prLog(llNone, routine, QStringLiteral("permission = ") + attr->Permission);
    prLog(llNone, routine, QStringLiteral("value = ") + attr->Value);
    return attr;
}

bool SetAttrCoreScanner(TCCoreScanner* coreScanner, int32_t scannerId, const TScannerAttr& attr)
{
    return fnExec(coreScanner, "SetAttrCoreScanner", coAttrSet, fnAttrWriteXml(scannerId, attr), nullptr,
                  QStringLiteral("Successfully set attributes(%1) of scanner#%2.").arg(attr.ID).arg(scannerId),
                  QStringLiteral("Failed to set attributes(%1) of scanner#%2. %3").arg(attr.ID).arg(scannerId));
}

bool StoreAttrCoreScanner(TCCoreScanner* coreScanner, int32_t scannerId, const TScannerAttr& attr)
{
    // The final true selects the asynchronous call, so the store does not wait for a reply text.
    return fnExec(coreScanner, "StoreAttrCoreScanner", coAttrStore, fnAttrWriteXml(scannerId, attr), nullptr,
                  QStringLiteral("Successfully stored attributes(%1) of scanner#%2.").arg(attr.ID).arg(scannerId),
                  QStringLiteral("Failed to stored attributes(%1) of scanner#%2. %3").arg(attr.ID).arg(scannerId),
                  true);
}

bool ChangeDeviceSNAPIMode(TCCoreScanner* coreScanner, int32_t scannerId)
{
    // The last value fills both arg-bool elements, since QString::arg replaces every occurrence of
    // %3.
    const QString inXml = QStringLiteral("<inArgs><scannerID>%1</scannerID><cmdArgs><arg-string>%2</arg-string>"
                                         "<arg-bool>%3</arg-bool><arg-bool>%3</arg-bool></cmdArgs></inArgs>")
                              .arg(scannerId)
                              .arg(QStringLiteral("XUA-45001-9"), QStringLiteral("TRUE"));
    return fnExec(coreScanner, "ChangeDeviceSNAPIMode", coSwitchHostMode, inXml, nullptr,
                  QStringLiteral("Successfully switched scanner#%1 host mode.").arg(scannerId),
                  QStringLiteral("Failed to switched scanner#%1 host mode. %2").arg(scannerId));
}

bool HasNormalScanner()
{
    // False when there is no list, or when every scanner in it is marked abnormal.
    if (!gScannerList)
        return false;
    for (const auto& [id, scanner] : *gScannerList) {
        if (!scanner->Abnormal())
            return true;
    }
    return false;
}

QString GetCoreScannerStatusText(int32_t status)
{
    struct TStatusText
    {
        int32_t Code;
        const char* Text;
    };
    static constexpr TStatusText cStatusTexts[] = {
        {0, "Generic success."},
        {10, "Device is locked by another application."},
        {100, "Invalid application handle. Reserved parameter. Value is zero."},
        {101, "Required Comm Lib is unavailable to support the requested Type."},
        {102, "Null buffer pointer."},
        {103, "Invalid buffer pointer."},
        {104, "Incorrect buffer size."},
        {105, "Requested Type IDs are duplicated."},
        {106, "Incorrect value for number of Types."},
        {107, "Invalid argument"},
        {108, "Invalid scanner ID."},
        {109, "Incorrect value for number of Event IDs."},
        {110, "Event IDs are duplicated."},
        {111, "Invalid value for Event ID."},
        {112, "Required device is unavailable."},
        {113, "Opcode is invalid."},
        {114, "Invalid value for Type."},
        {115, "Opcode does not support asynchronous method."},
        {116, "Device does not support the Opcode."},
        {117, "Operation failed in device."},
        {118, "Request failed in CoreScanner."},
        {119, "Operation not supported for auxiliary scanners."},
        {120, "Device busy. Applications should retry command."},
        {200, "CoreScanner is already opened."},
        {201, "CoreScanner is already closed."},
        {202, "CoreScanner is closed."},
        {300, "Malformed inXML."},
        {301, "XML Reader could not be instantiated."},
        {302, "Input for XML Reader could not be set."},
        {303, "XML Reader property could not be set."},
        {304, "XML Writer could not be instantiated."},
        {305, "Output for XML Writer could not be set."},
        {306, "XML Writer property could not be set."},
        {307, "Cannot read element from XML input."},
        {308, "Arguments in inXML are not valid."},
        {309, "Write to XML output string failed."},
        {310, "InXML exceed length."},
        {311, "Buffer length for type exceeded."},
        {400, "Null pointer."},
        {401, "Cannot add a duplicate client."},
        {500, "Invalid firmware file."},
        {501, "Firmware Update failed in scanner."},
        {502, "Failed to read DAT file."},
        {503, "Firmware Update is in progress (cannot proceed another firmware update or another command)."},
        {504, "Firmware update is already aborted."},
        {505, "Firmware Update aborted."},
        {506, "Scanner is disconnected while updating firmware."},
        {600, "The software component is already resident in the scanner."}};
    // Unknown codes give the bracketed number alone. For example, 108 reads "(108) Invalid scanner
    // ID." while 999 reads "(999)".
    const QString code = QStringLiteral("(%1)").arg(status);
    for (const auto& known : cStatusTexts) {
        if (known.Code == status)
            return code + u' ' + QLatin1String(known.Text);
    }
    return code;
}

bool ScanBarcodeProcess(THandle target, int32_t scannerId, const QString& barcode)
{
    const char* routine = "ScanBarcodeProcess";
    // The start is logged before any check, so refused scans still appear in the log.
    prLog(llNotice, routine, QStringLiteral("바코드 스캔 데이터 검증을 시작합니다."));
    if (!gScannerList)
        return false;
    const auto found = gScannerList->find(scannerId);
    if (found == gScannerList->end())
        return false;
    TScanner& scanner = *found->second;
    // A thread that ended is recreated here, on the next scan. Without a factory it stays missing
    // and the scan is refused.
    if (!scanner.ScanBarcodeProcessThread())
        scanner.RestartProcessThread();
    if (!scanner.ScanBarcodeProcessThread())
        return false;
    // Each request carries the value of gRpsntPatstoNo read now and the raw scanned text, handed
    // to fnPostRequest together with the target handle.
    auto data = std::make_unique<TBarcodeScanData>();
    data->PatStoNo = gRpsntPatstoNo.fnGet();
    data->Barcode = barcode;
    if (!scanner.ScanBarcodeProcessThread()->fnPostRequest(target, std::move(data))) {
        prLog(llError, routine, QStringLiteral("스캔 검증 쓰레드에 전달하지 못했습니다."));
        return false;
    }
    return true;
}

void TestScannerBeepVolume(int32_t beepVolume, int32_t waitMs)
{
    // Only volumes 1 to 3 are tested; 0 and out-of-range values do nothing.
    if (beepVolume < 1 || beepVolume > 3)
        return;
    for (TScanner* scanner : fnNormalScanners()) {
        TCCoreScanner* coreScanner = scanner->CoreScanner();
        const int32_t id = scanner->ScannerID();
        // Scanning is disabled during the test. A scanner that cannot be disabled is skipped and
        // left as it was.
        if (!DisableCoreScanner(coreScanner, id))
            continue;
        std::unique_ptr<TScannerAttr> volume;
        std::unique_ptr<TScannerAttr> tone;
        if (!fnReadAttr(coreScanner, id, cAttrBeepVolume, volume) || !fnReadAttr(coreScanner, id, cAttrBeepTone, tone)) {
            // Nothing was changed yet, so scanning is re-enabled before moving on.
            EnableCoreScanner(coreScanner, id);
            continue;
        }
        bool written = true;
        if (fnStrToIntDef(volume->Value, 0) != fnVolumeLevel(beepVolume))
            written = fnWriteAttr(coreScanner, id, *volume, QString::number(fnVolumeLevel(beepVolume)));
        // The tone switches to cToneTest only when it differs, and only after any volume write
        // succeeded.
        if (written && fnStrToIntDef(tone->Value, 1) != cToneTest)
            written = fnWriteAttr(coreScanner, id, *tone, QString::number(cToneTest));
        if (written) {
            BeepCoreScanner(coreScanner, id, cBeepTest, beepVolume);
            // msleep blocks the calling thread for waitMs per scanner, so the whole call lasts at
            // least waitMs times the number of scanners whose writes succeeded.
            QThread::msleep(static_cast<unsigned long>(waitMs));
        }
        // The scanner's own values go back, whatever the test did.
        for (const TScannerAttr* kept : {volume.get(), tone.get()}) {
            // The restore uses the attributes as first read, so values the test never changed are
            // also set and stored again.
            SetAttrCoreScanner(coreScanner, id, *kept);
            StoreAttrCoreScanner(coreScanner, id, *kept);
        }
        // Scanning is re-enabled whether or not the test and the restore succeeded.
        EnableCoreScanner(coreScanner, id);
    }
}

void ApplyScannerBeepVolume(int32_t beepVolume)
{
    // Unlike the test, volume 0 is accepted here and selects the silent tone.
    if (beepVolume < 0 || beepVolume > 3)
        return;
    for (TScanner* scanner : fnNormalScanners()) {
        TCCoreScanner* coreScanner = scanner->CoreScanner();
        const int32_t id = scanner->ScannerID();
        if (!DisableCoreScanner(coreScanner, id))
            continue;
        std::unique_ptr<TScannerAttr> volume;
        std::unique_ptr<TScannerAttr> tone;
        if (fnReadAttr(coreScanner, id, cAttrBeepVolume, volume) && fnReadAttr(coreScanner, id, cAttrBeepTone, tone)) {
            // Volume 0 leaves the volume attribute alone and only changes the tone. Otherwise the
            // volume is written when it differs, and the tone follows only if that write
            // succeeded; for example, volume 3 wants level 0 and cToneNormal.
            const int32_t wantedTone = beepVolume != 0 ? cToneNormal : cToneSilent;
            const bool volumeWritten = beepVolume == 0 || fnStrToIntDef(volume->Value, 0) == fnVolumeLevel(beepVolume)
                                       || fnWriteAttr(coreScanner, id, *volume, QString::number(fnVolumeLevel(beepVolume)));
            if (volumeWritten && fnStrToIntDef(tone->Value, 1) != wantedTone) {
                TScannerAttr attr = *tone;
                attr.Value = QString::number(wantedTone);
                // The tone is stored only after setting it in use succeeded. Beep-after-decode and
                // timeout, which SetUpCoreScanner also handles, are not touched here.
                if (SetAttrCoreScanner(coreScanner, id, attr))
                    StoreAttrCoreScanner(coreScanner, id, attr);
            }
        }
        // Scanning is re-enabled even when the attributes could not be read.
        EnableCoreScanner(coreScanner, id);
    }
}

std::unique_ptr<TCCoreScanner> fnCreateCoreScanner()
{
    // One log callback is shared by the backends and the service object.
    const TScannerLogProc logProc = [](const QString& text) {
        prWriteLog(llNotice, fnLogText(QStringLiteral("uScanner.TCCoreScanner"), text));
    };
    const QString backend = gScannerBackend.fnGet();
    std::vector<std::unique_ptr<TScannerBackend>> backends;
    // "fake" gives one fake scanner already plugged in, "serial" only the serial backend, and
    // "keyboard" only the keyboard one. Any other value gives both, serial first.
    if (backend == u"fake") {
        auto fake = std::make_unique<TScannerFakeBackend>();
        fake->fnPlug({QStringLiteral("FAKE"), QStringLiteral("FAKE0001"), QStringLiteral("fake-scanner-1")});
        backends.push_back(std::move(fake));
    } else {
        // The conditions reduce to "not keyboard" here and "not serial" below, which is how any
        // other value enables both backends.
        if (backend == u"serial" || backend != u"keyboard")
            backends.push_back(
                fnCreateSerialScannerBackend(gScannerSerialPorts.fnGet(), gScannerSerialBaud, logProc));
        if (backend == u"keyboard" || backend != u"serial")
            backends.push_back(fnCreateKeyboardScannerBackend(gScannerKeyboardDevices.fnGet(), logProc));
    }
    return std::make_unique<TCCoreScanner>(std::move(backends), logProc);
}
