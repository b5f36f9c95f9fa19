#pragma once

// Makes SIGINT and SIGTERM end the application's event loops (a modal
// window's included), so that a program stopped from outside still frees
// its objects and flushes its log.
// Call once, after the application object exists.
bool fnQuitOnTerminationSignals();
