/*
 * Holds the installed popup routine under a mutex; every shown text is logged first, then passed
 * to that routine when one is set.
 */
#include "uMessagePopUp.h"

#include <mutex>

#include "Agent/Common/uLog.h"

namespace {

std::mutex gPopUpMutex;
TMessagePopUpProc gPopUpProc;

} // namespace

void prSetMessagePopUpProc(TMessagePopUpProc proc)
{
    std::lock_guard lock(gPopUpMutex);
    gPopUpProc = std::move(proc);
}

void prShowMessagePopUp(const QString& text)
{
    prWriteLog(llNone, fnLogText(QStringLiteral("uMessagePopUp.prShowMessagePopUp"), text));
    TMessagePopUpProc proc;
    {
        std::lock_guard lock(gPopUpMutex);
        // The copy is called outside the lock, so an open modal popup does not block
        // prSetMessagePopUpProc.
        proc = gPopUpProc;
    }
    if (proc)
        proc(text);
}
