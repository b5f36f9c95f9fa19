#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "Platform/Messages.h"

// The picture button of every screen: one picture resource per visual
// state, optional latching groups among the controls of one parent, and a
// click raised only when the pointer is released over the control.

// The path of the picture resource of that name: ":/images/<name>".
QString fnResourcePath(const QString& name);
// The picture resource of that name, read once and then taken from the
// pixmap cache; null when there is none.
QPixmap fnResourcePicture(const QString& name);

enum TQXImageState { sisUp = 0, sisDisable = 1, sisDown = 2, sisExclusive = 3 };

// Sent to every control of the parent when a group member went down:
// WParam the group index, LParam the member.
constexpr int WM_IMAGEGROUPDOWN = WM_USER + 1;

class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    QString ResName() const { return FResName; }
    void setResName(const QString& value);
    QString ResDownName() const { return FResDownName; }
    void setResDownName(const QString& value);
    QString ResDisableName() const { return FResDisableName; }
    void setResDisableName(const QString& value);
    QString ResDisDownName() const { return FResDisDownName; }
    void setResDisDownName(const QString& value);
    int32_t GroupIndex() const { return FGroupIndex; }
    void setGroupIndex(int32_t value);
    bool Down() const { return FDown; }
    void setDown(bool value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void setAllowAllUp(bool value);
    TQXImageState State() const { return FState; }
    void setState(TQXImageState value);
    bool SkipDownStateClick() const { return FSkipDownStateClick; }
    void setSkipDownStateClick(bool value);

    // The name of the picture resource shown now.
    QString fnApplyResName() const { return FApplyResName; }
    // Where the picture is drawn: at its own size, centred, in a larger
    // control; shrunk to fit with its proportions kept, centred, in a
    // smaller one. Empty without a picture.
    QRect fnPictureRect() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void MouseDown();
    void MouseUp();
    // Released over the control after a press on it.
    void Click();
    // A picture resource was loaded (a missing one is not).
    void PictureLoaded(const QString& resName);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void prApplyState();
    void prBroadcastGroupDown();
    void prSetName(QString& field, const QString& value);

    TQXImageState FState = sisUp;
    bool FDragging = false;
    bool FDown = false;
    QString FResName;
    QString FResDownName;
    QString FResDisableName;
    QString FApplyResName;
    int32_t FGroupIndex = 0;
    bool FAllowAllUp = false;
    QString FResDisDownName;
    bool FSkipDownStateClick = true;
    QPixmap FPicture;
};
