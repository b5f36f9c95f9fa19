#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "Platform/LabelPrinter.h"

// A label printer library that keeps every call and its arguments in order
// ("PrintVectorFont 0,0,K,16,24,0,1,0,0,0,L,0,12:30") and answers from a
// script: connects failing until a tick count, a run of status codes, the
// resolution, the model and the USB serial numbers, and calls that fail.
class TFakeLabelPrinter final : public TLabelPrinterLibrary
{
public:
    int32_t GetDllVersion(QString& version) override;
    int32_t GetUsbSnList(QString& serials) override;
    int32_t ConnectUsbSN(const QString& serialNo) override;
    int32_t ConnectSerial(const QString& portName, int32_t baudRate, int32_t dataBits, int32_t parity,
                          int32_t stopBits) override;
    int32_t ConnectParallel(const QString& portName) override;
    int32_t ConnectNet(const QString& address, int32_t port) override;
    int32_t DisconnectPrinter() override;
    int32_t GetPrinterDPI() override;
    int32_t GetPrinterInformation(QString& model) override;
    int32_t CheckStatusCP() override;
    int32_t SetPaper(int32_t marginX, int32_t marginY, int32_t paperWidth, int32_t paperHeight, int32_t mediaType,
                     int32_t offset, int32_t gapWidth) override;
    int32_t SetConfigOfPrinter(int32_t speed, int32_t density, int32_t orientation, bool autoCut,
                               int32_t cuttingPeriod, bool backFeeding) override;
    int32_t ClearBuffer() override;
    int32_t PrintVectorFont(int32_t x, int32_t y, const QString& fontSelection, int32_t fontWidth, int32_t fontHeight,
                            const QString& rightSpacing, bool bold, bool reverse, bool italic, int32_t rotation,
                            const QString& alignment, int32_t direction, const QString& text) override;
    int32_t Prints(int32_t labelSet, int32_t copiesOfEachLabel) override;

    // Every call so far, oldest first.
    QStringList fnCalls() const;
    // Only the calls of that name.
    QStringList fnCalls(const QString& name) const;

    // Connects fail while the tick counter is below this.
    std::optional<uint32_t> FConnectableFrom;
    // Status answers in turn; the last one repeats. Empty: always 0.
    QList<int32_t> FStatuses;
    int32_t FDpi = 203;
    QString FModel = QStringLiteral("SLP-TX400");
    QString FSerials;
    // The n-th call (1 = first) of a name returns 0.
    QMap<QString, int> FFailAt;

private:
    int32_t fnRecord(const QString& name, const QStringList& arguments, int32_t success = 1);
    int32_t fnConnect(const QString& name, const QStringList& arguments);

    mutable std::mutex FMutex;
    QStringList FCalls;
    QMap<QString, int> FCounts;
    qsizetype FStatusIndex = 0;
};
