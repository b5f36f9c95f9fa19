#pragma once

// What the in-progress tab tells the open preparation-time and auto-switch
// dialogs; nothing when none is open.

// The settings store's times changed: each open dialog reloads them.
void prRefreshOpenPrepareTimes();
// The business status changed: each open preparation-time dialog asks again.
void prRefreshOpenBizStatus();
