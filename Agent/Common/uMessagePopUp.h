#pragma once

#include <functional>

#include <QString>

// The modal message popup of the screens, as the layers below them reach it.
// The main program installs the popup; until then (and in tests) a message
// is only logged. Returns after the user has closed the popup.
using TMessagePopUpProc = std::function<void(const QString& text)>;

void prSetMessagePopUpProc(TMessagePopUpProc proc);
void prShowMessagePopUp(const QString& text);
