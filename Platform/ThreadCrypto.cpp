/*
 * Closes the calling thread's kept HTTPS connections, then frees its TLS library state.
 */
#include "Platform/ThreadCrypto.h"

#include <openssl/crypto.h>

#include "Platform/Http.h"

void prReleaseThreadCryptoState()
{
    prCloseThreadHttpConnections();
    OPENSSL_thread_stop();
}
