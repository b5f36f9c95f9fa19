#pragma once

#include <memory>

#include <QString>

#include "Agent/Main/uWidgetManager.h"
#include "Agent/Main/window/uMainWindowParts.h"

// The widget manager as the main window holds it: started with the link on
// which the window answers, reading orders through the getter.
std::unique_ptr<TWidgetLinkPort> fnCreateWidgetLink(const QString& receiveHandle, TWidgetManager::TGetOrder getOrder);
