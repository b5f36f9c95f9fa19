#pragma once

#include <array>

#include <QDialog>

#include "Agent/Settings/uModeScannerRules.h"

class TImage;

// The application-mode dialog: orders only, meal tickets only or both. A
// stored change closes it with mrOk, and its opener restarts the program.
class TfrmPOSModeSetting : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPOSModeSetting(QWidget* AOwner);

    TPOSModeRules& Rules() { return FRules; }
    void prChoose(TApplicationMode AMode);
    void Img_SaveClick();

    // Img_PCA, Img_MTC, Img_PCAPlusMTC by the mode's value.
    std::array<TImage*, 3> FModeImages {};
    TImage* Img_Save;
    TImage* Img_Close;

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    void prShowModes();

    TPOSModeRules FRules;
};
