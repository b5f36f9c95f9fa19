#pragma once

#include <QString>

// The one place where secrets are taken out of texts bound for a log line:
// the values of "cert_no", "ots_access_token" and "file_enc_key" in JSON,
// the word after "Bearer", the token of "otsAccessToken=" links and the
// current access token wherever it stands become "***".
QString fnMaskSecrets(const QString& text);
