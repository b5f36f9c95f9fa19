#pragma once

#include <cstdint>

#include <QString>

struct TStartResult;

// The desktop's default web browser, for opening the owner web site.

// Browser kind (the 1-based place in cBrowserNames; 0 none) of a desktop entry id
// such as "google-chrome.desktop": the first name of cBrowserNames that the
// id contains, without regard to case ("chromium" counts as Chrome).
uint8_t fnBrowserTypeOfDesktopId(const QString& desktopId);
// The desktop entry id that handles https links: what xdg-settings reports,
// else the [Default Applications] of the user's mimeapps.list; empty when
// neither names one.
QString fnDefaultBrowserDesktopId();
// Starts the desktop's opener of web addresses (xdg-open, or the program
// that QX_URL_OPENER names) with the address, as a program of its own that
// gets nothing of the agent's but the standard streams; what it opens the
// address in is the desktop's choice.
TStartResult fnStartUrlOpener(const QString& url);
// Stores the kind of the default browser in gBrowserInfo (kind 0 when none
// of the known browsers is the default).
void prFindDefaultBrowser();
