#pragma once

#include <cstdint>

#include <QString>

#include "Agent/Server/uLoginView.h"

// A digits-only edit as the on-screen keypads change it: its text, caret and
// selection (a selection of length 0 is none).
struct TEditState
{
    QString FText;
    int32_t FCaret = 0;
    int32_t FSelStart = 0;
    int32_t FSelLength = 0;
};

// The most characters a login field holds: 6 for the access number, 10 or
// 14 for the business number by its form.
int32_t fnLoginFieldMaxLength(TLoginField field, TBizNoForm form);

// A digit key: refused (false) when nothing is selected and the edit is
// full; otherwise the digit goes in at the caret of the trimmed text,
// replacing a selection, and the caret moves behind it.
bool fnKeypadDigit(TEditState& edit, QChar digit, int32_t maxLength);
// The clear key.
void prKeypadClear(TEditState& edit);
// The back key: the selection goes, or else the character before the caret.
void prKeypadBack(TEditState& edit);
// A change of the number form to a shorter one: a longer text is cut and the
// caret put at its end.
void prCutToMaxLength(TEditState& edit, int32_t maxLength);
