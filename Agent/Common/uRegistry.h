#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>

// The program's values in the installation's registry file, and the device
// identity kept there: the device id and the MAC text, which also keys the
// credential ciphers. The registry file holds the login token, so it is
// readable by its owner only.

// The program's key; fixed, whatever the program file is called.
inline const QString cRegistryKey = QStringLiteral("Software\\QXAgent");

// The registry file that the agent and the patcher open: "registry.ini" in
// the QXAgent folder of the user's configuration folder, unless set.
QString fnRegistryFileName();
void prSetRegistryFileName(const QString& fileName);

QString fnReadRegValue(const QString& name, const QString& defaultValue);
QString fnReadRegValueAt(const QString& keyPath, const QString& name, const QString& defaultValue);
// Failures are logged.
void prWriteRegValue(const QString& name, const QString& value);
void prDeleteRegValue(const QString& name);

// A new device id: "QXV" and the first 9 digits of the last group of a new
// GUID, upper-case (12 characters).
QString fnCreateDeviceGUID();
// The stored device id ("PCAgentGUID"); a new one is created and stored when
// none is stored, so an installation keeps its id.
QString fnGetDeviceGUID();

// One network adapter as the MAC rule sees it.
struct TNetworkAdapter
{
    QString FDescription;
    QString FFirstIpAddress;  // "0.0.0.0" when it has none
    QByteArray FHardwareAddress;
};
using TAdapterSource = std::function<QList<TNetworkAdapter>()>;

// The machine's adapters that have a hardware address, loopback left out.
QList<TNetworkAdapter> fnSystemNetworkAdapters();

// The MAC text: the stored "MacAddr" when there is one (the adapters are then
// not asked); else the last adapter with a description, an IP address other
// than "0.0.0.0" and six address bytes, as "xx:xx:xx:xx:xx:xx"; else a random
// MAC text. A found text is stored, so it stays the same for the installation.
QString fnGetMacAddress(const TAdapterSource& adapters = fnSystemNetworkAdapters);

// 12 upper-case hexadecimal digits of six random bytes 0 to 254 from the
// system's cryptographic random source.
QString fnRandomMacAddress();
