#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QStringList>

#include "Platform/Scanner.h"

// A scripted scanner: scans and failing replies come from the script, and
// every command that reaches it is recorded as a line ("enable", "disable",
// "beep 26", "led 43", "set 140=2", "store 140=2").
class TScannerFakeDevice final : public TScannerDevice
{
    Q_OBJECT
public:
    explicit TScannerFakeDevice(TInfo info);

    TInfo fnInfo() const override { return FInfo; }
    int32_t fnSetScanning(bool enabled) override;
    int32_t fnAction(int32_t code) override;
    int32_t fnGetAttribute(int32_t id, TScannerAttribute& attribute) override;
    int32_t fnSetAttribute(const TScannerAttribute& attribute, bool permanent) override;

    // A decoded code as the scanner reports it.
    void prScan(int32_t codeType, const QByteArray& data) { Q_EMIT sigDecoded(codeType, data); }
    // The status a command answers from now on, by the first word of its
    // record line ("get 140", "set 145", "store 145", "enable", "beep", "led").
    void prScriptStatus(const QString& command, int32_t status) { FStatuses[command] = status; }
    // An attribute's value as the scanner holds it.
    void prSetValue(int32_t id, const QString& value);
    QString fnValue(int32_t id) const;

    QStringList fnRecords() const { return FRecords; }
    void prClearRecords() { FRecords.clear(); }
    bool fnScanning() const { return FScanning; }

private:
    int32_t fnStatus(const QString& command) const;

    TInfo FInfo;
    TScannerAttributeStore FAttributes;
    std::map<QString, int32_t> FStatuses;
    QStringList FRecords;
    bool FScanning = false;
};

// The scripted scanners plugged in at the time: all are reported at start,
// and plugging or pulling one while started is reported at once.
class TScannerFakeBackend final : public TScannerBackend
{
    Q_OBJECT
public:
    void prStart() override;
    void prStop() override { FStarted = false; }

    TScannerFakeDevice* fnPlug(TScannerDevice::TInfo info);
    void prPull(TScannerFakeDevice* device);
    const std::vector<std::unique_ptr<TScannerFakeDevice>>& fnDevices() const { return FDevices; }

private:
    std::vector<std::unique_ptr<TScannerFakeDevice>> FDevices;
    bool FStarted = false;
};
