#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;
class TImage;

// An image button of the delivery-agency screens that also carries its
// caption, so that it reads even where its picture is plain; the caption
// lets every press through to the image.
TImage* fnCaptionImage(QWidget* AParent, const QString& AName, const QString& AStem, const QString& ACaption,
                       const QRect& APlace);
// The caption label of such an image.
QLabel* fnImageCaption(const TImage* AImage);
// Marks the caption as chosen (accent colour and frame) or not.
void prSetCaptionChosen(TImage* AImage, bool AChosen);
