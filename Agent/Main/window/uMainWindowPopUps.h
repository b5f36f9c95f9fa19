#pragma once

#include "Agent/Main/window/uMainWindowParts.h"

// The popup kinds whose windows are built, as the main window opens them.
std::unique_ptr<TPopUpKindWindow> fnCreatePopupHtml(QWidget* owner);
std::unique_ptr<TPopUpKindWindow> fnCreateUpdateMainPopup(QWidget* owner);
