#pragma once

#include <memory>

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QString>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Server/uCheckNetworkStateThread.h"
#include "Platform/Messages.h"
#include "tests/support/NetworkFake.h"
#include "tests/support/TestSupport.h"

struct TReceivedMessage
{
    int FMsg;
    qintptr FLParam;
    QString FText;  // a text payload, if any
};

// A window stand-in: records the messages posted to its handle.
class TMessageSink final : public QObject
{
public:
    TMessageSink()
        : FReceiver(this)
    {
    }

    THandle fnHandle() const { return FReceiver.fnHandle(); }

    bool event(QEvent* event) override
    {
        if (event->type() < QEvent::User)
            return QObject::event(event);
        auto* message = static_cast<TMessageEvent*>(event);
        const QString* text = message->fnPayload<QString>();
        FMessages.append({message->fnMsg(), message->fnLParam(), text ? *text : QString()});
        return true;
    }

    // Delivers what is queued and hands over the messages seen so far.
    QList<int> fnTakeMessages()
    {
        QCoreApplication::sendPostedEvents(this);
        QList<int> numbers;
        for (const TReceivedMessage& message : FMessages)
            numbers.append(message.FMsg);
        FMessages.clear();
        return numbers;
    }

    QList<TReceivedMessage> FMessages;

private:
    TMessageReceiver FReceiver;
};

// The server link's process-wide state for one test: its own log folder, a
// main window, a network watch on a scripted probe, no token, no errors.
class TServerLinkFixture
{
public:
    TServerLinkFixture()
        : FWatch(FNetwork)
    {
        prFreeLog();
        gAppDir.prSet(FDir.fnPath());
        gLogFileName.prSet(QString());
        gMainWindowHandle = FMainWindow.fnHandle();
        gAccessToken.prSet(QString());
        gHttpsCaFile.prSet(QString());
        gHttpErrorCount = 0;
        // The product's own default: a loaded machine answers loopback slowly.
        gHttpReadTimeout = 30000;
    }

    ~TServerLinkFixture()
    {
        gMainWindowHandle = cNoHandle;
        prFreeLog();
    }

    TTestDir FDir;
    TMessageSink FMainWindow;
    TNetworkFake FNetwork;
    TCheckNetworkStateThread FWatch;
};
