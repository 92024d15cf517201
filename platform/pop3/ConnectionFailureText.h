#pragma once

#include <string>

// The messages of a connection that failed in a way the user can mend, each saying what to check (the
// POP3S box, the port, the server's certificate, the clock) before the reason the system was given.

// A server certificate that failed verification with the library's verify result.
std::u16string CertificateFailureText(long verifyResult, const std::string& host);
// A handshake that failed with the library's error code (0 when it gave none: the server hung up).
std::u16string HandshakeFailureText(unsigned long errorCode);
// A plain connection that got no greeting: the server hung up or kept silent (the reason).
std::u16string NoGreetingText(const std::u16string& reason);
// A plain connection whose server answered in TLS.
std::u16string TlsAnswerText();
