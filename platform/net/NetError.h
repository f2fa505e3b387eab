#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

// Stable failure codes of the request layer. Positive codes are HTTP statuses;
// negative ones name a transport failure, numbered like the classic URL-loading
// error codes so logs and server-side reports read the same on every client.
namespace NetErrorCode {
inline constexpr int kUnknown = -1;
inline constexpr int kCancelled = -999;
inline constexpr int kBadUrl = -1000;
inline constexpr int kTimedOut = -1001;
inline constexpr int kUnsupportedUrl = -1002;
inline constexpr int kCannotFindHost = -1003;
inline constexpr int kCannotConnectToHost = -1004;
inline constexpr int kNetworkConnectionLost = -1005;
inline constexpr int kTooManyRedirects = -1007;
inline constexpr int kNotConnectedToInternet = -1009;
// A redirect to another host (or from https to http) is refused.
inline constexpr int kRedirectRefused = -1010;
inline constexpr int kBadServerResponse = -1011;
inline constexpr int kAuthenticationRequired = -1013;
// The reply is larger than the queue's cap, announced or while it streamed in.
inline constexpr int kReplyTooLarge = -1103;
inline constexpr int kSecureConnectionFailed = -1200;
} // namespace NetErrorCode

// The failure of one request: an HTTP status outside 200-299 (with the reply's
// bytes, except for 304) or a negative transport code with no bytes.
struct NetError
{
    int code = 0;
    QByteArray responseData;
    QString text;

    [[nodiscard]] bool isNetworkFailure() const { return code < 0; }

    [[nodiscard]] static NetError network(int code);
    [[nodiscard]] static NetError httpStatus(int status, const QByteArray& body);
    // Maps a transport error of Qt Network to one of the codes above.
    [[nodiscard]] static int codeForReplyError(QNetworkReply::NetworkError error);
    // A short English description for logs; never shown to users.
    [[nodiscard]] static QString textForCode(int code);
};
