#pragma once

#include <cstdint>

#include <QDialog>

class QLabel;
class TImage;

// The borderless order-screen popups: a white form of a fixed client size
// with a 1-pixel black frame, centred on its owner's window when shown, its
// buttons image buttons that end it with their modal result.
class TfrmOrderPopupBase : public QDialog
{
    Q_OBJECT

public:
    TfrmOrderPopupBase(QWidget* AOwner, int32_t AClientWidth, int32_t AClientHeight);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // A white panel of the form at the place given in client coordinates.
    QWidget* fnPanel(const QRect& APlace);
    // An image button with its rest and pressed pictures ("<name>_OFF",
    // "<name>_ON") that ends the popup with the result.
    TImage* fnButton(QWidget* AParent, const char* AName, const QRect& APlace, const QString& APicture,
                     int AModalResult);
    // A plain-text label of the size, with the text.
    static QLabel* fnLabel(QWidget* AParent, const char* AName, const QString& AText, int32_t APixelSize,
                           bool ABold = false);

private:
    bool FStyled = false;
};

// One label of a message panel: sized to its text on one line; when that
// is wider than the panel less 50 pixels, wrapped at that width and grown
// to the wrapped height; then centred horizontally.
void prPlaceMessageLabel(QLabel* ALabel);
