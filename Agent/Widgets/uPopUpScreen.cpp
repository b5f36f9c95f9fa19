/*
 * Dims an owner with a half-transparent child widget while modal windows run, and counts nested
 * fnShowModal calls so the hooks fire only when the first opens and the last closes. Popups that
 * do their own dimming suspend the hooks for their whole modal run. The chain helpers take an
 * owner's first dim screen and first window child, then repeat from that popup, to raise, refit or
 * close stacked popups.
 */
#include "uPopUpScreen.h"

#include <QDialog>
#include <QPainter>

namespace {

TModalHooks gModalHooks;
// Depth of nested fnShowModal calls: a dialog opened from another lifts it to 2, and only the
// steps between 0 and 1 call the hooks.
int32_t gModalDepth = 0;

bool fnIsPopUpScreen(const QObject* object)
{
    return object->objectName() == QLatin1String(cPopUpScreenName);
}

// The owner's dim screen and its first popup window (any other name).
struct TPopUpChain
{
    QWidget* FScreen = nullptr;
    QWidget* FPopUp = nullptr;
};

// Later dim screens and windows after the first of each are ignored, so the chain follows one
// popup per level.
TPopUpChain fnPopUpChain(const QObject* owner)
{
    TPopUpChain chain;
    for (QObject* child : owner->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        if (fnIsPopUpScreen(widget)) {
            if (!chain.FScreen)
                chain.FScreen = widget;
        } else if (widget->isWindow() && !chain.FPopUp) {
            chain.FPopUp = widget;
        }
    }
    return chain;
}

} // namespace

TPopUpScreen::TPopUpScreen(QWidget* owner)
    : QWidget(owner)
{
    setObjectName(QLatin1String(cPopUpScreenName));
}

void TPopUpScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 128));
}

QWidget* fnCreatePopUpScreen(QWidget* owner)
{
    auto* screen = new TPopUpScreen(owner);
    // Covers the owner as it is now; prResizePopUpScreens refits it after the owner changes size.
    screen->setGeometry(owner->rect());
    screen->show();
    screen->raise();
    return screen;
}

void prSetModalHooks(TModalHooks hooks)
{
    gModalHooks = std::move(hooks);
}

TModalHooks fnModalHooks()
{
    return gModalHooks;
}

int fnShowModal(QDialog* dialog)
{
    if (gModalDepth++ == 0 && gModalHooks.FOnModalBegin)
        gModalHooks.FOnModalBegin();
    const int result = dialog->exec();
    if (--gModalDepth == 0 && gModalHooks.FOnModalEnd)
        gModalHooks.FOnModalEnd();
    return result;
}

TModalHooksSuspension::TModalHooksSuspension()
    : FSaved(std::exchange(gModalHooks, {}))
{
}

TModalHooksSuspension::~TModalHooksSuspension()
{
    gModalHooks = std::move(FSaved);
}

int fnShowModalOverPopUpScreen(QDialog* dialog, QWidget* owner)
{
    // A QPointer, so a dim screen destroyed with its owner during exec reads as null and the
    // delete does nothing.
    const QPointer<QWidget> screen = owner ? fnCreatePopUpScreen(owner) : nullptr;
    const int result = fnShowModal(dialog);
    delete screen.data();
    return result;
}

int fnShowPopUpModal(QDialog* popup, QWidget* owner, bool dim)
{
    // Lives until the popup returns, so the main window's overlay is neither made nor removed for
    // this popup.
    TModalHooksSuspension suspension;
    return dim ? fnShowModalOverPopUpScreen(popup, owner) : fnShowModal(popup);
}

TModalOverlay::TModalOverlay(QWidget* window)
    : FWindow(window)
{
}

void TModalOverlay::ModalBeginOverlay()
{
    if (FWindow->isVisible() && !FPopUpScreen)
        FPopUpScreen = fnCreatePopUpScreen(FWindow);
}

void TModalOverlay::ModalEndOverlay()
{
    delete FPopUpScreen.data();
}

void prCentreOnOwner(QWidget* popup, const QWidget* owner)
{
    // Screen coordinates, as a window's position is given: an owner at 100,50 of 800 x 600 with a
    // 510 x 300 popup puts it at 245,200.
    const QPoint ownerTopLeft = owner->mapToGlobal(QPoint(0, 0));
    popup->move((owner->width() - popup->width()) / 2 + ownerTopLeft.x(),
                (owner->height() - popup->height()) / 2 + ownerTopLeft.y());
}

void prClosePopUpScreens(QObject* owner, QObject* keep, int32_t level)
{
    const QObjectList children = owner->children();
    // Walked from the last child to the first, each popup's own popups queued before it; skipping
    // the kept one at level 1 also spares everything under it.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* popup = qobject_cast<QDialog*>(*it);
        if (!popup || !popup->isWindow() || (keep && level == 1 && popup == keep))
            continue;
        prClosePopUpScreens(popup, keep, level + 1);
        // Queued, so each reject runs from the event loop after the walk has finished.
        QMetaObject::invokeMethod(popup, &QDialog::reject, Qt::QueuedConnection);
    }
}

bool fnBringPopUpScreenToFront(QObject* owner)
{
    const TPopUpChain chain = fnPopUpChain(owner);
    if (chain.FScreen)
        chain.FScreen->raise();
    if (!chain.FPopUp)
        return false;
    chain.FPopUp->raise();
    chain.FPopUp->activateWindow();
    fnBringPopUpScreenToFront(chain.FPopUp);
    return true;
}

void prResizePopUpScreens(QObject* owner)
{
    const TPopUpChain chain = fnPopUpChain(owner);
    auto* ownerWidget = qobject_cast<QWidget*>(owner);
    if (!ownerWidget)
        return;
    if (chain.FScreen)
        chain.FScreen->setGeometry(ownerWidget->rect());
    if (!chain.FPopUp)
        return;
    prCentreOnOwner(chain.FPopUp, ownerWidget);
    prResizePopUpScreens(chain.FPopUp);
}
