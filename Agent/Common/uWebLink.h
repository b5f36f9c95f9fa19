#pragma once

#include <QString>

// Addresses that the service hands over for the browser (notice links, the
// owner web site): only absolute http or https addresses with a host pass,
// so a service text can never name a local file or a program to run.
bool fnIsWebLink(const QString& url);
// The same, https only: what the notice pictures are fetched from.
bool fnIsSecureWebLink(const QString& url);
