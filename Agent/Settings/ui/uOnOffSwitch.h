#pragma once

#include <QWidget>

class TImage;

// An on/off pair of pictures ("<name>_On" / "<name>_Off"): the lit one shows
// the value; a locked switch shows its off picture disabled. It tells which
// picture was pressed; the screen decides.
class TOnOffSwitch : public QWidget
{
    Q_OBJECT

public:
    TOnOffSwitch(QWidget* AParent, const QString& AName, const QPoint& AAt);

    void prShow(bool AOn, bool ALocked = false);
    bool fnOn() const { return FOn; }

    TImage* FOnImage;
    TImage* FOffImage;

Q_SIGNALS:
    // The on (true) or off (false) picture was pressed.
    void Pressed(bool AOn);

private:
    bool FOn = false;
};
