#pragma once

#include <functional>
#include <memory>

#include "Agent/Main/window/uMainWindowParts.h"

class TMealTicketServices;

// The meal-ticket tab as the main window holds it. The mode button of its
// status page runs what the procedure given does (the management tab's).
std::unique_ptr<TTabForm> fnCreateOnMealTicketTab(QWidget* parent, std::shared_ptr<TMealTicketServices> services,
                                                  std::function<void()> posModeSetting);
