#pragma once

#include <functional>

// Runs the work on a thread of its own while the calling thread goes on
// handling its events, so that its windows repaint and answer; returns once
// the work has ended. The work must not touch widgets, and the caller keeps
// its windows from starting the same work again meanwhile.
void prRunAside(const std::function<void()>& work);
