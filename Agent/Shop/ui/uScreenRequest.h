#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "Agent/Common/uTypeDef.h"

class QWidget;

// How the order dialogs and the notification-time screen hand their loads
// to the request thread; tests put a stand-in in its place.
using TPostRequest = std::function<void(std::unique_ptr<TRequestHttp>&)>;

// Posts the load, its reply to come back to the target as the message;
// false when nothing took it, so that no reply will ever come.
bool fnPostScreenRequest(const TPostRequest& post, const QString& url, const QString& request, int msg, THandle target);

// The window whose wait spinner covers the screen: its owner's, else its own.
QWidget* fnSpinnerOwner(QWidget* screen);
