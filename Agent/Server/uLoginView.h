#pragma once

#include <cstdint>

#include <QString>

// The two input fields of the login window.
enum TLoginField { lfID, lfPass };

// The number form of the business registration number: 10 digits (login
// setting "Type" 0) or 10 digits and a 4-digit sub-number (Type 1).
enum TBizNoForm { bfBizNo, bfBizNoSub };

// What the login sequence and the automatic login do to the login window.
// The window implements it; every call comes on the main thread, and each
// popup returns only after the user has closed it.
class TLoginView
{
public:
    virtual ~TLoginView() = default;

    // lblLoginError: shown or hidden with its text unchanged; an empty text
    // puts back the label's default text.
    virtual void prSetLoginErrorVisible(bool visible) = 0;
    virtual void prSetLoginErrorText(const QString& text) = 0;
    // The exclamation mark beside a field.
    virtual void prSetFieldErrorVisible(TLoginField field, bool visible) = 0;

    virtual QString fnFieldText(TLoginField field) const = 0;
    virtual void prSetFieldText(TLoginField field, const QString& text) = 0;
    virtual void prFocusField(TLoginField field) = 0;
    virtual TBizNoForm fnBizNoForm() const = 0;
    // Presses the form's button, which applies the form as a click does.
    virtual void prSelectBizNoForm(TBizNoForm form) = 0;
    // The check image of the automatic-login switch.
    virtual void prSetAutoLoginImage(bool checked) = 0;
    virtual void prSetServiceCenter(const QString& tel, const QString& time) = 0;

    // The modal popups, each over the dim screen.
    virtual void prShowLoginInternetFail() = 0;
    virtual void prShowLoginFull() = 0;
    virtual void prShowLoginFail() = 0;
    // The message popup; an empty title shows none, closeAfterSeconds above
    // 0 closes it by itself after that many seconds.
    virtual void prShowMessage(const QString& title, const QString& text, int32_t closeAfterSeconds = 0) = 0;

    // The progress shown while the local meal-ticket database starts
    // beside the window.
    virtual void prSetLocalDBProgress(bool shown) = 0;

    // FLoginBusy: a login runs; setting it also disables btnLogin and
    // btnCancel, clearing it enables them again.
    virtual bool fnLoginBusy() const = 0;
    virtual void prSetLoginBusy(bool busy) = 0;
    // False while the window is hidden or being destroyed.
    virtual bool fnShowing() const = 0;
    // Ends the window with the modal result OK.
    virtual void prAcceptLogin() = 0;
};
