/*
 * Writes one prepared page to a receipt printer over a parallel or serial device, a print queue or
 * a TCP connection, and orders port names for the port pickers. The device writers first resolve
 * the port name through a port map built from gPortDeviceDir and gPortDevices, then write to the
 * resolved path. The queue and network writers call their platform routines directly. Every
 * failure goes through fnFail, which logs under the writer's tag and hands the user text back. The
 * address helpers rebuild a dotted host from its decimal parts, and the port-name helpers split
 * and compare names for sorting.
 */
#include "Agent/Print/uPrint.h"

#include <algorithm>
#include <limits>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"

// COM_Print takes a position in this list as ABaudIndex. fnBaudIndex gives -1 for any text not
// listed here, such as "4800".
const QStringList cBaudRates = {QStringLiteral("9600"),   QStringLiteral("14400"),  QStringLiteral("19200"),
                                QStringLiteral("38400"),  QStringLiteral("56000"),  QStringLiteral("57600"),
                                QStringLiteral("115200"), QStringLiteral("128000"), QStringLiteral("256000")};

// Read through fnPortMap at every print, so a folder set by settings or tests applies to the next
// job.
TGuarded<QString> gPortDeviceDir{QStringLiteral("/dev")};

namespace {

constexpr int32_t cDefaultBaud = 9600;

const QString cCrLf = QStringLiteral("\r\n");

// Logs the failure under the writer's tag (the text on one line) and hands
// the text to the caller.
bool fnFail(const char* ATag, const QString& AText, QString& AError)
{
    // The caller's text keeps its line breaks, while the logged copy has them turned into spaces
    // so the entry stays on one line.
    AError = AText;
    QString line = AText;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    prWriteLog(llError, fnLogText(QString::fromLatin1(ATag), line));
    return false;
}

// A mapped device port: resolves the name, then writes.
template <class TWrite>
bool fnDevicePrint(const char* ATag, const QString& AFailureText, const QString& APortName, QString& AError,
                   TWrite write)
{
    QString devicePath;
    // When the name does not resolve, the write is skipped and the resolver's detail becomes part
    // of the error.
    TPortResult result = fnPortMap().fnResolve(APortName, devicePath);
    if (result.fnOk())
        result = write(devicePath);
    if (result.fnOk())
        return true;
    // The error is the user text, CR LF, then the platform detail.
    return fnFail(ATag, AFailureText + cCrLf + result.FDetail, AError);
}

}  // namespace

int32_t fnBaudIndex(const QString& ABaudRate)
{
    // Only an exact text match counts: " 9600" or "9600.0" gives -1.
    return static_cast<int32_t>(cBaudRates.indexOf(ABaudRate));
}

int32_t fnBaudValue(const QString& ABaudRate)
{
    bool ok = false;
    const int32_t value = ABaudRate.trimmed().toInt(&ok);
    // Surrounding spaces are trimmed first. "0", "-5", "" and "fast" all give 9600.
    return ok && value > 0 ? value : cDefaultBaud;
}

TPortMap fnPortMap()
{
    // A fresh map each call, so a change to either guarded value takes effect on the next print.
    return TPortMap(gPortDeviceDir.fnGet(), gPortDevices.fnGet());
}

bool LPT_Print(const TPortPage& APage, const QString& APortName, bool AAddLineEnds, QString& AError)
{
    return fnDevicePrint("uPrint.LPT_Print", QStringLiteral("패러럴 프린터 인쇄시 오류가 발생했습니다."), APortName,
                         AError, [&](const QString& devicePath) {
                             return fnWriteDevice(devicePath, APage, AAddLineEnds);
                         });
}

bool COM_Print(const TPortPage& APage, const QString& APortName, int32_t ABaudIndex, QString& AError)
{
    // An index outside the table, such as the -1 from fnBaudIndex, prints at 9600.
    const int32_t baud = ABaudIndex >= 0 && ABaudIndex < cBaudRates.size() ? cBaudRates.at(ABaudIndex).toInt()
                                                                            : cDefaultBaud;
    return fnDevicePrint("uPrint.COM_Print", QStringLiteral("시리얼 프린터 인쇄시 오류가 발생했습니다."), APortName,
                         AError, [&](const QString& devicePath) {
                             return fnWriteSerial(devicePath, baud, APage);
                         });
}

bool USB_Print(const TPortPage& APage, const QString& APrinterName, QString& AError)
{
    // The raw job is named after the printer with "-RECEIPT" appended.
    const TPortResult result = fnWriteCupsRaw(APrinterName, APrinterName + QStringLiteral("-RECEIPT"), APage);
    if (result.fnOk())
        return true;
    // A missing queue gets its own text without the platform detail; every other fault adds the
    // detail.
    if (result.FFault == pfNoDevice)
        return fnFail("uPrint.USB_Print", QStringLiteral("%1 프린터를 찾을 수 없습니다.").arg(APrinterName), AError);
    return fnFail("uPrint.USB_Print",
                  QStringLiteral("%1 프린터 인쇄시 오류가 발생했습니다.").arg(APrinterName) + cCrLf + result.FDetail,
                  AError);
}

bool NET_Print(const TPortPage& APage, const QString& AHost, int32_t APort, QString& AError)
{
    // The host is normalised first, so an address written with leading zeros connects by its
    // decimal values.
    const TPortResult result = fnWriteTcp(fnDecimalIPAddress(AHost), APort, APage);
    const char* tag = "uPrint.NET_Print";
    switch (result.FFault) {
    case pfNone:
        return true;
    case pfNoHost:
        return fnFail(tag, QStringLiteral("프린터의 IP 주소가 확인되지 않습니다."), AError);
    case pfNoPort:
        return fnFail(tag, QStringLiteral("프린터의 연결포트가 확인되지 않습니다."), AError);
    case pfNotConnected:
        return fnFail(tag, QStringLiteral("네트워크 프린터에 연결할 수 없습니다."), AError);
    // These two faults share the general text with the detail.
    case pfNoDevice:
    case pfFailed:
        break;
    }
    return fnFail(tag, QStringLiteral("네트워크 프린터 인쇄시 오류가 발생했습니다.") + cCrLf + result.FDetail, AError);
}

bool fnReadIPAddress(const QString& AText, std::array<int32_t, 4>& AParts)
{
    // Because empty parts are dropped, "1..2.3.4" and "1.2.3.4." both read as four parts.
    const QStringList parts = AText.split(u'.', Qt::SkipEmptyParts);
    if (parts.size() != qsizetype(AParts.size()))
        return false;
    for (qsizetype index = 0; index < parts.size(); ++index) {
        bool ok = false;
        // Base 10 is forced, so "010" reads as 10 and not as an octal number.
        const int32_t value = parts.at(index).toInt(&ok, 10);
        if (!ok || value < 0 || value > 255)
            return false;
        AParts[size_t(index)] = value;
    }
    return true;
}

QString fnDecimalIPAddress(const QString& AText)
{
    std::array<int32_t, 4> parts {};
    // Text that is not four decimal parts, such as a host name, passes through unchanged.
    if (!fnReadIPAddress(AText, parts))
        return AText;
    return QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
}

TPortName SplitPortName(const QString& AName)
{
    // The name is upper-cased and trailing digits are scanned from the end. Only ASCII digits
    // count, because other Unicode digits also pass isDigit.
    const QString name = AName.toUpper();
    qsizetype digitsStart = name.size();
    while (digitsStart > 0 && name.at(digitsStart - 1).isDigit() && name.at(digitsStart - 1).unicode() < 0x80)
        --digitsStart;
    TPortName result;
    result.Port = name.left(digitsStart);
    if (digitsStart < name.size()) {
        bool ok = false;
        const int32_t number = name.mid(digitsStart).toInt(&ok);
        // Digits too many for int32 give the largest value, so such a name sorts after every other
        // number of its prefix. A name without digits keeps Num at -1, so "COM" sorts before
        // "COM1".
        result.Num = ok ? number : std::numeric_limits<int32_t>::max();
    }
    return result;
}

int32_t GetPortKindIndex(const QString& APort)
{
    // Only the whole prefix counts: "COM" gives 1, "LPT" gives 2, and anything else, such as
    // "COMX" or "USB", gives 3.
    if (APort.compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0)
        return 1;
    if (APort.compare(QLatin1String("LPT"), Qt::CaseInsensitive) == 0)
        return 2;
    return 3;
}

int32_t ComparePortNames(const QStringList& AList, int32_t AIndex1, int32_t AIndex2)
{
    const TPortName first = SplitPortName(AList.at(AIndex1));
    const TPortName second = SplitPortName(AList.at(AIndex2));
    // A negative result puts the first name first. The kinds differ by at most 2, so the
    // subtraction is safe.
    const int32_t kind = GetPortKindIndex(first.Port) - GetPortKindIndex(second.Port);
    if (kind != 0)
        return kind;
    // Both prefixes are already upper case, so a case-sensitive compare is enough.
    const int port = QString::compare(first.Port, second.Port, Qt::CaseSensitive);
    if (port != 0)
        return port;
    // Compared as -1, 0 or 1 rather than by subtraction, which could overflow when Num is at its
    // largest value.
    return (first.Num > second.Num) - (first.Num < second.Num);
}
