/*
 * Tests that setting the SQLite-malformed flag on the meal-ticket services changes the value read
 * back and posts a WM_SQLITEMALFORMED message to the main window on every call, even when the
 * value is unchanged. TServicesUnderTest empties three overridden methods so the services can be
 * built with no local database or worker thread. TMainWindowSink publishes a receiver as the
 * global main window and records each message's WParam. Posted messages arrive only when a test
 * flushes them with sendPostedEvents, so counts are checked after all sets are done.
 */
#include "Agent/Common/uMealTicketServices.h"

#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMessages.h"
#include "Platform/Messages.h"
#include <gtest/gtest.h>

namespace {

class TServicesUnderTest final : public TMealTicketServices
{
public:
    void CreateLocalDB() override {}
    void StartSendNotProcMealTicketThread(THandle) override {}
    void prAsyncCancelMealTicket(const QString&, const QString&) override {}
};

// A main window stand-in that keeps the WParam of every message it gets.
class TMainWindowSink final : public QObject
{
public:
    // Publishing the receiver's handle makes it the target of the services' posts; the destructor
    // resets it to cNoHandle so a later test does not post to a destroyed object.
    TMainWindowSink() : FReceiver(this) { gMainWindowHandle = FReceiver.fnHandle(); }
    ~TMainWindowSink() override { gMainWindowHandle = cNoHandle; }

    bool event(QEvent* event) override
    {
        // Every user-range event is cast to TMessageEvent, so only message events are expected to
        // arrive here.
        if (event->type() < QEvent::User)
            return QObject::event(event);
        const auto* message = static_cast<TMessageEvent*>(event);
        if (message->fnMsg() == WM_SQLITEMALFORMED)
            FWParams.push_back(message->fnWParam());
        return true;
    }

    std::vector<qintptr> FWParams;

private:
    TMessageReceiver FReceiver;
};

// Three sets give WParams 1, 1, 0: the repeated true is posted a second time, not merged.
TEST(SQLiteMalformedTest, EverySetPostsItsValueAlsoWithoutChange)
{
    TMainWindowSink mainWindow;
    TServicesUnderTest services;
    EXPECT_FALSE(services.SQLite_Malformed());
    services.SetSQLite_Malformed(true);
    services.SetSQLite_Malformed(true);
    EXPECT_TRUE(services.SQLite_Malformed());
    services.SetSQLite_Malformed(false);
    QCoreApplication::sendPostedEvents(&mainWindow);
    EXPECT_EQ(mainWindow.FWParams, (std::vector<qintptr>{1, 1, 0}));
    EXPECT_FALSE(services.SQLite_Malformed());
}

TEST(SQLiteMalformedTest, SetsFromOtherThreadsEachPostOnce)
{
    TMainWindowSink mainWindow;
    TServicesUnderTest services;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&services] {
            for (int j = 0; j < 25; ++j)
                services.SetSQLite_Malformed(true);
        });
    for (std::thread& thread : threads)
        thread.join();
    QCoreApplication::sendPostedEvents(&mainWindow);
    // Four threads times 25 sets gives 100; any lost or merged post would lower the count.
    EXPECT_EQ(mainWindow.FWParams.size(), 100u);
    EXPECT_TRUE(services.SQLite_Malformed());
}

TEST(SQLiteMalformedTest, WithoutMainWindowOnlyTheValueChanges)
{
    // With no main window handle there is nothing to receive a post, so only the flag itself is
    // checked.
    gMainWindowHandle = cNoHandle;
    TServicesUnderTest services;
    services.SetSQLite_Malformed(true);
    EXPECT_TRUE(services.SQLite_Malformed());
}

}  // namespace
