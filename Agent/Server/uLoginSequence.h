#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "Agent/Server/uLoginView.h"

class TMealTicketServices;
class TUpdateHandOver;

// What the login takes from the program around it.
struct TLoginContext
{
    // The update check; without one there is nothing to update.
    std::shared_ptr<TUpdateHandOver> FUpdateHandOver;
    // Opens the local meal-ticket database; none leaves it closed.
    std::shared_ptr<TMealTicketServices> FMealTicketServices;
    // Starts or stops the automatic acceptance of the data module.
    std::function<void(bool start)> FStartAutoOrderAcceptThread;
};

// The work of the login window when the shop signs in, by hand, automatically
// or after a restart: the service's login check ("LO01") and its answer, the
// bearer token, the update check, the business's settings, lists and
// preparation times, the meal-ticket database, the automatic acceptance and
// the saved credentials. Runs on the main thread; the requests block it, the
// meal-ticket database opens on a thread of its own while the window goes on.
class TLoginSequence
{
public:
    TLoginSequence(TLoginView& view, TLoginContext context);
    TLoginSequence(const TLoginSequence&) = delete;
    TLoginSequence& operator=(const TLoginSequence&) = delete;

    // The whole login; true when the agent may start.
    bool LoginProcess(bool automatic);
    // Judges the LO01 reply and takes over its body.
    bool LoginResponse(const QString& reply);
    // The update check after the token was issued; false when the program
    // must end instead of starting.
    bool CheckLoginTokenAndUpdate();

    // The last failure may pass with a retry (network, token, service errors).
    bool fnLoginRetryable() const { return FLoginRetryable; }
    // Failures of the current attempt show no popup.
    bool fnQuietLoginFailure() const { return FQuietLoginFailure; }
    void prSetQuietLoginFailure(bool quiet) { FQuietLoginFailure = quiet; }

private:
    // The number form's checks; false after the field was marked.
    bool fnCheckFields(const QString& bizNo, const QString& accessNo);
    bool fnRefuseField(TLoginField field, const QString& text);
    bool fnFetchToken(bool automatic, const QString& bizNo);
    bool fnLoadBusinessLists();
    // Opens the local meal-ticket database beside the main thread.
    void prCreateLocalDB();
    // Logs the failure, tells the user unless quiet and signs out again.
    bool fnFailWithLogout(const QString& text);
    // The codes of the LO01 head other than "0000".
    void prRefusedLogin(const QString& code, const QString& message);
    // The popup of a reply that cannot be read, unless the failure is both
    // retryable and quiet.
    void prShowUnreadableReply();

    TLoginView& FView;
    TLoginContext FContext;
    bool FLoginRetryable = false;
    bool FQuietLoginFailure = false;
};
