#pragma once

#include <functional>

#include <QString>

#include "Agent/Shop/uBizStatus.h"

// How the status views send a request synchronously: the service's reply
// text, false when the request failed. fnSendJSonObject by default.
using TJsonSend = std::function<bool(const QString& url, const QString& request, QString& reply)>;
TJsonSend fnServiceJsonSend();

// The restart of the stop popups: reads the statuses of all shops and
// reopens every stopped one with one change request that wakes every
// device's status check, this one's included. The unit names the popup in
// the log ("uTempStopReasonStart"). Main thread; both requests block it.
class TBizStatusRestart
{
public:
    explicit TBizStatusRestart(QString unit, TJsonSend send = fnServiceJsonSend());

    // Reads the list; false (logged) when the request failed or its reply
    // was unreadable or refused. A refused list leaves the last one.
    bool GetBizStatList();
    // Sends the list with every stopped shop that may be switched reopened;
    // false when the request failed or was refused, and when there was no
    // shop to reopen (nothing is sent then).
    bool SetBizStatList();

private:
    QString fnTag(const char* routine) const;

    QString FUnit;
    TJsonSend FSend;
    TShopSaleInfoList FShopInfoList;
};
