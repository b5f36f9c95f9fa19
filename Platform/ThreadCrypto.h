#pragma once

// Frees what the TLS library keeps for the calling thread (its random
// generators, its error queue), after closing the thread's kept HTTPS
// connections, which hold TLS state of their own. The library frees it by
// itself from a thread-exit hook, but a QThread reports finished before its
// exit hooks run: a program that ends right after wait() may clean the
// library up first, and that thread's state is then lost. Threads that may
// have used TLS call this as their last step, so nothing of theirs outlives
// wait().
void prReleaseThreadCryptoState();
