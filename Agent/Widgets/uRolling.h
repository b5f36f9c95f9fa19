#pragma once

#include <functional>

#include <QDialog>

class QLabel;
class QMovie;
class QTimer;

// The wait spinner: a 150 x 150 animation without a frame over its owner.
// Once on screen it runs its two start procedures (which, as a rule, send a
// request whose reply closes it). Frees itself when closed.
class TfrmRolling : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmRolling(QWidget* owner);

    QLabel* Img_Rolling;
    QTimer* tmStart;
    std::function<void()> FStartProc1;
    std::function<void()> FStartProc2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tmStartTimer();

    QMovie* FAnimation;
};

// show true: shows a spinner owned by the owner modally, runs the start
// procedures (each when given) once it is on screen and returns when it is
// closed. show false: closes, queued, every spinner owned by the owner.
void prShowRolling(bool show, QWidget* owner, std::function<void()> startProc1 = {},
                   std::function<void()> startProc2 = {});
