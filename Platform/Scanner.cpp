/*
 * Carries a scanner service over the scanners that back ends report: TCCoreScanner numbers each
 * attached device, answers commands sent as XML, and turns decodes and attach or detach into XML
 * events for the registered callbacks. A caller opens the service first; while it is closed every
 * device is ignored and every command answers csClosed. Command XML is read by fnReadInXml into a
 * TInXml and then routed by opcode to the device looked up by its scanner id.
 * TScannerAttributeStore keeps per-attribute values seeded from the defaults and lets only known
 * ids be read or changed.
 */
#include "Scanner.h"

#include <algorithm>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The attributes the agent reads, as a scanner leaves the factory: beep
// after a good decode on, loudest volume, the first tone, no time-out.
struct TAttributeDefault
{
    int32_t Id;
    const char* DataType;
    const char* Value;
};
// Each default gives an attribute id with the texts of its data type and value; the store adds the
// shared permission to each.
constexpr TAttributeDefault cAttributeDefaults[] = {
    {56, "F", "True"}, {140, "B", "0"}, {145, "B", "1"}, {1118, "W", "0"}};
constexpr const char* cReadWritePermission = "7";

// The parts of a command's inXML the service reads.
struct TInXml
{
    int32_t ScannerId = 0;
    QStringList ArgInts;
    QString AttribList;  // text of "attrib_list" without child elements
    QList<TScannerAttribute> Attributes;
};

bool fnReadInXml(const QString& xml, TInXml& in)
{
    QXmlStreamReader reader(xml);
    // Elements read whole by readElementText are never pushed, because that call also consumes
    // their end element, so every end element met here pops exactly what a start pushed.
    QStringList path;  // names of the open elements
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            path.removeLast();
            continue;
        }
        // Text directly inside attrib_list forms the list of ids to get; "<attrib_list> 140
        // </attrib_list>" gives "140", while whitespace between child attribute elements trims
        // away to nothing.
        if (reader.isCharacters() && !path.isEmpty() && path.last() == u"attrib_list") {
            in.AttribList += reader.text().trimmed();
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const QString name = reader.name().toString();
        // id, datatype and value only count as an attribute's fields when their parent is an
        // attribute element; elsewhere they fall through and are pushed like any other element.
        const bool inAttribute = !path.isEmpty() && path.last() == u"attribute";
        if (name == u"attribute") {
            in.Attributes.append(TScannerAttribute{});
        } else if (inAttribute && name == u"id") {
            in.Attributes.last().Id = reader.readElementText().trimmed().toInt();
            continue;
        } else if (inAttribute && name == u"datatype") {
            in.Attributes.last().DataType = reader.readElementText().trimmed();
            continue;
        } else if (inAttribute && name == u"value") {
            in.Attributes.last().Value = reader.readElementText().trimmed();
            continue;
        } else if (name == u"scannerID") {
            in.ScannerId = reader.readElementText().trimmed().toInt();
            continue;
        } else if (name == u"arg-int") {
            in.ArgInts.append(reader.readElementText().trimmed());
            continue;
        }
        path.append(name);
    }
    // A document that ends early or nests wrongly counts as malformed, whatever fields were
    // already filled.
    return !reader.hasError();
}

// Builds a get response for one attribute, always with the coAttrGet opcode; writeEndDocument
// closes every element still open, and no XML declaration is written.
QString fnAttributeXml(int32_t scannerId, const TScannerAttribute& attribute)
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartElement(QStringLiteral("outArgs"));
    writer.writeTextElement(QStringLiteral("scannerID"), QString::number(scannerId));
    writer.writeStartElement(QStringLiteral("arg-xml"));
    writer.writeStartElement(QStringLiteral("response"));
    writer.writeTextElement(QStringLiteral("opcode"), QString::number(coAttrGet));
    writer.writeStartElement(QStringLiteral("attrib_list"));
    writer.writeStartElement(QStringLiteral("attribute"));
    writer.writeTextElement(QStringLiteral("id"), QString::number(attribute.Id));
    writer.writeTextElement(QStringLiteral("datatype"), attribute.DataType);
    writer.writeTextElement(QStringLiteral("permission"), attribute.Permission);
    writer.writeTextElement(QStringLiteral("value"), attribute.Value);
    writer.writeEndDocument();
    return xml;
}

// "0x41 0xEA ..." of the bytes: the text survives any code page on its way.
QString fnDataLabel(const QByteArray& data)
{
    QStringList bytes;
    bytes.reserve(data.size());
    // The cast keeps bytes above 0x7F positive; byte 10 gives "a", is padded to "0a", uppercased
    // to "0A" and prefixed to "0x0A".
    for (const char byte : data)
        bytes.append(QStringLiteral("0x")
                     + QString::number(static_cast<uint8_t>(byte), 16).rightJustified(2, u'0').toUpper());
    return bytes.join(u' ');
}

int32_t fnGetAttribute(TScannerDevice& device, const TInXml& in, QString& outXml)
{
    bool isNumber = false;
    // Only a single id is taken: "56,140" fails toInt and the command is malformed, with no device
    // call.
    const int32_t id = in.AttribList.toInt(&isNumber);
    if (!isNumber)
        return csMalformedInXml;
    TScannerAttribute attribute;
    const int32_t status = device.fnGetAttribute(id, attribute);
    // outXml is only written on success, so a failed get leaves it as ExecCommand cleared it.
    if (status == csSuccess)
        outXml = fnAttributeXml(in.ScannerId, attribute);
    return status;
}

}  // namespace

// Linear search of the action table; an unknown action code gives the empty mask 0.
uint8_t fnLedMask(int32_t actionCode)
{
    for (const auto& led : cLedActions) {
        if (led.Code == actionCode)
            return led.Mask;
    }
    return 0;
}

// Attribute store ------------------------------------------------------------------------

TScannerAttributeStore::TScannerAttributeStore()
{
    for (const auto& value : cAttributeDefaults)
        FValues[value.Id] = {value.Id, QString::fromLatin1(value.DataType), QString::fromLatin1(cReadWritePermission),
                             QString::fromLatin1(value.Value)};
}

// Hands back a copy; an id without a default is unknown and leaves attribute untouched.
bool TScannerAttributeStore::fnGet(int32_t id, TScannerAttribute& attribute) const
{
    const auto found = FValues.find(id);
    if (found == FValues.end())
        return false;
    attribute = found->second;
    return true;
}

// Only the value changes; the data type and permission set at construction stay, and an unknown id
// is refused rather than added.
bool TScannerAttributeStore::fnSet(const TScannerAttribute& attribute)
{
    const auto found = FValues.find(attribute.Id);
    if (found == FValues.end())
        return false;
    found->second.Value = attribute.Value;
    return true;
}

// Service ---------------------------------------------------------------------------------

TCCoreScanner::TCCoreScanner(std::vector<std::unique_ptr<TScannerBackend>> backends, TScannerLogProc logProc)
    : FBackends(std::move(backends))
    , FLogProc(std::move(logProc))
{
    // Devices arrive only through these signals, so a back end's attach and detach reach the
    // service for its whole life.
    for (const auto& backend : FBackends) {
        connect(backend.get(), &TScannerBackend::sigAttached, this, &TCCoreScanner::prAttach);
        connect(backend.get(), &TScannerBackend::sigDetached, this, &TCCoreScanner::prDetach);
    }
}

TCCoreScanner::~TCCoreScanner()
{
    // Stops the back ends if still open; when already closed the call only returns
    // csAlreadyClosed.
    Close();
}

int32_t TCCoreScanner::Open()
{
    if (FOpen)
        return csAlreadyOpened;
    // Set before the back ends start so that a device they report while starting is accepted by
    // prAttach instead of dropped.
    FOpen = true;
    for (const auto& backend : FBackends)
        backend->prStart();
    return csSuccess;
}

int32_t TCCoreScanner::Close()
{
    if (!FOpen)
        return csAlreadyClosed;
    FOpen = false;
    // Event registrations last only one open session; a caller registers again after reopening.
    FBarcodeEvents = false;
    FPnPEvents = false;
    for (const auto& entry : FEntries)
        disconnect(entry.Device, nullptr, this, nullptr);
    // Entries go before the back ends stop, so a detach reported while stopping finds no entry and
    // sends no event.
    FEntries.clear();
    for (const auto& backend : FBackends)
        backend->prStop();
    return csSuccess;
}

int32_t TCCoreScanner::GetScanners(int32_t& count, QString& xml)
{
    count = 0;
    xml.clear();
    if (!FOpen)
        return csClosed;
    // The count equals the entries listed, each with the id the service gave it rather than
    // anything the device reports.
    count = static_cast<int32_t>(FEntries.size());
    QString scanners;
    for (const auto& entry : FEntries)
        scanners += fnScannerXml(entry);
    xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><outArgs><arg-xml><scanners>%1</scanners>"
                         "</arg-xml></outArgs>")
              .arg(scanners);
    return csSuccess;
}

int32_t TCCoreScanner::ExecCommand(int32_t opcode, const QString& inXml, QString& outXml)
{
    outXml.clear();
    if (!FOpen)
        return csClosed;
    TInXml in;
    if (!fnReadInXml(inXml, in))
        return csMalformedInXml;
    // Registration needs no scanner, so it is served before the id lookup that every other opcode
    // needs.
    if (opcode == coRegisterForEvents)
        return fnRegister(in.ArgInts);
    // Unknown opcodes are refused before the id is checked, so a bad opcode with a bad id reports
    // csInvalidOpcode.
    if (opcode != coScanDisable && opcode != coScanEnable && opcode != coAttrSet && opcode != coAttrGet
        && opcode != coAttrStore && opcode != coSetAction && opcode != coSwitchHostMode)
        return csInvalidOpcode;
    TScannerDevice* device = fnDevice(in.ScannerId);
    if (!device)
        return csInvalidScannerId;
    switch (opcode) {
    case coScanDisable:
    case coScanEnable:
        return device->fnSetScanning(opcode == coScanEnable);
    case coAttrGet:
        return fnGetAttribute(*device, in, outXml);
    case coAttrSet:
    case coAttrStore:
        // Exactly one attribute with a positive id; a missing or non-numeric id reads as 0 and is
        // refused here.
        if (in.Attributes.size() != 1 || in.Attributes.first().Id <= 0)
            return csMalformedInXml;
        return device->fnSetAttribute(in.Attributes.first(), opcode == coAttrStore);
    case coSetAction:
        if (in.ArgInts.isEmpty())
            return csMalformedInXml;
        // The first arg-int is the action code; text that is not a number becomes 0.
        return device->fnAction(in.ArgInts.first().toInt());
    default:
        // Every scanner a back end drives already is in the one host mode.
        return csOpcodeNotSupported;
    }
}

int32_t TCCoreScanner::ExecCommandAsync(int32_t opcode, const QString& inXml)
{
    // The back ends answer within their own time-outs, so the command runs
    // at once and its status is the one reported.
    QString outXml;
    return ExecCommand(opcode, inXml, outXml);
}

int32_t TCCoreScanner::fnRegister(const QStringList& argInts)
{
    if (argInts.size() < 2)
        return csMalformedInXml;
    // The second arg-int holds a comma list of event ids; ids other than the barcode and PnP ones,
    // and parts that are not numbers, are skipped, and registration only turns events on.
    for (const QString& id : argInts.at(1).split(u',', Qt::SkipEmptyParts)) {
        const int32_t eventId = id.trimmed().toInt();
        if (eventId == cBarcodeEventId)
            FBarcodeEvents = true;
        else if (eventId == cPnPEventId)
            FPnPEvents = true;
    }
    return csSuccess;
}

void TCCoreScanner::prAttach(TScannerDevice* device)
{
    if (!FOpen)
        return;
    // FNextId only grows here and Close does not reset it, so a scanner attached again gets a new
    // id.
    const TEntry entry{FNextId++, device};
    FEntries.push_back(entry);
    const int32_t id = entry.Id;
    // The lambda holds the id, not the device, so prDecoded looks the device up again and drops
    // decodes that arrive after it left the list.
    connect(device, &TScannerDevice::sigDecoded, this,
            [this, id](int32_t codeType, const QByteArray& data) { prDecoded(id, codeType, data); });
    prLog(QStringLiteral("scanner#%1 attached: %2 %3").arg(id).arg(device->fnInfo().ModelNumber,
                                                                    device->fnInfo().SerialNumber));
    if (FPnPEvents && FOnPnP)
        FOnPnP(cPnPAttached, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><outArgs><arg-xml><scanners>%1"
                                            "</scanners><status>1</status></arg-xml></outArgs>")
                                 .arg(fnScannerXml(entry)));
}

void TCCoreScanner::prDetach(TScannerDevice* device)
{
    // A device unknown to the list, such as one detached after Close cleared the entries, is
    // ignored.
    const auto found = std::find_if(FEntries.begin(), FEntries.end(),
                                    [device](const TEntry& entry) { return entry.Device == device; });
    if (found == FEntries.end())
        return;
    const TEntry entry = *found;
    // The event text is built while the entry is still listed and connected, from the copied
    // entry, before it is removed.
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><outArgs><arg-xml><scanners>%1"
                                       "</scanners><status>1</status></arg-xml></outArgs>")
                            .arg(fnScannerXml(entry));
    disconnect(device, nullptr, this, nullptr);
    FEntries.erase(found);
    prLog(QStringLiteral("scanner#%1 detached").arg(entry.Id));
    if (FPnPEvents && FOnPnP)
        FOnPnP(cPnPDetached, xml);
}

void TCCoreScanner::prDecoded(int32_t id, int32_t codeType, const QByteArray& data)
{
    // Decodes are dropped unless barcode events were registered and a callback is set.
    if (!FBarcodeEvents || !FOnBarcode)
        return;
    TScannerDevice* device = fnDevice(id);
    if (!device)
        return;
    const TScannerDevice::TInfo info = device->fnInfo();
    QString xml;
    QXmlStreamWriter writer(&xml);
    // Unlike the scanner fragments, the barcode event is a whole document with its own XML
    // declaration.
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("outArgs"));
    writer.writeTextElement(QStringLiteral("scannerID"), QString::number(id));
    writer.writeStartElement(QStringLiteral("arg-xml"));
    writer.writeStartElement(QStringLiteral("scandata"));
    writer.writeTextElement(QStringLiteral("modelnumber"), info.ModelNumber);
    writer.writeTextElement(QStringLiteral("serialnumber"), info.SerialNumber);
    writer.writeTextElement(QStringLiteral("GUID"), info.GUID);
    writer.writeTextElement(QStringLiteral("datatype"), QString::number(codeType));
    writer.writeTextElement(QStringLiteral("datalabel"), fnDataLabel(data));
    writer.writeEndDocument();
    FOnBarcode(cBarcodeEventType, xml);
}

TScannerDevice* TCCoreScanner::fnDevice(int32_t id) const
{
    // Linear search by the service's own id; nullptr when no entry has it.
    const auto found =
        std::find_if(FEntries.begin(), FEntries.end(), [id](const TEntry& entry) { return entry.Id == id; });
    return found == FEntries.end() ? nullptr : found->Device;
}

QString TCCoreScanner::fnScannerXml(const TEntry& entry) const
{
    const TScannerDevice::TInfo info = entry.Device->fnInfo();
    QString xml;
    QXmlStreamWriter writer(&xml);
    // A fragment without a declaration, meant to be placed inside the scanners element of a larger
    // document.
    writer.writeStartElement(QStringLiteral("scanner"));
    writer.writeAttribute(QStringLiteral("type"), QString::fromLatin1(cScannerTypeSnapi));
    writer.writeTextElement(QStringLiteral("scannerID"), QString::number(entry.Id));
    writer.writeTextElement(QStringLiteral("modelnumber"), info.ModelNumber);
    writer.writeTextElement(QStringLiteral("serialnumber"), info.SerialNumber);
    writer.writeTextElement(QStringLiteral("GUID"), info.GUID);
    writer.writeEndElement();
    return xml;
}

void TCCoreScanner::prLog(const QString& text) const
{
    // Without a log procedure the text is dropped.
    if (FLogProc)
        FLogProc(text);
}
