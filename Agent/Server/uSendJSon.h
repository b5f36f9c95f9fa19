#pragma once

#include <atomic>
#include <cstdint>

#include <QString>

// The synchronous JSON POSTs to the service; any thread may call them, each
// over the calling thread's kept connection (Platform/Http). A query
// (fnIsQueryAddress) whose kept connection the server closed under it goes
// out once more and is no failure; an action is never sent twice, and such a
// break fails it like any lost connection. The reply is handed back exactly
// as it arrived (not trimmed) whenever one arrived, also when the result is
// false; `reply` is left alone when nothing arrived. A reply past its address's cap
// (fnReplyCap) is a failed exchange, and nothing of it is handed back.

// The ordinary request with the bearer token and the read time-out
// gHttpReadTimeout. False without network (nothing sent), on a blank reply,
// on a reply containing "TERROR" (session expired) and on a failed exchange;
// only a failed exchange counts as a consecutive error.
bool fnSendJSonObject(const QString& url, const QString& request, QString& reply);
// The same with its own read time-out in ms.
bool fnSendJSonObject(const QString& url, const QString& request, int32_t readTimeoutMs, QString& reply);
// The ordinary request, given up as a failed exchange soon after `abort`
// turns true (a stopping thread's flag) so that no stop waits for the peer.
bool fnSendJSonObject(const QString& url, const QString& request, QString& reply, const std::atomic<bool>& abort);
// The same with its own read time-out in ms.
bool fnSendJSonObject(const QString& url, const QString& request, int32_t readTimeoutMs, QString& reply,
                      const std::atomic<bool>& abort);

// The two requests of the login: no token, no network gate, no counting, no
// messages. A connect time-out above 0 replaces the default. True when a
// non-blank reply arrived.
bool fnSendJSonLogin(const QString& url, const QString& request, QString& reply, int32_t connectTimeoutMs);

// The read time-out used while the setting holds no positive value.
constexpr int32_t cDefaultHttpReadTimeoutMs = 30000;
// Consecutive failures from which on the main window hears of a service failure.
constexpr int32_t cServiceFailureCount = 10;
