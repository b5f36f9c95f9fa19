#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Slides a panel's height to a target in steps of a third of what is left
// (truncated; the last pixels at once), one step every 20 ms, on a timer:
// the main thread keeps serving messages meanwhile. A new slide of the
// same slider replaces the running one.
class TPanelSlider : public QObject
{
    Q_OBJECT

public:
    explicit TPanelSlider(QObject* parent = nullptr);

    // done runs once the panel has the target height.
    void SlidePanel(QWidget* panel, int target, std::function<void()> done = {});
    bool fnSliding() const { return FTimer.isActive(); }

    static constexpr int cStepMs = 20;
    // The next height on the way from height to target.
    static int fnNextHeight(int height, int target);

private:
    void prStep();

    QTimer FTimer;
    QPointer<QWidget> FPanel;
    int FTarget = 0;
    std::function<void()> FDone;
};
