/*
 * Builds NetError values from either a transport-level code or an HTTP status, each with a short
 * text. codeForReplyError translates Qt's reply errors into NetErrorCode values, and network() and
 * httpStatus() wrap a code together with textForCode's wording. textForCode treats any positive
 * code it has no case for as an HTTP status.
 */
#include "platform/net/NetError.h"

// A transport failure carries no body.
NetError NetError::network(int code)
{
    return NetError { code, {}, textForCode(code) };
}

// Every other status keeps its body.
NetError NetError::httpStatus(int status, const QByteArray& body)
{
    // A 304 carries no bytes: it has no body by definition.
    return NetError { status, status == 304 ? QByteArray() : body, textForCode(status) };
}

// Several Qt errors fold into one code: TimeoutError and ProxyTimeoutError both become kTimedOut.
// Anything unlisted, including HTTP-level errors such as ContentNotFoundError, becomes kUnknown.
// kReplyTooLarge and kBadUrl have texts, but this function never returns them.
int NetError::codeForReplyError(QNetworkReply::NetworkError error)
{
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::ConnectionRefusedError:
    case E::ProxyConnectionRefusedError:
        return NetErrorCode::kCannotConnectToHost;
    case E::RemoteHostClosedError:
    case E::ProxyConnectionClosedError:
    case E::TemporaryNetworkFailureError:
        return NetErrorCode::kNetworkConnectionLost;
    case E::HostNotFoundError:
    case E::ProxyNotFoundError:
        return NetErrorCode::kCannotFindHost;
    case E::TimeoutError:
    case E::ProxyTimeoutError:
        return NetErrorCode::kTimedOut;
    case E::OperationCanceledError:
        return NetErrorCode::kCancelled;
    case E::SslHandshakeFailedError:
        return NetErrorCode::kSecureConnectionFailed;
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
        return NetErrorCode::kNotConnectedToInternet;
    case E::TooManyRedirectsError:
        return NetErrorCode::kTooManyRedirects;
    case E::InsecureRedirectError:
        return NetErrorCode::kRedirectRefused;
    case E::ProxyAuthenticationRequiredError:
    case E::AuthenticationRequiredError:
        return NetErrorCode::kAuthenticationRequired;
    case E::ProtocolUnknownError:
        return NetErrorCode::kUnsupportedUrl;
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure:
        return NetErrorCode::kBadServerResponse;
    default:
        return NetErrorCode::kUnknown;
    }
}

// The listed codes get fixed wording. kUnknown has no case here, so its text comes from the
// fallback below.
QString NetError::textForCode(int code)
{
    switch (code) {
    case NetErrorCode::kCancelled:
        return QStringLiteral("cancelled");
    case NetErrorCode::kBadUrl:
        return QStringLiteral("bad URL");
    case NetErrorCode::kTimedOut:
        return QStringLiteral("timed out");
    case NetErrorCode::kUnsupportedUrl:
        return QStringLiteral("unsupported URL");
    case NetErrorCode::kCannotFindHost:
        return QStringLiteral("host not found");
    case NetErrorCode::kCannotConnectToHost:
        return QStringLiteral("cannot connect to host");
    case NetErrorCode::kNetworkConnectionLost:
        return QStringLiteral("connection lost");
    case NetErrorCode::kTooManyRedirects:
        return QStringLiteral("too many redirects");
    case NetErrorCode::kNotConnectedToInternet:
        return QStringLiteral("not connected");
    case NetErrorCode::kRedirectRefused:
        return QStringLiteral("redirect to another origin refused");
    case NetErrorCode::kBadServerResponse:
        return QStringLiteral("bad server response");
    case NetErrorCode::kAuthenticationRequired:
        return QStringLiteral("authentication required");
    case NetErrorCode::kReplyTooLarge:
        return QStringLiteral("reply too large");
    case NetErrorCode::kSecureConnectionFailed:
        return QStringLiteral("secure connection failed");
    default:
        break;
    }
    // An HTTP status such as 503 reads "HTTP status 503". Any other unlisted value, zero or
    // negative, reads "network error" followed by the number.
    if (code > 0)
        return QStringLiteral("HTTP status %1").arg(code);
    return QStringLiteral("network error %1").arg(code);
}
