#pragma once

#include <cstdint>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;
class TImage;

// The controls the settings screens build again and again, each named and
// placed in one call.

// A pressable picture: "<stem>_OFF" idle, "<stem>_ON" while pressed and,
// when asked, "<stem>_DISABLE" while disabled.
TImage* fnStemImage(QWidget* AParent, const QString& AName, const QString& AStem, const QRect& APlace,
    bool ADisable = false);
// A picture that the screen switches itself: the same one pressed or not.
TImage* fnFixedImage(QWidget* AParent, const QString& AName, const QString& AResName, const QRect& APlace);
// A plain-text label in the given pixel size.
QLabel* fnTextLabel(QWidget* AParent, const QString& AText, const QRect& APlace, int32_t APixelSize = 15);
// One line of text in parts, each a label as wide as its text placed after
// the one before from the point on: the blanks a part starts with stay as
// room before its label, and an accented part is drawn in the accent colour.
struct TTextPart
{
    QString FText;
    bool FAccent = false;
};
QList<QLabel*> fnTextLine(QWidget* AParent, const QList<TTextPart>& AParts, const QPoint& AAt, int32_t APixelSize,
    int32_t AHeight = 20);
// A centred edit that takes only digits, up to the length.
QLineEdit* fnDigitEdit(QWidget* AParent, const QString& AName, int32_t AMaxLength, const QRect& APlace);
// The latch state a screen keeps on a picture (1 lit, 0 not).
void prSetImageTag(TImage* AImage, int32_t ATag);
int32_t fnImageTag(const TImage* AImage);
