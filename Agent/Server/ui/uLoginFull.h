#pragma once

#include "Agent/Server/ui/uBossSitePopUp.h"

// Why the login cannot go on: every permitted device is signed in.
class TfrmLoginFull : public TfrmBossSitePopUp
{
    Q_OBJECT

public:
    explicit TfrmLoginFull(QWidget* owner);
};
