/*
 * Turns failure codes of the TLS library and plain-connection failures into Japanese messages for
 * the user. The certificate and handshake functions each pick an advice text by code and fall back
 * to the library's own wording for codes without one. Nothing here keeps state, opens connections
 * or throws an error of its own; callers pass in what they learned and raise the result
 * themselves.
 */
#include "platform/pop3/ConnectionFailureText.h"

#include "base/Utf.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace {
// Shared by the three messages that suspect a mismatch between the POP3S box and the port, so
// their advice stays the same.
const std::u16string kCheckBoxAndPort
    = u"「POP3S」のチェックとポート番号 (POP3Sは通常995、POP3は110) を確かめてください。";

// An empty reason adds no brackets, so a message never ends in "()".
std::u16string WithReason(std::u16string text, const std::u16string& reason)
{
    return reason.empty() ? text : text + u"(" + reason + u")";
}

std::u16string LibraryText(unsigned long code)
{
    // The library cuts longer texts to the buffer and ends them with a zero, so the conversion can
    // read it as a C string.
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return Utf8ToUtf16(text);
}
} // namespace

std::u16string CertificateFailureText(long verifyResult, const std::string& host)
{
    const std::u16string first = u"サーバー証明書を検証できません。";
    const std::u16string reason = Utf8ToUtf16(X509_verify_cert_error_string(verifyResult));
    switch (verifyResult) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
        return WithReason(first
                              + u"証明書を発行した認証局が信頼されていません。自己署名や私設の認証局の証明書を使う"
                                u"サーバーなら、その認証局の証明書をシステムの証明書ストアに加えるか、環境変数 "
                                u"SSL_CERT_FILE か SSL_CERT_DIR で示してください。",
                          reason);
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return WithReason(first
                              + u"サーバーの証明書の有効期限が切れています。このコンピューターの日付と時刻が正しいかを"
                                u"確かめてください。正しければ、サーバーの証明書の更新が必要です。",
                          reason);
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return WithReason(first
                              + u"サーバーの証明書の有効期間がまだ始まっていません。このコンピューターの日付と時刻が"
                                u"正しいかを確かめてください。",
                          reason);
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return WithReason(first + u"サーバーの証明書はメールサーバー \"" + Utf8ToUtf16(host)
                              + u"\" のものではありません。メールサーバー名が証明書にある名前 "
                                u"(プロバイダーが案内するサーバー名) と同じかを確かめてください。",
                          reason);
    // Results without advice of their own still show the library's wording, directly after the
    // first sentence.
    default:
        return first + reason;
    }
}

std::u16string HandshakeFailureText(unsigned long errorCode)
{
    const std::u16string first = u"TLSの接続に失敗しました。";
    if (errorCode == 0)
        return first + u"接続が切断されました。";
    const std::u16string reason = LibraryText(errorCode);
    // Reason numbers are counted separately in each part of the library, so they can be compared
    // with the SSL_R_ values only once the code is known to come from the SSL part.
    if (ERR_GET_LIB(errorCode) != ERR_LIB_SSL)
        return first + reason;
    switch (ERR_GET_REASON(errorCode)) {
    // Typical of a plain server: when "+OK" is read as a TLS record header, '+' takes the place of
    // the type and "OK" that of the version.
    case SSL_R_WRONG_VERSION_NUMBER:
    case SSL_R_PACKET_LENGTH_TOO_LONG:
    case SSL_R_RECORD_LENGTH_MISMATCH:
        return WithReason(first
                              + u"メールサーバーがTLSで応答しません。このポートはPOP3Sではなく、通常のPOP3の"
                                u"ポートかもしれません。"
                              + kCheckBoxAndPort,
                          reason);
    case SSL_R_TLSV1_ALERT_PROTOCOL_VERSION:
    case SSL_R_UNSUPPORTED_PROTOCOL:
    case SSL_R_NO_PROTOCOLS_AVAILABLE:
        return WithReason(first
                              + u"メールサーバーがTLS 1.2以上に対応していないようです。サーバーがTLS 1.2以上を"
                                u"使えるかを、サーバーの管理者に確かめてください。",
                          reason);
    default:
        return first + reason;
    }
}

std::u16string NoGreetingText(const std::u16string& reason)
{
    return WithReason(u"メールサーバーから挨拶 (+OK) が届きません。POP3S (TLS) のポートにPOP3Sなしで接続しているかも"
                      u"しれません。"
                          + kCheckBoxAndPort,
                      reason);
}

std::u16string TlsAnswerText()
{
    return u"メールサーバーがTLSで応答しました。このポートはPOP3Sのポートです。" + kCheckBoxAndPort;
}
