/*
 * Implements a picture button that chooses among up, down, disabled and disabled-down resource
 * pictures by state, reloading only when the chosen name changes. Buttons with a nonzero group
 * index latch down, and one that latches sends the group message to its parent's children, so the
 * latched member of the same group goes up. Mouse press and release move the state and emit
 * MouseDown, MouseUp and Click; pictures are drawn centred, shrunk to fit only when they are
 * larger than the widget.
 */
#include "uQXImage.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

#include "Agent/Widgets/uFormHelper.h"

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    prInitFormImages();
}

void TImage::prSetName(QString& field, const QString& value)
{
    // An unchanged name skips reapplying, so setting the same name again does no work.
    if (field == value)
        return;
    field = value;
    prApplyState();
}

void TImage::setResName(const QString& value)
{
    prSetName(FResName, value);
}

void TImage::setResDownName(const QString& value)
{
    prSetName(FResDownName, value);
}

void TImage::setResDisableName(const QString& value)
{
    prSetName(FResDisableName, value);
}

void TImage::setResDisDownName(const QString& value)
{
    prSetName(FResDisDownName, value);
}

void TImage::setGroupIndex(int32_t value)
{
    if (FGroupIndex == value)
        return;
    FGroupIndex = value;
    prApplyState();
    // Joining or changing a group while down releases any latched member of the new group.
    if (FGroupIndex != 0)
        prBroadcastGroupDown();
}

void TImage::setAllowAllUp(bool value)
{
    if (FAllowAllUp == value)
        return;
    FAllowAllUp = value;
    prApplyState();
    if (FGroupIndex != 0)
        prBroadcastGroupDown();
}

void TImage::setState(TQXImageState value)
{
    if (FState == value)
        return;
    FState = value;
    prApplyState();
}

void TImage::setSkipDownStateClick(bool value)
{
    FSkipDownStateClick = value;
}

void TImage::setDown(bool value)
{
    // Only a group member can stay down, and a latched one is released only
    // by another member or, with AllowAllUp, by a second press.
    if (FGroupIndex == 0)
        value = false;
    // A latched member without AllowAllUp ignores setDown(false): in group 1 it stays down until
    // another member of group 1 goes down.
    if (value == FDown || (FDown && !FAllowAllUp))
        return;
    FDown = value;
    FState = value ? sisExclusive : sisUp;
    if (value)
        prBroadcastGroupDown();
    prApplyState();
}

QString fnResourcePath(const QString& name)
{
    return QStringLiteral(":/images/") + name;
}

// The picture resources have no file suffix, and a reader left to guess
// their format would open every image format plugin first. They are PNG;
// one that is not is read the general way.
QPixmap fnResourcePicture(const QString& name)
{
    const QString path = fnResourcePath(name);
    QPixmap picture;
    // Cached by path; a failed load is not cached, so it is read again on each request.
    if (QPixmapCache::find(path, &picture))
        return picture;
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        picture.load(path);
    else
        picture = QPixmap::fromImage(image);
    if (!picture.isNull())
        QPixmapCache::insert(path, picture);
    return picture;
}

void TImage::prApplyState()
{
    // A disabled image always shows its disabled picture and drops a press in progress; once
    // enabled again, a latched group member returns to exclusive and anything else to up.
    if (!isEnabled()) {
        FState = sisDisable;
        FDragging = false;
    } else if (FState == sisDisable) {
        FState = FDown && FGroupIndex != 0 ? sisExclusive : sisUp;
    }
    QString name;
    switch (FState) {
    case sisUp:
        name = FResName;
        break;
    case sisDisable:
        name = FDown && !FResDisDownName.isEmpty() ? FResDisDownName : FResDisableName;
        break;
    case sisDown:
    case sisExclusive:
        name = FResDownName;
        break;
    }
    // Any state without its own picture falls back to the up picture.
    if (name.isEmpty())
        name = FResName;
    // The chosen name is remembered before the load, so a name whose picture fails to load is not
    // tried again until another name has been chosen in between.
    if (name == FApplyResName)
        return;
    FApplyResName = name;
    if (name.isEmpty())
        return;
    const QPixmap picture = fnResourcePicture(name);
    if (picture.isNull())
        return;  // the old picture stays
    FPicture = picture;
    updateGeometry();
    update();
    Q_EMIT PictureLoaded(name);
}

void TImage::prBroadcastGroupDown()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    for (QObject* child : parent->children()) {
        TMessageEvent message(WM_IMAGEGROUPDOWN, FGroupIndex, reinterpret_cast<qintptr>(this), nullptr);
        QCoreApplication::sendEvent(child, &message);
    }
}

bool TImage::event(QEvent* event)
{
    if (event->type() != WM_IMAGEGROUPDOWN)
        return QWidget::event(event);
    const auto* message = static_cast<TMessageEvent*>(event);
    const auto* sender = reinterpret_cast<const TImage*>(message->fnLParam());
    // Only a member of the same group that is latched gives way, and only when the sender reports
    // itself down.
    if (message->fnWParam() == FGroupIndex && sender != this && sender->Down() && FDown) {
        FDown = false;
        FState = sisUp;
        prApplyState();
    }
    // The group message is always taken here, even when it does not apply.
    return true;
}

void TImage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        prApplyState();
    QWidget::changeEvent(event);
}

QSize TImage::sizeHint() const
{
    return FPicture.isNull() ? QWidget::sizeHint() : FPicture.deviceIndependentSize().toSize();
}

QRect TImage::fnPictureRect() const
{
    if (FPicture.isNull())
        return QRect();
    // A 120 x 40 picture in a 100 x 100 widget is scaled to 100 x 33 and placed at 0,33; a picture
    // that already fits keeps its size and is centred.
    const QSize own = FPicture.deviceIndependentSize().toSize();
    // A picture drawn out of its proportions misreads: arrows turn into
    // wedges and captions into strips.
    const QSize drawn = own.width() <= width() && own.height() <= height()
                            ? own
                            : own.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
}

void TImage::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(fnPictureRect(), FPicture);
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    // For a plain image setDown(true) changes nothing, so the down picture is applied here; a
    // group member latches through setDown and releases other members of the group.
    if (!FDown) {
        FState = sisDown;
        setDown(true);
        if (FGroupIndex == 0)
            prApplyState();
    } else if (FGroupIndex != 0 && FAllowAllUp) {
        FState = sisDown;
        setDown(false);
    }
    FDragging = true;
    Q_EMIT MouseDown();
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !FDragging)
        return;
    FDragging = false;
    const QPoint at = event->position().toPoint();
    const bool over = at.x() >= 0 && at.x() < width() && at.y() >= 0 && at.y() <= height();
    bool click = over;
    // With SkipDownStateClick, a release that leaves the member down, latched by this press or
    // before, gives no Click.
    if (FGroupIndex != 0) {
        if (over) {
            if (FSkipDownStateClick && FDown)
                click = false;
            if (FDown)
                prApplyState();
        } else {
            // Released outside the image, a latched member keeps its exclusive look and no Click
            // is sent.
            if (FDown) {
                FState = sisExclusive;
                prApplyState();
            }
            click = false;
        }
    } else {
        FState = sisUp;
        prApplyState();
    }
    Q_EMIT MouseUp();
    if (click)
        Q_EMIT Click();
}
