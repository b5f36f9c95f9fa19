#pragma once

#include "Agent/Widgets/uPopUpBase.h"

// The owner's free text pushed from the owner web site, with OK. A newer
// text replaces the shown one.
class TfrmBossNotification : public TfrmPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmBossNotification(QWidget* owner);

    QLabel* lblMsg;

    QString Contents() const { return FContents; }
    void setContents(const QString& value);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void prLayoutContents();

    QString FContents;
};
