#include "Agent/Common/uRegistry.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUuid>

#include "Agent/Common/uLog.h"
#include "Platform/Guarded.h"
#include "Platform/Registry.h"

namespace {

TGuarded<QString> gRegistryFileName;

constexpr int cMacBytes = 6;

QString fnMacText(const QByteArray& bytes)
{
    QStringList parts;
    for (int i = 0; i < cMacBytes; ++i)
        parts.append(QStringLiteral("%1").arg(static_cast<quint8>(bytes[i]), 2, 16, QLatin1Char('0')));
    return parts.join(QLatin1Char(':'));
}

void prLogRegistryFailure(const QString& routine, const QString& name, const QString& error)
{
    prWriteLog(llError, fnLogText(QStringLiteral("uRegistry.") + routine, QStringLiteral("%1: %2").arg(name, error)));
}

}  // namespace

QString fnRegistryFileName()
{
    const QString fileName = gRegistryFileName.fnGet();
    if (!fileName.isEmpty())
        return fileName;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/QXAgent/registry.ini");
}

void prSetRegistryFileName(const QString& fileName)
{
    gRegistryFileName.prSet(fileName);
}

QString fnReadRegValue(const QString& name, const QString& defaultValue)
{
    return fnReadRegValueAt(cRegistryKey, name, defaultValue);
}

QString fnReadRegValueAt(const QString& keyPath, const QString& name, const QString& defaultValue)
{
    return fnRegistryRead(fnRegistryFileName(), keyPath, name, defaultValue);
}

void prWriteRegValue(const QString& name, const QString& value)
{
    QString error;
    if (!fnRegistryWrite(fnRegistryFileName(), cRegistryKey, name, value, &error))
        prLogRegistryFailure(QStringLiteral("prWriteRegValue"), name, error);
}

void prDeleteRegValue(const QString& name)
{
    QString error;
    if (!fnRegistryDelete(fnRegistryFileName(), cRegistryKey, name, &error))
        prLogRegistryFailure(QStringLiteral("prDeleteRegValue"), name, error);
}

QString fnCreateDeviceGUID()
{
    // "{8-4-4-4-12}": the last group starts at index 25.
    return QStringLiteral("QXV") + QUuid::createUuid().toString(QUuid::WithBraces).mid(25, 9).toUpper();
}

QString fnGetDeviceGUID()
{
    QString deviceId = fnReadRegValue(QStringLiteral("PCAgentGUID"), QString());
    if (deviceId.isEmpty()) {
        deviceId = fnCreateDeviceGUID();
        prWriteRegValue(QStringLiteral("PCAgentGUID"), deviceId);
    }
    return deviceId;
}

QList<TNetworkAdapter> fnSystemNetworkAdapters()
{
    QList<TNetworkAdapter> adapters;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& entry : interfaces) {
        if (entry.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        TNetworkAdapter adapter;
        adapter.FDescription = entry.humanReadableName();
        adapter.FHardwareAddress = QByteArray::fromHex(entry.hardwareAddress().remove(QLatin1Char(':')).toLatin1());
        adapter.FFirstIpAddress = QStringLiteral("0.0.0.0");
        const QList<QNetworkAddressEntry> addresses = entry.addressEntries();
        for (const QNetworkAddressEntry& address : addresses) {
            if (address.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                adapter.FFirstIpAddress = address.ip().toString();
                break;
            }
        }
        adapters.append(adapter);
    }
    return adapters;
}

QString fnGetMacAddress(const TAdapterSource& adapters)
{
    QString macText = fnReadRegValue(QStringLiteral("MacAddr"), QString());
    if (!macText.isEmpty())
        return macText;
    const QList<TNetworkAdapter> found = adapters();
    for (const TNetworkAdapter& adapter : found) {
        if (adapter.FDescription.isEmpty() || adapter.FFirstIpAddress == QLatin1String("0.0.0.0") ||
            adapter.FHardwareAddress.size() < cMacBytes)
            continue;
        macText = fnMacText(adapter.FHardwareAddress);
    }
    if (macText.isEmpty()) {
        macText = fnRandomMacAddress();
        // The text keys the credential ciphers, so it stays out of the log.
        prWriteLog(llNone, QStringLiteral("Random McAddress generated."));
    }
    prWriteRegValue(QStringLiteral("MacAddr"), macText);
    return macText;
}

QString fnRandomMacAddress()
{
    QString text;
    for (int i = 0; i < cMacBytes; ++i)
        text += QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(255), 2, 16, QLatin1Char('0')).toUpper();
    return text;
}
