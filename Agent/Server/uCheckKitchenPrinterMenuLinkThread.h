#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "Agent/Common/uTypeDef.h"
#include "Platform/Messages.h"

// Keeps the kitchen printers' menu links in step with the shop's menu board:
// fetches the shop's current menu ids, drops links to menus that are gone
// and tells the target whether some menu is printed by no kitchen printer.
// One check runs at a time; a start during a check runs it once more after,
// so a save made meanwhile is checked too. The owner stops it (the request
// is given up, the worker joined) before freeing anything it uses.
class TCheckKitchenPrinterMenuLinkThread
{
public:
    TCheckKitchenPrinterMenuLinkThread() = default;
    ~TCheckKitchenPrinterMenuLinkThread();
    TCheckKitchenPrinterMenuLinkThread(const TCheckKitchenPrinterMenuLinkThread&) = delete;
    TCheckKitchenPrinterMenuLinkThread& operator=(const TCheckKitchenPrinterMenuLinkThread&) = delete;

    // Sets the window that receives the messages of the next check.
    void SetTargetForm(THandle ATarget);
    // Starts a check for the target, or asks the running one to run again.
    void prStart(THandle ATarget);
    // Gives up a running request and joins the worker; later starts do nothing.
    void prStop();

    // The shop's current menus into FMenuList; false (logged) on failure.
    bool GetMenuList();
    // One whole check, on the calling thread.
    void Execute();

private:
    void prRun();
    THandle fnTarget() const;
    // Removes every link whose menu the service no longer lists; true when
    // one was removed.
    bool fnPruneLinks(QList<TPrinterSetting>& AList) const;
    void prPostBanner(bool AShow, const QString& AText) const;

    mutable std::mutex FSection;
    THandle FTarget = cNoHandle;
    bool FRunning = false;
    bool FRerun = false;
    bool FStopped = false;
    std::atomic<bool> FAbort = false;
    std::thread FThread;

    // The keys of the shop's menus in reply order: shop number, U+0001, menu id.
    QStringList FMenuList;
    QSet<QString> FMenuKeys;
};

// Whether the slot limits its kitchen sheets to its linked menus.
bool fnUsesKitchenMenuLink(const TPrinterSetting& ASlot);
