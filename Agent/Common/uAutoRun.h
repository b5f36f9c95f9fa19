#pragma once

// Autostart of the agent at logon: either the "Run" value (an autostart
// entry) or a scheduled task, never both.

// Clears autostart entries of older installations; once per start.
void prRemoveLegacyAutoRun();
// Applies the two switches of the settings: afterwards at most one entry.
void prSetAutoRun(bool autoRun, bool useTaskScheduler);
// Registers the logon task; failures are logged.
void fnAddWinTaskSchedulerJob();
// True when the program's task folder did not exist or was deleted.
bool fnDelWinTaskSchedulerJob();
