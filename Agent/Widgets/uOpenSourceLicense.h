#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QAbstractButton;
class QButtonGroup;
class QTextEdit;
class TImage;

// One row of the licence table: the button's caption and the Debian
// package whose licence texts it shows.
struct TLicenceEntry
{
    QString FCaption;
    QString FPackage;
};

// The rows of the licence table that ships in the resources.
QList<TLicenceEntry> fnLicenceEntries();
// The package's copyright text followed by each common licence it names;
// empty when the resources hold no text for it.
QString fnLicenceText(const QString& package);

// The licence texts of what the agent is built with: one button per
// component, exactly one pressed, its text in a read-only view.
class TfrmOpenSourceLicense : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmOpenSourceLicense(QWidget* owner);

    QList<QAbstractButton*> FButtons;
    QTextEdit* St_Text;
    TImage* Img_Close;
    TImage* Img_ScrollUp;
    TImage* Img_ScrollDown;

    static constexpr int cScrollStep = 50;

    void prScrollBy(int pixels);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void prShowEntry(int index);

    QList<TLicenceEntry> FEntries;
    QButtonGroup* FGroup;
};
