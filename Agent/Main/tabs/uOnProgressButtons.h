#pragma once

#include <QHash>
#include <QStackedWidget>
#include <QString>

#include "Agent/Main/tabs/uActionButtons.h"
#include "Agent/Main/tabs/uOnProgressRules.h"

class QLabel;
class TImage;

// The in-progress tab's button area `pgButtons`: four pages without visible
// tabs (before and after acceptance, each also for the own fleet) and the
// preparation-time panels on the before-acceptance pages. What the buttons
// start belongs to the order actions; here they are shown, hidden, enabled
// and pictured.
class TOnProgressButtons final : public QStackedWidget
{
    Q_OBJECT

public:
    explicit TOnProgressButtons(QWidget* parent);

    // Shows the page of the matrix, or none, and applies its looks.
    void prApply(const TActionButtons& AButtons);
    // The page shown; bpNone while the area is hidden.
    TButtonPage fnPage() const;
    // Hides the area and every page.
    void prHidePages();
    void prDrawPrepareTimes(const TPrepareTimeButtons& ATimes);

    // A control of the area by name (buttons are TImage, panels QWidget).
    QWidget* fnControl(const QString& AName) const { return FControls.value(AName); }
    TImage* fnButton(const QString& AName) const;

private:
    QWidget* fnNewPage(const char* AName, std::initializer_list<const char*> AButtons);
    QWidget* fnTimePanel(QWidget* APage, const char* APanel, const char* AButton, const char* AKind,
                         std::initializer_list<std::pair<const char*, const char*>> ALabels);
    TImage* fnAddButton(QWidget* APage, const char* AName, const QString& APicture);
    void prLoadButtonImages();
    void prSetTimeLine(const char* AButton, const char* AKind, int32_t ATag);
    void prSetLabel(const char* AName, const QString& AText);

    QHash<QString, QWidget*> FControls;
    QHash<TButtonPage, QWidget*> FPages;
};
