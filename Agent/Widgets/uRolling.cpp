/*
 * Builds the frameless wait spinner, which deletes itself on close, and the call that shows or
 * closes it. The constructor starts the looping animation and arms a one-millisecond single-shot
 * timer, so the start procedures run from the event loop rather than inside the constructor, after
 * prShowRolling has stored them. prShowRolling keeps a guarded pointer because closing deletes the
 * dialog while the modal show is still running.
 */
#include "uRolling.h"

#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QTimer>

#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpScreen.h"

namespace {

constexpr int cSize = 150;
// A speed of 200 percent plays the animation at twice its recorded rate.
constexpr int cAnimationSpeedPercent = 200;

} // namespace

TfrmRolling::TfrmRolling(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    prInitFormImages();
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(cSize, cSize);
    Img_Rolling = new QLabel(this);
    Img_Rolling->setGeometry(0, 0, cSize, cSize);
    FAnimation = new QMovie(QStringLiteral(":/images/IMG_SPINNER_1S_150PX"), QByteArray(), this);
    FAnimation->setSpeed(cAnimationSpeedPercent);
    Img_Rolling->setMovie(FAnimation);
    FAnimation->start();
    tmStart = new QTimer(this);
    tmStart->setSingleShot(true);
    // The short single-shot interval only defers the start procedures until events are next
    // processed.
    tmStart->setInterval(1);
    connect(tmStart, &QTimer::timeout, this, &TfrmRolling::tmStartTimer);
    tmStart->start();
}

void TfrmRolling::showEvent(QShowEvent* event)
{
    // Centred on the owner's top-level window each time it is shown, not only the first time.
    if (parentWidget())
        prCentreOnOwner(this, parentWidget()->window());
    QDialog::showEvent(event);
}

void TfrmRolling::tmStartTimer()
{
    if (FStartProc1)
        FStartProc1();
    if (FStartProc2)
        FStartProc2();
}

void prShowRolling(bool show, QWidget* owner, std::function<void()> startProc1, std::function<void()> startProc2)
{
    if (!show) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
            auto* rolling = qobject_cast<TfrmRolling*>(*it);
            if (rolling && rolling->parentWidget() == owner)
                QMetaObject::invokeMethod(rolling, &QWidget::close, Qt::QueuedConnection);
        }
        return;
    }
    // A guarded pointer: it reads null if the dialog was already deleted by its close, so
    // deleteLater is reached only for a live one.
    const QPointer<TfrmRolling> rolling = new TfrmRolling(owner);
    rolling->FStartProc1 = std::move(startProc1);
    rolling->FStartProc2 = std::move(startProc2);
    fnShowPopUpModal(rolling, owner, false);
    if (rolling)
        rolling->deleteLater();
}
