#pragma once

#include <cstdint>

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class TImage;

// The text of the keypad's box and where its caret and selection lie.
struct TNumericEditState
{
    QString FText;
    int32_t FCaret = 0;
    int32_t FSelectionLength = 0;
};

// A candidate text of the box: accepted (a point in front gets a "0") when
// it is a number from 0 to 99.9 with at most one digit after the point and
// no leading zero; false leaves it as it was.
bool fnAcceptNumericText(QString& ACandidate);
// A key's text ("0".."9", "." or pasted text) or, with an empty key, the
// back key, on the state; false when refused (the state unchanged).
bool fnApplyNumericKey(TNumericEditState& AState, const QString& AKey);

// The on-screen keypad for one decimal number from 0 to 99.9: the caller
// sets the title, shows it modally and, on mrOk, reads InputValue.
class TfrmNumericInput : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmNumericInput(QWidget* AOwner);

    QString Title() const { return FTitle; }
    void setTitle(const QString& AValue);
    double InputValue() const;

    // A key picture pressed: "0".."9", "." or an empty text for back; only
    // while the box has the focus.
    void prKeyDown(const QString& AKey);
    void Img_ConfirmClick();

    QLabel* Lb_Title;
    QLineEdit* Nb_Input;
    TImage* Img_Dot;
    TImage* Img_Back;
    TImage* Img_Confirm;
    TImage* ImgClose;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

private:
    void prApply(const QString& AKey);

    QString FTitle;
};
