#pragma once

#include <cstdint>

#include <QDialog>

class QLabel;
class TImage;

// The small borderless popup: a white client area of 510 x 300 with a
// 1-pixel black frame, and two button panels at the bottom, OK alone or
// Cancel and OK; a popup hides the one it does not use. Centred on its
// owner when shown.
class TfrmPopUpBase : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPopUpBase(QWidget* owner);

    QWidget* pnlClient;
    QWidget* pnlOKCancel;
    QWidget* pnlOK;
    TImage* btnOK;
    TImage* btnOK2;
    TImage* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Lays out a message label: one line while it fits the client width
    // less 50, else wrapped to that width and as high as the text; then
    // centred in the client area.
    void prLayoutMessageLabel(QLabel* label);

private:
    bool FStyled = false;
};

// The text of a message or confirm popup: title, a line break and message
// when both are given, else the one that is.
QString fnPopUpText(const QString& title, const QString& message);
// Stacks the labels as a column centred in the panel, each line centred.
void prCentreLabels(QWidget* panel, const QList<QLabel*>& labels);
// The text as a label shows it: line breaks as the platform writes them.
QString fnDisplayText(const QString& text);
// A label that shows service texts as they are (never as markup).
QLabel* fnPlainLabel(QWidget* parent, int32_t pixelSize);
