#pragma once

#include <memory>

#include <QObject>

// The system's sleep notices: the login manager announces a suspend before
// it happens and the resume after it.
class TPowerSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~TPowerSource() override = default;

Q_SIGNALS:
    // starting: true before the system sleeps, false once it has woken.
    void prepareForSleep(bool starting);
};

// The login manager's notices on the system bus; a source that never
// reports when there is no such bus.
std::unique_ptr<TPowerSource> fnCreateSystemPowerSource(QObject* parent = nullptr);
