/*
 * Fakes for the login sequence's collaborators: a login window, the update hand-over, meal-ticket
 * services and a host resolver. Each fake records the calls it gets in public F-prefixed fields
 * and answers with values the test sets beforehand. The window fake keeps fields, marks and an
 * ordered list of popups. The resolver can either answer at once or hold its callbacks until the
 * test calls prAnswer, which lets a test check the sequence while a lookup is still pending.
 */
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QList>
#include <QString>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMealTicketServices.h"
#include "Agent/Server/uLoginView.h"
#include "Agent/Server/uUpdateHandOver.h"
#include "Platform/Network.h"

// The login window as the sequence sees it: fields, marks and the popups it
// was asked to show, in order.
class TLoginViewFake final : public TLoginView
{
public:
    enum TPopupKind { pkInternetFail, pkLoginFull, pkLoginFail, pkMessage };
    struct TPopup
    {
        TPopupKind FKind;
        QString FTitle;
        QString FText;
        // Set only by prShowMessage; the other popup kinds store 0 and empty texts.
        int32_t FCloseAfterSeconds = 0;
    };

    static inline const QString cDefaultLoginError = QStringLiteral("사업자번호 또는 접속번호가 일치하지 않습니다.");

    void prSetLoginErrorVisible(bool visible) override { FLoginErrorVisible = visible; }
    void prSetLoginErrorText(const QString& text) override
    {
        // An empty text falls back to the default message, so FLoginErrorText is never empty.
        FLoginErrorText = text.isEmpty() ? cDefaultLoginError : text;
    }
    // Field arrays are indexed by TLoginField and sized for lfID and lfPass.
    void prSetFieldErrorVisible(TLoginField field, bool visible) override { FFieldError[field] = visible; }
    QString fnFieldText(TLoginField field) const override { return FField[field]; }
    void prSetFieldText(TLoginField field, const QString& text) override { FField[field] = text; }
    void prFocusField(TLoginField field) override { FFocus = field; }
    TBizNoForm fnBizNoForm() const override { return FForm; }
    // As the window's form buttons do.
    void prSelectBizNoForm(TBizNoForm form) override
    {
        FForm = form;
        // Also mirrors the choice into gLoginType: 1 for bfBizNoSub, 0 for any other form.
        gLoginType = form == bfBizNoSub ? 1 : 0;
    }
    void prSetAutoLoginImage(bool checked) override { FAutoLoginImage = checked; }
    void prSetServiceCenter(const QString& tel, const QString& time) override
    {
        FServiceTel = tel;
        FServiceTime = time;
    }
    void prShowLoginInternetFail() override { FPopups.append({pkInternetFail, {}, {}, 0}); }
    void prShowLoginFull() override { FPopups.append({pkLoginFull, {}, {}, 0}); }
    void prShowLoginFail() override { FPopups.append({pkLoginFail, {}, {}, 0}); }
    void prShowMessage(const QString& title, const QString& text, int32_t closeAfterSeconds) override
    {
        FPopups.append({pkMessage, title, text, closeAfterSeconds});
    }
    void prSetLocalDBProgress(bool shown) override
    {
        FLocalDBProgress = shown;
        // Keeps the full history, so showing and then hiding the progress gives [true, false].
        FLocalDBProgressSteps.append(shown);
    }
    bool fnLoginBusy() const override { return FBusy; }
    void prSetLoginBusy(bool busy) override
    {
        FBusy = busy;
        // Counts every call with true, including repeated ones, but not calls that clear the busy
        // state.
        if (busy)
            ++FBusyCount;
    }
    bool fnShowing() const override { return FShowing; }
    void prAcceptLogin() override { ++FAccepted; }

    // Both fields and the form in one go.
    void prType(TBizNoForm form, const QString& bizNo, const QString& accessNo)
    {
        // Goes through prSelectBizNoForm so gLoginType follows, as it would with a click.
        prSelectBizNoForm(form);
        FField[lfID] = bizNo;
        FField[lfPass] = accessNo;
    }

    QString FField[2];
    bool FFieldError[2] = {false, false};
    // Empty until the sequence first asks for a field to be focused.
    std::optional<TLoginField> FFocus;
    TBizNoForm FForm = bfBizNo;
    bool FLoginErrorVisible = false;
    QString FLoginErrorText = cDefaultLoginError;
    bool FAutoLoginImage = true;
    QString FServiceTel;
    QString FServiceTime;
    QList<TPopup> FPopups;
    bool FLocalDBProgress = false;
    QList<bool> FLocalDBProgressSteps;
    bool FBusy = false;
    int FBusyCount = 0;
    // Tests may clear this to act as if the window had closed.
    bool FShowing = true;
    int FAccepted = 0;
};

// The update hand-over as a test scripts it.
class TUpdateHandOverFake final : public TUpdateHandOver
{
public:
    bool fnStartDownloader() override
    {
        ++FDownloaderStarts;
        // Counts the attempt, then returns the scripted outcome.
        return FDownloaderStarted;
    }
    int32_t fnShowDownloadWindow(QString& errorText) override
    {
        ++FWindowShows;
        // The out parameter always receives FErrorText, even when it is empty.
        errorText = FErrorText;
        return FWindowResult;
    }
    bool fnStartFallbackPatch() override
    {
        ++FPatchStarts;
        return FPatchStarted;
    }
    // Only counts, so the test keeps running and can inspect the state after a shutdown request.
    void prTerminateApplication() override { ++FTerminations; }

    bool FDownloaderStarted = true;
    int32_t FWindowResult = 0;
    QString FErrorText;
    bool FPatchStarted = true;
    int FDownloaderStarts = 0;
    int FWindowShows = 0;
    int FPatchStarts = 0;
    int FTerminations = 0;
};

// Counts the openings of the local database; a test may make an opening
// take its time.
class TMealTicketServicesFake final : public TMealTicketServices
{
public:
    void CreateLocalDB() override
    {
        // Atomic because the database may be opened off the test thread; the count rises before
        // FOpening runs, so a test blocked in the hook already sees it.
        ++FCreateLocalDBCalls;
        if (FOpening)
            FOpening();
    }
    // These two calls are not observed.
    void StartSendNotProcMealTicketThread(THandle) override {}
    void prAsyncCancelMealTicket(const QString&, const QString&) override {}

    std::atomic<int> FCreateLocalDBCalls{0};
    // Runs inside CreateLocalDB, on the thread that opens the database.
    std::function<void()> FOpening;
};

// A resolver whose answers the test gives.
class THostResolverFake final : public THostResolver
{
public:
    void prResolveIPv4(const QString& host, QObject*, TDone done) override
    {
        // Every requested host is logged in call order.
        FHosts.append(host);
        if (FAnswerAtOnce)
            done(FResolves, FResolves ? QString() : QStringLiteral("host not found"));
        else
            FPending.append(std::move(done));
    }
    void prAnswer(bool resolved)
    {
        // Empties FPending before calling back, so each queued callback is answered exactly once
        // and any lookup started from a callback waits for the next prAnswer.
        const QList<TDone> pending = std::exchange(FPending, {});
        for (const TDone& done : pending)
            done(resolved, resolved ? QString() : QStringLiteral("host not found"));
    }

    bool FAnswerAtOnce = true;
    bool FResolves = true;
    QStringList FHosts;
    QList<TDone> FPending;
};
