#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <QDateTime>

class TPeriodicThread;

// What a notice to the main window came to.
enum TAutoLogOutPost { apNoMainForm, apPosted, apPostFailed };

struct TAutoLogOutContext
{
    // The server-adjusted clock; the process's by default.
    std::function<QDateTime()> FNow;
    // Hands the main window its automatic-logout message; by default posts
    // WM_AUTOLOGOUTRELOGIN to the application's main window.
    std::function<TAutoLogOutPost()> FPost;
    uint32_t FIntervalMs = 30000;
};

// Once a day, in the 05 o'clock hour at or after the logout minute (half an
// hour away from the shop's status-check minute), asks the main window to
// log out and sign in again. Created suspended; its owner stops it.
class TAutoLogOutThread
{
public:
    explicit TAutoLogOutThread(TAutoLogOutContext context = {});
    ~TAutoLogOutThread();
    TAutoLogOutThread(const TAutoLogOutThread&) = delete;
    TAutoLogOutThread& operator=(const TAutoLogOutThread&) = delete;

    // Takes the shop's check minute; the logout minute is half an hour away
    // from it. A negative minute turns the logout off.
    void SetBizStatusTime(int32_t minute);
    int32_t BizStatusTime() const;

    void prResume();
    // Wakes and joins the worker; safe more than once.
    void prStop();

    // One pass of the worker.
    void Execute();
    QDateTime fnCheckDateTime() const;

private:
    void prNotify(const QDateTime& now);

    TAutoLogOutContext FContext;
    mutable std::mutex FSection;
    int32_t FBizStatusTime = -1;
    // Only the worker touches it once it runs.
    QDateTime FCheckDateTime;
    std::unique_ptr<TPeriodicThread> FThread;
};

// The logout minute for a check minute: 30 minutes away within the hour;
// -1 (off) for a negative one.
int32_t fnAutoLogOutMinute(int32_t bizStatusTime);
