#pragma once

#include <functional>
#include <memory>

#include "Agent/Main/window/uMainWindowParts.h"

class TModalScreens;
class TNamedMutex;

// The tab forms that the order tabs' library builds, as the main window
// holds them.
std::unique_ptr<TTabForm> fnCreateOnProgressTab(QWidget* parent);
std::unique_ptr<TTabForm> fnCreateOnFinishTab(QWidget* parent);
std::unique_ptr<TTabForm> fnCreateOnSearchTab(QWidget* parent);

// What the management tab takes from the program: the screens it opens, the
// single-instance lock a restart hands over, the automatic acceptance.
struct TManagementTabContext
{
    std::shared_ptr<TModalScreens> FScreens;
    TNamedMutex* FMutex = nullptr;
    std::function<void(bool start)> FStartAutoOrderAcceptThread;
};
std::unique_ptr<TTabForm> fnCreateOnManagementTab(QWidget* parent, TManagementTabContext context);
