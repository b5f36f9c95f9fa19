#pragma once

#include <array>

#include <QDialog>

#include "Agent/Settings/uModeScannerRules.h"

class TImage;

// The scanner beep dialog: four levels, a test beep on choosing one, OK
// stores and applies it.
class TfrmScannerSetting : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmScannerSetting(QWidget* AOwner);

    TScannerBeepRules& Rules() { return FRules; }
    void prChoose(int32_t ALevel);
    void btnOKClick();

    // ImgBeepVolume0 .. ImgBeepVolume3.
    std::array<TImage*, 4> ImgBeepVolume {};
    TImage* btnOK;
    TImage* btnCancel;

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    void prShowLevels();

    TScannerBeepRules FRules;
};
