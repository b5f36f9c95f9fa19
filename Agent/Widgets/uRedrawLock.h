#pragma once

#include <QPointer>
#include <QWidget>

// Holds a window's drawing while its controls change, and draws it once
// afterwards.
class TRedrawLock
{
public:
    explicit TRedrawLock(QWidget* window)
        : FWindow(window)
        , FWasEnabled(window->updatesEnabled())
    {
        window->setUpdatesEnabled(false);
    }
    ~TRedrawLock()
    {
        if (FWindow && FWasEnabled) {
            FWindow->setUpdatesEnabled(true);
            FWindow->update();
        }
    }
    TRedrawLock(const TRedrawLock&) = delete;
    TRedrawLock& operator=(const TRedrawLock&) = delete;

private:
    QPointer<QWidget> FWindow;
    bool FWasEnabled;
};
