/*
 * A beep-volume dialog offering four levels as images, with the chosen level kept in FRules.
 * Clicking an image sends the level to FRules.fnChoose. If FRules accepts it, the images are relit
 * from FRules.BeepVolume and FRules plays a test beep. OK saves the setting through FRules and
 * closes the dialog as accepted, while Cancel rejects without saving.
 */
#include "uScannerSetting.h"

#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"

TfrmScannerSetting::TfrmScannerSetting(QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmScannerSetting"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(560, 330);
    setStyleSheet(QStringLiteral("TfrmScannerSetting { background: white; }"));
    fnTextLabel(this, QStringLiteral("스캐너 설정"), QRect(30, 16, 400, 40), 24);
    fnTextLabel(this, QStringLiteral(" 비프음 음량 조절"), QRect(30, 70, 400, 34), 18);
    // Level n sits at x = 30 + n * 126, so level 3 spans 408 to 528 inside the 560-wide dialog.
    // The lambda captures level by value, so each image reports its own index.
    for (int32_t level = 0; level < 4; ++level) {
        TImage* image = fnFixedImage(this, QStringLiteral("ImgBeepVolume%1").arg(level),
            QStringLiteral("IMG_SCANNER_BEEP_VOLUME%1_OFF").arg(level), QRect(30 + level * 126, 116, 120, 100));
        ImgBeepVolume[size_t(level)] = image;
        connect(image, &TImage::MouseDown, this, [this, level] { prChoose(level); });
    }
    btnCancel = fnStemImage(this, QStringLiteral("btnCancel"), QStringLiteral("IMG_POPUP_BASE_CONFIRM_CANCEL"),
        QRect(24, 240, 255, 70));
    btnOK = fnStemImage(this, QStringLiteral("btnOK"), QStringLiteral("IMG_POPUP_BASE_CONFIRM_OK"), QRect(281, 240, 255, 70));
    connect(btnCancel, &TImage::Click, this, &QDialog::reject);
    connect(btnOK, &TImage::Click, this, &TfrmScannerSetting::btnOKClick);
    prSetFormStyle(this);
    prShowLevels();
}

void TfrmScannerSetting::prShowLevels()
{
    for (int32_t level = 0; level < 4; ++level) {
        const bool chosen = level == FRules.BeepVolume();
        TImage* image = ImgBeepVolume[size_t(level)];
        // For example, with level 2 chosen this gives IMG_SCANNER_BEEP_VOLUME2_ON and _OFF for the
        // other three. Setting the down name to the same resource keeps the pressed look equal to
        // the latched one.
        image->setResName(QStringLiteral("IMG_SCANNER_BEEP_VOLUME%1_%2").arg(level).arg(chosen ? QStringLiteral("ON") : QStringLiteral("OFF")));
        image->setResDownName(image->ResName());
        prSetImageTag(image, chosen ? 1 : 0);
    }
}

void TfrmScannerSetting::prChoose(int32_t ALevel)
{
    // A refused level changes nothing on screen and plays no beep.
    if (!FRules.fnChoose(ALevel))
        return;
    // Lit before the beep, which holds the screen a moment per scanner.
    prShowLevels();
    // repaint paints at once, while update would wait for the event loop, which does not run until
    // the beep returns.
    repaint();
    FRules.prTestBeep();
}

void TfrmScannerSetting::btnOKClick()
{
    // The setting is stored before accept, so an accepted result always follows a save call.
    FRules.SaveScannerSetting();
    accept();
}

void TfrmScannerSetting::paintEvent(QPaintEvent*)
{
    prDrawFormFrame(this);
}
