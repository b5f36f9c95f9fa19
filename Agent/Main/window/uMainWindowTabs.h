#pragma once

#include "Agent/Main/window/uMainWindowParts.h"

// The tab forms that the order tabs' library builds, as the main window
// holds them.
std::unique_ptr<TTabForm> fnCreateOnProgressTab(QWidget* parent);
std::unique_ptr<TTabForm> fnCreateOnFinishTab(QWidget* parent);
