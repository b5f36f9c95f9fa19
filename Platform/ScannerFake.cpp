/*
 * A scripted scanner and back end that drive the service without hardware. Every device call
 * except fnGetAttribute appends its record line. Each call then looks up a status scripted under a
 * key built from the command; an unscripted key answers csSuccess, and the scanning flag or
 * attribute store changes only on success. The back end owns its fakes and reports them attached
 * on start, or when plugged while started.
 */
#include "ScannerFake.h"

#include <algorithm>

namespace {

QString fnAttributeRecord(const char* verb, const TScannerAttribute& attribute)
{
    return QStringLiteral("%1 %2=%3").arg(QLatin1String(verb)).arg(attribute.Id).arg(attribute.Value);
}

}  // namespace

TScannerFakeDevice::TScannerFakeDevice(TInfo info)
    : FInfo(std::move(info))
{
}

int32_t TScannerFakeDevice::fnSetScanning(bool enabled)
{
    const QString command = enabled ? QStringLiteral("enable") : QStringLiteral("disable");
    FRecords.append(command);
    const int32_t status = fnStatus(command);
    if (status == csSuccess)
        FScanning = enabled;
    return status;
}

int32_t TScannerFakeDevice::fnAction(int32_t code)
{
    // Codes 43, 45 and 47 record as "led" and all others as "beep". The status key has no code, so
    // one scripted "beep" covers every beep.
    const QString command = fnLedMask(code) != 0 ? QStringLiteral("led") : QStringLiteral("beep");
    FRecords.append(QStringLiteral("%1 %2").arg(command).arg(code));
    return fnStatus(command);
}

int32_t TScannerFakeDevice::fnGetAttribute(int32_t id, TScannerAttribute& attribute)
{
    // Reads are not recorded. An id missing from the store answers csDeviceFailed.
    const int32_t status = fnStatus(QStringLiteral("get %1").arg(id));
    if (status != csSuccess)
        return status;
    return FAttributes.fnGet(id, attribute) ? csSuccess : csDeviceFailed;
}

int32_t TScannerFakeDevice::fnSetAttribute(const TScannerAttribute& attribute, bool permanent)
{
    const char* verb = permanent ? "store" : "set";
    FRecords.append(fnAttributeRecord(verb, attribute));
    // The key leaves out the value, so a scripted "set 145" fails every value for 145; the record,
    // already appended, keeps the attempted value.
    const int32_t status = fnStatus(QStringLiteral("%1 %2").arg(QLatin1String(verb)).arg(attribute.Id));
    if (status != csSuccess)
        return status;
    return FAttributes.fnSet(attribute) ? csSuccess : csDeviceFailed;
}

void TScannerFakeDevice::prSetValue(int32_t id, const QString& value)
{
    // Goes past records and scripted statuses; data type and permission stay empty.
    FAttributes.fnSet({id, {}, {}, value});
}

QString TScannerFakeDevice::fnValue(int32_t id) const
{
    TScannerAttribute attribute;
    return FAttributes.fnGet(id, attribute) ? attribute.Value : QString();
}

int32_t TScannerFakeDevice::fnStatus(const QString& command) const
{
    const auto found = FStatuses.find(command);
    return found == FStatuses.end() ? csSuccess : found->second;
}

void TScannerFakeBackend::prStart()
{
    FStarted = true;
    // Every owned device is reported again on each start, also after prStop.
    for (const auto& device : FDevices)
        Q_EMIT sigAttached(device.get());
}

TScannerFakeDevice* TScannerFakeBackend::fnPlug(TScannerDevice::TInfo info)
{
    FDevices.push_back(std::make_unique<TScannerFakeDevice>(std::move(info)));
    TScannerFakeDevice* device = FDevices.back().get();
    if (FStarted)
        Q_EMIT sigAttached(device);
    return device;
}

void TScannerFakeBackend::prPull(TScannerFakeDevice* device)
{
    const auto found = std::find_if(FDevices.begin(), FDevices.end(),
                                    [device](const auto& owned) { return owned.get() == device; });
    if (found == FDevices.end())
        return;
    // A device pulled while stopped is freed without a report.
    if (FStarted)
        Q_EMIT sigDetached(device);
    found->release()->deleteLater();
    FDevices.erase(found);
}
