/*
 * Drives widgets in tests and inspects what they draw. Mouse and wheel helpers build Qt events and
 * deliver them synchronously with sendEvent, either to a widget or, for prTapWindowAt, to the
 * window handle so Qt routes them to the widget under the point. prWhen polls a condition from
 * single-shot timers so its action runs inside whatever event loop is current. fnDrawnTexts
 * renders a widget onto a paint device whose engine draws nothing and records each text run with
 * its box.
 */
#include "WidgetTestSupport.h"

#include <cstdlib>
#include <limits>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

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
    // The popup's offset in the window is the difference of both origins in global coordinates.
    // For example, a window at (100,100) and a popup at (130,160) draw it at (30,60).
    painter.drawPixmap(popUp->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), popUp->grab());
    painter.end();
    return picture.save(QDir(fnScreenshotDir()).filePath(name + QStringLiteral(".png")));
}

namespace {

void prSendMouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    // (-1,-1) is the default and means the centre of the widget's rect.
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    // A press reports the left button as held, and a release reports none held, while the event's
    // button is left in both.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void prPoll(std::function<bool()> condition, std::function<void()> action, QDeadlineTimer deadline)
{
    // The condition is checked at once, so an action whose condition already holds runs before
    // prWhen returns.
    if (condition()) {
        action();
        return;
    }
    if (deadline.hasExpired())
        return;
    // Each retry is a fresh 5 ms single-shot timer that carries the moved functions and the same
    // deadline, so polling only advances while an event loop runs; past the deadline the action is
    // silently dropped.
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

void prTapWindowAt(QWidget* window, QPoint at)
{
    QWindow* handle = window->windowHandle();
    // A window without a native handle gets nothing.
    if (!handle)
        return;
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(window->mapToGlobal(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &event);
    }
}

void prMouseWheel(QWidget* widget, int notches)
{
    const QPoint at = widget->rect().center();
    // Sends one event per notch, and none for a zero count. A negative vertical angle scrolls
    // down, so a count of 3 sends three events of -120.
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
    // The 10 s deadline starts when prWhen is called.
    prPoll(std::move(condition), std::move(action), QDeadlineTimer(10000));
}

namespace {

// Keeps the text runs painted on it and draws nothing.
class TTextRecordingEngine final : public QPaintEngine
{
public:
    // With AllFeatures, QPainter emulates nothing, so text reaches drawTextItem as text rather
    // than as paths.
    TTextRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Only the transform is tracked, so each run's box and baseline come out mapped by the
    // painter's current transform.
    void updateState(const QPaintEngineState& AState) override
    {
        if (AState.state() & QPaintEngine::DirtyTransform)
            FTransform = AState.transform();
    }
    void drawTextItem(const QPointF& AAt, const QTextItem& AItem) override
    {
        // The box runs from the ascent above the baseline to the descent below it. For example, at
        // (10,20) with ascent 12, descent 3 and width 40 it is (10,8,40,15) before mapping.
        const QRectF box(AAt.x(), AAt.y() - AItem.ascent(), AItem.width(), AItem.ascent() + AItem.descent());
        FTexts.push_back({AItem.text(), FTransform.mapRect(box), FTransform.map(AAt).y()});
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}

    std::vector<TDrawnText> FTexts;

private:
    QTransform FTransform;
};

// A device of the widget's size and resolution whose painting is recorded.
class TTextRecorder final : public QPaintDevice
{
public:
    explicit TTextRecorder(const QWidget* AWidget)
        : FSize(AWidget->size())
        , FDpi(AWidget->logicalDpiY())
    {
    }
    ~TTextRecorder() override = default;

    QPaintEngine* paintEngine() const override { return &FEngine; }
    std::vector<TDrawnText> fnTexts() const { return FEngine.FTexts; }

protected:
    int metric(PaintDeviceMetric AMetric) const override
    {
        switch (AMetric) {
        case PdmWidth:
            return FSize.width();
        case PdmHeight:
            return FSize.height();
        case PdmWidthMM:
            // Millimetres come from pixels and dots per inch at 25.4 mm per inch, in integers. For
            // example, 400 px at 96 dpi gives 101600/960 = 105.
            return FSize.width() * 254 / (10 * FDpi);
        case PdmHeightMM:
            return FSize.height() * 254 / (10 * FDpi);
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return FDpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize FSize;
    int FDpi;
    // It is mutable because the const paintEngine() must hand out a writable engine.
    mutable TTextRecordingEngine FEngine;
};

} // namespace

std::vector<TDrawnText> fnDrawnTexts(QWidget* widget)
{
    widget->ensurePolished();
    TTextRecorder recorder(widget);
    // render paints the widget and its children through the recorder, so the engine sees their
    // text in painting order.
    widget->render(&recorder);
    return recorder.fnTexts();
}
