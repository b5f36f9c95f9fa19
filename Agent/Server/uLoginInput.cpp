/*
 * Applies the on-screen keypad keys to a TEditState. The selection is clamped into the text before
 * use. Every edit ends with the caret after the change and the selection emptied.
 */
#include "uLoginInput.h"

#include <algorithm>

namespace {

constexpr int32_t cAccessNoLength = 6;
constexpr int32_t cBizNoLength = 10;
constexpr int32_t cBizNoSubLength = 14;

int32_t fnClamp(int32_t position, const QString& text)
{
    // Keeps a position within 0..size of the given text.
    return std::clamp(position, int32_t(0), int32_t(text.size()));
}

// The selection within the text, as start and length; length 0 for none.
std::pair<int32_t, int32_t> fnSelection(const TEditState& edit)
{
    const int32_t start = fnClamp(edit.FSelStart, edit.FText);
    // A negative length counts as 0 and the end is clamped. For example, with text length 4, start
    // 2 and length 9, the end clamps to 4, giving start 2 and length 2.
    const int32_t end = fnClamp(edit.FSelStart + std::max(edit.FSelLength, int32_t(0)), edit.FText);
    return {start, end - start};
}

void prPlaceCaret(TEditState& edit, int32_t caret)
{
    edit.FCaret = caret;
    edit.FSelStart = caret;
    edit.FSelLength = 0;
}

} // namespace

int32_t fnLoginFieldMaxLength(TLoginField field, TBizNoForm form)
{
    if (field == lfPass)
        return cAccessNoLength;
    return form == bfBizNoSub ? cBizNoSubLength : cBizNoLength;
}

bool fnKeypadDigit(TEditState& edit, QChar digit, int32_t maxLength)
{
    const auto [selStart, selLength] = fnSelection(edit);
    // The full check uses the untrimmed length, while the insertion below works on the trimmed
    // text.
    if (selLength == 0 && edit.FText.size() >= maxLength)
        return false;
    const QString trimmed = edit.FText.trimmed();
    if (selLength > 0) {
        // The selection was measured on the untrimmed text, so its start is clamped again to the
        // trimmed one.
        const int32_t start = fnClamp(selStart, trimmed);
        edit.FText = trimmed.left(start) + digit + trimmed.mid(start + selLength);
        prPlaceCaret(edit, start + 1);
        return true;
    }
    // The caret is likewise clamped to the trimmed text before the digit goes in.
    const int32_t caret = fnClamp(edit.FCaret, trimmed);
    edit.FText = trimmed.left(caret) + digit + trimmed.mid(caret);
    prPlaceCaret(edit, caret + 1);
    return true;
}

void prKeypadClear(TEditState& edit)
{
    edit.FText.clear();
    prPlaceCaret(edit, 0);
}

void prKeypadBack(TEditState& edit)
{
    const auto [selStart, selLength] = fnSelection(edit);
    if (selLength > 0) {
        edit.FText.remove(selStart, selLength);
        prPlaceCaret(edit, selStart);
        return;
    }
    const int32_t caret = fnClamp(edit.FCaret, edit.FText);
    // At the start of the text nothing is removed, but the caret is still reset to 0 with no
    // selection.
    if (caret == 0) {
        prPlaceCaret(edit, 0);
        return;
    }
    edit.FText.remove(caret - 1, 1);
    prPlaceCaret(edit, caret - 1);
}

void prCutToMaxLength(TEditState& edit, int32_t maxLength)
{
    // Only a longer text is cut; a text at or under the limit keeps its caret and selection.
    if (edit.FText.size() <= maxLength)
        return;
    edit.FText.truncate(maxLength);
    prPlaceCaret(edit, maxLength);
}
