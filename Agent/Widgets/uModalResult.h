#pragma once

// The modal results the order screens tell apart, with the numbers their
// callers compare (a dialog ends with done(result)).
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3 };
