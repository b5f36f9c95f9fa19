#pragma once

#include <array>

#include <QDialog>

class QLabel;
class QLineEdit;
class TImage;

// The 4-digit access keypad that guards remote support (screen type 0),
// the administrator settings (1) and the meal-ticket status screens (2).
// OK only after a correct code; closing it cancels.
class TfrmRemotSupportPASS : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmRemotSupportPASS(QWidget* owner);

    int32_t ScreenType() const { return FScreenType; }
    void setScreenType(int32_t value) { FScreenType = value; }

    QLabel* Lb_Login;
    QLineEdit* ed_PassNumber;
    QLabel* Lb_NotPass;
    std::array<TImage*, 10> Img_Num;  // Img_0 ... Img_9
    TImage* Img_AllDelete;
    TImage* Img_Back;
    TImage* Img_RemotConfirm;
    TImage* Img_Close;

    void Img_RemotConfirmClick();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TImage* fnKey(const QString& name, const QRect& place);
    void prKeyDown(TImage* key);
    void prShowError(const QString& text);

    int32_t FScreenType = 0;
};
