/*
 * Each printer call is written to FCalls by fnRecord, either as its name alone or as the name
 * followed by its comma-joined arguments, and counted per name. A call returns its success value
 * unless FFailAt names this very count for it, in which case it returns 0. Connect calls succeed
 * only once the tick count has reached FConnectableFrom, when that is set. CheckStatusCP walks
 * FStatuses, and fnCalls returns the log, either whole or filtered to one name.
 */
#include "tests/support/LabelPrinterFake.h"

#include "Platform/Clock.h"

namespace {

QString fnNumber(int32_t value)
{
    return QString::number(value);
}

// Booleans appear in the log as "1" or "0".
QString fnBool(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

int32_t TFakeLabelPrinter::fnRecord(const QString& name, const QStringList& arguments, int32_t success)
{
    std::lock_guard lock(FMutex);
    // Prints(1, 2) is logged as "Prints 1,2"; ClearBuffer() is logged as "ClearBuffer".
    FCalls.append(arguments.isEmpty() ? name : name + u' ' + arguments.join(u','));
    // Counts start at 1 for each name. With FFailAt mapping "Prints" to 2, the second Prints call
    // returns 0 and the others return success. The default of 0 never matches.
    const int count = ++FCounts[name];
    return FFailAt.value(name, 0) == count ? 0 : success;
}

int32_t TFakeLabelPrinter::fnConnect(const QString& name, const QStringList& arguments)
{
    // With FConnectableFrom unset, every connect reports success. Once it is set, a connect fails
    // until fnGetTickCount reaches that value.
    const bool reachable = !FConnectableFrom || fnGetTickCount() >= *FConnectableFrom;
    return fnRecord(name, arguments, reachable ? 1 : 0);
}

int32_t TFakeLabelPrinter::GetDllVersion(QString& version)
{
    version = QStringLiteral("fake 1.0");
    return fnRecord(QStringLiteral("GetDllVersion"), {});
}

int32_t TFakeLabelPrinter::GetUsbSnList(QString& serials)
{
    serials = FSerials;
    // An empty serial list makes the call return 0.
    return fnRecord(QStringLiteral("GetUsbSnList"), {}, FSerials.isEmpty() ? 0 : 1);
}

int32_t TFakeLabelPrinter::ConnectUsbSN(const QString& serialNo)
{
    return fnConnect(QStringLiteral("ConnectUsbSN"), {serialNo});
}

int32_t TFakeLabelPrinter::ConnectSerial(const QString& portName, int32_t baudRate, int32_t dataBits, int32_t parity,
                                         int32_t stopBits)
{
    return fnConnect(QStringLiteral("ConnectSerial"),
                     {portName, fnNumber(baudRate), fnNumber(dataBits), fnNumber(parity), fnNumber(stopBits)});
}

int32_t TFakeLabelPrinter::ConnectParallel(const QString& portName)
{
    return fnConnect(QStringLiteral("ConnectParallel"), {portName});
}

int32_t TFakeLabelPrinter::ConnectNet(const QString& address, int32_t port)
{
    return fnConnect(QStringLiteral("ConnectNet"), {address, fnNumber(port)});
}

int32_t TFakeLabelPrinter::DisconnectPrinter()
{
    return fnRecord(QStringLiteral("DisconnectPrinter"), {});
}

int32_t TFakeLabelPrinter::GetPrinterDPI()
{
    // The result of fnRecord is discarded, so FFailAt only counts this call; the caller always
    // gets FDpi.
    fnRecord(QStringLiteral("GetPrinterDPI"), {});
    return FDpi;
}

int32_t TFakeLabelPrinter::GetPrinterInformation(QString& model)
{
    // The model is handed out even when FFailAt makes this call return 0.
    model = FModel;
    return fnRecord(QStringLiteral("GetPrinterInformation"), {});
}

int32_t TFakeLabelPrinter::CheckStatusCP()
{
    // fnRecord takes the lock by itself, so it runs before the lock below is taken.
    fnRecord(QStringLiteral("CheckStatusCP"), {});
    std::lock_guard lock(FMutex);
    if (FStatuses.isEmpty())
        return 0;
    // The index is clamped to the last entry. With statuses {1, 0}, the calls return 1, then 0,
    // then 0 from then on.
    const int32_t status = FStatuses.at(std::min(FStatusIndex, FStatuses.size() - 1));
    ++FStatusIndex;
    return status;
}

int32_t TFakeLabelPrinter::SetPaper(int32_t marginX, int32_t marginY, int32_t paperWidth, int32_t paperHeight,
                                    int32_t mediaType, int32_t offset, int32_t gapWidth)
{
    return fnRecord(QStringLiteral("SetPaper"), {fnNumber(marginX), fnNumber(marginY), fnNumber(paperWidth),
                                                 fnNumber(paperHeight), fnNumber(mediaType), fnNumber(offset),
                                                 fnNumber(gapWidth)});
}

int32_t TFakeLabelPrinter::SetConfigOfPrinter(int32_t speed, int32_t density, int32_t orientation, bool autoCut,
                                              int32_t cuttingPeriod, bool backFeeding)
{
    return fnRecord(QStringLiteral("SetConfigOfPrinter"), {fnNumber(speed), fnNumber(density), fnNumber(orientation),
                                                           fnBool(autoCut), fnNumber(cuttingPeriod),
                                                           fnBool(backFeeding)});
}

int32_t TFakeLabelPrinter::ClearBuffer()
{
    return fnRecord(QStringLiteral("ClearBuffer"), {});
}

int32_t TFakeLabelPrinter::PrintVectorFont(int32_t x, int32_t y, const QString& fontSelection, int32_t fontWidth,
                                           int32_t fontHeight, const QString& rightSpacing, bool bold, bool reverse,
                                           bool italic, int32_t rotation, const QString& alignment, int32_t direction,
                                           const QString& text)
{
    return fnRecord(QStringLiteral("PrintVectorFont"),
                    {fnNumber(x), fnNumber(y), fontSelection, fnNumber(fontWidth), fnNumber(fontHeight), rightSpacing,
                     fnBool(bold), fnBool(reverse), fnBool(italic), fnNumber(rotation), alignment, fnNumber(direction),
                     text});
}

int32_t TFakeLabelPrinter::Prints(int32_t labelSet, int32_t copiesOfEachLabel)
{
    return fnRecord(QStringLiteral("Prints"), {fnNumber(labelSet), fnNumber(copiesOfEachLabel)});
}

QStringList TFakeLabelPrinter::fnCalls() const
{
    std::lock_guard lock(FMutex);
    return FCalls;
}

QStringList TFakeLabelPrinter::fnCalls(const QString& name) const
{
    QStringList calls;
    for (const QString& call : fnCalls()) {
        // Matches the name exactly or the name followed by a blank, so filtering on "GetPrinter"
        // does not pick up "GetPrinterDPI" or "GetPrinterInformation".
        if (call == name || call.startsWith(name + u' '))
            calls.append(call);
    }
    return calls;
}
