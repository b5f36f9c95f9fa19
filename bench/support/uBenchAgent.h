#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QTemporaryDir>

#include "Agent/Order/uOrderStore.h"

class TdmCommon;

// Points HOME, the XDG folders and the lock folder's home into the folder,
// so that nothing a benchmark starts touches the user's own settings,
// registry, documents or running agent.
void prUsePrivateHome(const QString& folder);

// Runs the benchmark with a program folder of its own as the agent's
// (gAppDir), where its log goes; closes the log and gives the folder back
// afterwards. 1 when no folder could be made, else what run returns.
int fnRunInProgramFolder(const std::function<int()>& run);

// Numbered orders ("B-0", "B-1", ...) spread over the store's lists.
TOrderDictionary fnBenchOrders(int count);

// Waits on the event loop until done() holds; false after timeoutMs.
bool fnWaitFor(const std::function<bool()>& done, int timeoutMs);

// The broker that scripts/broker.sh started, from its environment.
struct TBrokerAddress
{
    int FWssPort = 0;
    int FStompPort = 0;
    QString FCaFile;

    bool fnIsSet() const { return FWssPort > 0 && FStompPort > 0 && !FCaFile.isEmpty(); }
    static TBrokerAddress fnFromEnvironment();
};

// The agent's data module as the program starts it, in a program folder of
// its own, with a real order store and signed in as one device, its
// supervision (socket test, heart-beat, watchdog) quiet so that only the
// push intake works.
class TBenchAgent
{
public:
    TBenchAgent();
    ~TBenchAgent();
    TBenchAgent(const TBenchAgent&) = delete;
    TBenchAgent& operator=(const TBenchAgent&) = delete;

    bool fnReady() const;
    TdmCommon& fnModule() { return *FModule; }
    // The device's topic, "/topic/<business id><device id>".
    QString fnTopic() const;
    // Connects the push channel and waits until the broker took the
    // subscription.
    bool fnConnect(const TBrokerAddress& broker, QString& error);
    void prDisconnect();

private:
    QTemporaryDir FHome;
    std::unique_ptr<TdmCommon> FModule;
};
