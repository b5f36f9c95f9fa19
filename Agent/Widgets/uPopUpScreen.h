#pragma once

#include <cstdint>
#include <functional>

#include <QPointer>
#include <QWidget>

class QDialog;

// Modal windows and the half-transparent screen that dims what lies behind
// them. Main thread only.

// The dim screen's object name; the popup helpers tell it from popups by it.
inline constexpr char cPopUpScreenName[] = "frmPopUpScreen";

// A child widget over its owner, painted black at alpha 128.
class TPopUpScreen : public QWidget
{
    Q_OBJECT

public:
    explicit TPopUpScreen(QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Creates the dim screen over the owner's whole area and shows it; the
// caller frees it.
QWidget* fnCreatePopUpScreen(QWidget* owner);

// What the main window does while modal windows are open: OnModalBegin when
// the first one opens, OnModalEnd when the last one has closed.
struct TModalHooks
{
    std::function<void()> FOnModalBegin;
    std::function<void()> FOnModalEnd;
};
void prSetModalHooks(TModalHooks hooks);
TModalHooks fnModalHooks();

// Every modal window of the program opens here: shows it modally and
// returns its result, telling the hooks about the first and the last.
int fnShowModal(QDialog* dialog);

// Clears the modal hooks while it lives and restores them afterwards: the
// popups that bring their own dim screen (or none) replace the overlay.
class TModalHooksSuspension
{
public:
    TModalHooksSuspension();
    ~TModalHooksSuspension();
    TModalHooksSuspension(const TModalHooksSuspension&) = delete;
    TModalHooksSuspension& operator=(const TModalHooksSuspension&) = delete;

private:
    TModalHooks FSaved;
};

// Shows the window modally over a dim screen of the owner (none without an
// owner) and frees the dim screen afterwards: how the login popups, the
// access keypad and the settings screens open. The modal result.
int fnShowModalOverPopUpScreen(QDialog* dialog, QWidget* owner);
// The message, confirm and spinner popups: shown modally with the hooks
// suspended, over a dim screen of the owner only when asked.
int fnShowPopUpModal(QDialog* popup, QWidget* owner, bool dim);

// The main window's overlay: a dim screen over the window from the first
// modal window to the last one, made only while the window is visible.
class TModalOverlay
{
public:
    explicit TModalOverlay(QWidget* window);
    void ModalBeginOverlay();
    void ModalEndOverlay();
    QWidget* fnPopUpScreen() const { return FPopUpScreen; }

private:
    QWidget* FWindow;
    QPointer<QWidget> FPopUpScreen;
};

// Places the popup centred over its owner.
void prCentreOnOwner(QWidget* popup, const QWidget* owner);

// Closes, by a queued reject, the popup windows of the owner, nested ones
// first; at level 1 the kept one stays open with everything it owns.
// Callers pass level 1.
void prClosePopUpScreens(QObject* owner, QObject* keep, int32_t level);
// Brings the owner's dim screen and then its first popup to the front, and
// so on down the popup chain; true when a popup was brought forward.
bool fnBringPopUpScreenToFront(QObject* owner);
// Lays the owner's dim screen over it again and centres its popup chain.
void prResizePopUpScreens(QObject* owner);
