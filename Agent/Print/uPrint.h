#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "Platform/Guarded.h"
#include "Platform/Ports.h"

// The four port writers of the receipt printers and the order of port names
// in the port pickers. Each writer sends one page, returns false with the
// Korean text for the user on failure and logs the failure itself (ERROR).

// The serial speeds the settings offer, by their index.
extern const QStringList cBaudRates;
// The index of a speed text, -1 when it is not offered.
int32_t fnBaudIndex(const QString& ABaudRate);
// A speed text as a number; anything but a positive number counts as 9600.
int32_t fnBaudValue(const QString& ABaudRate);

// Where port names lead: the device folder ("/dev"; tests use one of their
// own) and the names that settings.json points elsewhere.
extern TGuarded<QString> gPortDeviceDir;
TPortMap fnPortMap();

// Parallel port; with AAddLineEnds, CR LF follows every line.
bool LPT_Print(const TPortPage& APage, const QString& APortName, bool AAddLineEnds, QString& AError);
// Serial port at the speed of the index (9600 outside the table).
bool COM_Print(const TPortPage& APage, const QString& APortName, int32_t ABaudIndex, QString& AError);
// A print queue by name, as a raw job.
bool USB_Print(const TPortPage& APage, const QString& APrinterName, QString& AError);
// A network printer; the host goes through fnDecimalIPAddress.
bool NET_Print(const TPortPage& APage, const QString& AHost, int32_t APort, QString& AError);

// A dotted address as the settings screens check it: split at "." (empty
// parts dropped), exactly four parts, each a decimal number 0 to 255. True
// with the four values.
bool fnReadIPAddress(const QString& AText, std::array<int32_t, 4>& AParts);
// The address rebuilt from the decimal values of its parts when it reads as
// above ("192.168.010.001" becomes "192.168.10.1"), any other text as it is:
// a connect would take a part with a leading zero for an octal number.
QString fnDecimalIPAddress(const QString& AText);

// Port pickers: "COM" ports before "LPT" ports before any other name; then
// by prefix, then by trailing number (COM2 before COM10).
struct TPortName
{
    QString Port;  // upper case, without the trailing digits
    int32_t Num = -1;  // the trailing digits, -1 when there are none
};
TPortName SplitPortName(const QString& AName);
int32_t GetPortKindIndex(const QString& APort);
int32_t ComparePortNames(const QStringList& AList, int32_t AIndex1, int32_t AIndex2);
