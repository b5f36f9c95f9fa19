#pragma once

#include <QString>

// The one place where secrets are taken out of texts bound for a log line,
// in one pass over the text, however long a value. Each becomes "***":
// - the values of the JSON members "cert_no", "certNo", "ots_access_token",
//   "file_enc_key" and "pw" (the login's access number), the key in any case;
// - the word after "Bearer";
// - the token of "otsAccessToken=" links;
// - the user and password of an address ("https://user:pass@host");
// - the current access token wherever it stands, also JSON-escaped ("\/").
QString fnMaskSecrets(const QString& text);
