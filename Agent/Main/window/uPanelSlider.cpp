/*
 * Runs the timer-driven slide. SlidePanel records the panel, the target and the callback, then
 * starts the timer. On each tick prStep applies one fnNextHeight step, and on reaching the target
 * it stops and runs the callback once.
 */
#include "uPanelSlider.h"

#include <QWidget>

TPanelSlider::TPanelSlider(QObject* parent)
    : QObject(parent)
{
    FTimer.setInterval(cStepMs);
    connect(&FTimer, &QTimer::timeout, this, &TPanelSlider::prStep);
}

int TPanelSlider::fnNextHeight(int height, int target)
{
    const int distance = target - height;
    const int step = distance / 3;
    // Integer division truncates toward zero. From 0 to 56 the heights are 18, 30, 38, 44, 48, 50,
    // 52, 53, 54; the last 2 pixels then come at once.
    return height + (step != 0 ? step : distance);
}

void TPanelSlider::SlidePanel(QWidget* panel, int target, std::function<void()> done)
{
    FPanel = panel;
    FTarget = target;
    FDone = std::move(done);
    // With no panel, or a panel already at the target, the callback runs right away and any
    // running slide stops.
    if (!panel || panel->height() == target) {
        FTimer.stop();
        if (auto finished = std::exchange(FDone, {}))
            finished();
        return;
    }
    FTimer.start();
}

void TPanelSlider::prStep()
{
    if (!FPanel) {
        FTimer.stop();
        // If the panel was deleted during a slide, its callback is dropped without running.
        FDone = {};
        return;
    }
    FPanel->resize(FPanel->width(), fnNextHeight(FPanel->height(), FTarget));
    if (FPanel->height() != FTarget)
        return;
    FTimer.stop();
    if (auto finished = std::exchange(FDone, {}))
        finished();
}
