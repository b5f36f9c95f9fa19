#include "WidgetTestSupport.h"

#include <cstdlib>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

QString fnScreenshotDir()
{
    QString dir = qEnvironmentVariable("QX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(QX_SCREENSHOT_DEFAULT_DIR);
    QDir().mkpath(dir);
    return dir;
}

bool fnSaveScreenshot(QWidget* window, const QString& name)
{
    window->ensurePolished();
    return window->grab().save(QDir(fnScreenshotDir()).filePath(name + QStringLiteral(".png")));
}

bool fnSaveScreenshotWithPopUp(QWidget* window, QWidget* popUp, const QString& name)
{
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    painter.drawPixmap(popUp->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), popUp->grab());
    painter.end();
    return picture.save(QDir(fnScreenshotDir()).filePath(name + QStringLiteral(".png")));
}

namespace {

void prSendMouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void prPoll(std::function<bool()> condition, std::function<void()> action, QDeadlineTimer deadline)
{
    if (condition()) {
        action();
        return;
    }
    if (deadline.hasExpired())
        return;
    QTimer::singleShot(5, [condition = std::move(condition), action = std::move(action), deadline]() mutable {
        prPoll(std::move(condition), std::move(action), deadline);
    });
}

} // namespace

void prMousePress(QWidget* widget, QPoint at)
{
    prSendMouse(widget, QEvent::MouseButtonPress, at);
}

void prMouseRelease(QWidget* widget, QPoint at)
{
    prSendMouse(widget, QEvent::MouseButtonRelease, at);
}

void prMouseClick(QWidget* widget)
{
    prMousePress(widget);
    prMouseRelease(widget);
}

void prMouseWheel(QWidget* widget, int notches)
{
    const QPoint at = widget->rect().center();
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        // One notch of a common wheel: 120 eighths of a degree.
        QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(),
                          QPoint(0, notches > 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(widget, &event);
    }
}

bool fnDrawsFocusFrame(const QAbstractItemView* view)
{
    return view->hasFocus() && view->currentIndex().isValid();
}

void prWhen(std::function<bool()> condition, std::function<void()> action)
{
    prPoll(std::move(condition), std::move(action), QDeadlineTimer(10000));
}
