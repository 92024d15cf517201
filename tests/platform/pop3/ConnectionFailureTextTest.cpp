#include "platform/pop3/ConnectionFailureText.h"

#include "base/Utf.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

namespace {
// a server that offers only TLS versions below 1.2, which no test server here can be made to be
TEST(HandshakeFailureText, OldTlsVersionsNameTheVersionNeeded)
{
    for (const int reason : {SSL_R_TLSV1_ALERT_PROTOCOL_VERSION, SSL_R_UNSUPPORTED_PROTOCOL}) {
        const std::u16string message = HandshakeFailureText(ERR_PACK(ERR_LIB_SSL, 0, reason));
        EXPECT_TRUE(
            message.starts_with(u"TLSの接続に失敗しました。メールサーバーがTLS 1.2以上に対応していないようです。"))
            << Utf16ToUtf8(message);
        EXPECT_TRUE(message.ends_with(u")")) << "the library's reason kept";
    }
    EXPECT_EQ(HandshakeFailureText(0), u"TLSの接続に失敗しました。接続が切断されました。");
}
} // namespace
