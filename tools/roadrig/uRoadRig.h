#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

#include "tools/roadrig/uRoadBroker.h"

// The whole road across real processes: a private broker, the service
// simulator, a capture printer and the agent itself, each a process of its
// own, watched only from outside (the simulator's control port, the agent's
// day log, the captured pages). The end-to-end tests and the road benchmark
// drive it; it runs the programs of the build it belongs to.

// A child process ended by its own pid when it goes out of scope.
class TRoadProcess
{
public:
    TRoadProcess() = default;
    ~TRoadProcess();
    TRoadProcess(const TRoadProcess&) = delete;
    TRoadProcess& operator=(const TRoadProcess&) = delete;

    // Starts the program and waits for the first line of its output that
    // starts with the prefix; false with what it wrote otherwise.
    bool fnStart(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                 const QByteArray& readyPrefix, QByteArray& readyLine, QString& error);
    // Starts the program with its output thrown away.
    bool fnStart(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                 QString& error);
    // SIGTERM, then SIGKILL after the grace.
    void prEnd(std::chrono::milliseconds grace = std::chrono::seconds(20));
    bool fnRunning() const { return FProcess && FProcess->state() != QProcess::NotRunning; }
    // 0 when it does not run.
    qint64 fnPid() const { return FProcess ? FProcess->processId() : 0; }

private:
    std::unique_ptr<QProcess> FProcess;
};

// The simulator's control port: one blocking HTTP/1.1 request a call.
class TSimulatorControl
{
public:
    void prSetPort(quint16 port) { FPort = port; }
    // The JSON answer; nullopt on a transport fault or a status other than 200.
    std::optional<QJsonDocument> fnCall(const QByteArray& method, const QString& path,
                                        const QJsonObject& body = QJsonObject(),
                                        std::chrono::milliseconds deadline = std::chrono::seconds(30)) const;
    // GET /orders: every book order with its state and acceptance requests.
    QJsonArray fnBook() const;
    // The book entry of the order; empty when unknown.
    QJsonObject fnBookEntry(const QString& ordNo) const;
    // Every recorded request of the agent to the service path.
    QJsonArray fnRequests(const QString& path) const;

private:
    quint16 FPort = 0;
};

// One captured page: its bytes, its readable rendering and when its first
// and last byte came (milliseconds since the epoch).
struct TCapturedPage
{
    QString FName;
    QByteArray FBytes;
    QString FText;
    qint64 FFirstByteMs = 0;
    qint64 FLastByteMs = 0;
};

// An order as the service and the printer saw it.
struct TOrderSight
{
    QString FType;       // "ord_tp_cd"
    QString FState;      // "ord_prog_stat_cd" in the service's book
    QJsonArray FAccepts;  // the agency code of each acceptance request
    QStringList FSlips;   // the first line of each captured page naming the order
};

// What the agent is set up with at its first start.
struct TAgentSetup
{
    bool FAutoAccept = true;
    QString FAgencyCode = QStringLiteral("10002");
};

class TRoadRig
{
public:
    TRoadRig();
    ~TRoadRig();

    // Broker, simulator and capture printer; false with the reason.
    bool fnStartServices(QString& error);
    // The agent in a program folder of its own, signed in automatically and
    // reached by pushes on its topic; false with the reason.
    bool fnStartAgent(const TAgentSetup& setup, QString& error);

    TRoadBroker& fnBroker() { return FBroker; }
    const TRoadBroker& fnBroker() const { return FBroker; }
    const TSimulatorControl& fnControl() const { return FControl; }
    // "<business><device>", the agent's push addressee.
    QString fnDevice() const { return FDevice; }
    // The agent's process, which the benchmarks watch in /proc.
    qint64 fnAgentPid() const { return FAgent.fnPid(); }

    // A book order pushed as new ("OTSIFFMT0003"); false with the reason.
    bool fnPushOrder(const QJsonObject& order, QString& error) const;
    // The agent's day log so far.
    QString fnLog() const;
    // How many log lines hold the text.
    int fnLogCount(const QString& text) const;
    // The pages the capture printer has kept, in the order they closed.
    QList<TCapturedPage> fnPages() const;
    // The pages whose rendering names the order.
    QList<TCapturedPage> fnPagesOf(const QString& ordNo) const;
    // The orders as the service's book and the captured pages show them now
    // (one look at each).
    QMap<QString, TOrderSight> fnSight(const QStringList& ordNos) const;
    QString fnPagesText() const;

private:
    bool fnWriteProgramFolder(const TAgentSetup& setup, QString& error) const;
    QProcessEnvironment fnAgentEnvironment() const;

    QTemporaryDir FHome;
    QTemporaryDir FProgramDir;
    TRoadBroker FBroker;
    TRoadProcess FSimulator;
    TRoadProcess FCapture;
    TRoadProcess FAgent;
    TSimulatorControl FControl;
    quint16 FHttpsPort = 0;
    quint16 FSntpPort = 0;
    quint16 FPrinterPort = 0;
    QString FDevice;
};

// The deadline of a step of the road on a loaded machine.
inline constexpr std::chrono::seconds cRoadDeadline{90};

// Runs the event loop until the condition holds or the deadline passes;
// true when it held. The condition is tried four times a second: every look
// asks the simulator or reads files, which must not starve the road.
bool fnRoadWait(const std::function<bool()>& condition, std::chrono::milliseconds deadline = cRoadDeadline);

