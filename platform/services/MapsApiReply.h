#pragma once

#include "platform/net/NetError.h"

#include <QJsonObject>
#include <QString>
#include <optional>

class QByteArray;

// The envelope every maps web API reply shares: a JSON object whose "status" text
// says whether the rest holds an answer ("OK", "ZERO_RESULTS" or a refusal).
struct MapsApiReply final
{
    QJsonObject root;
    QString status;

    // Empty when the body is not such an object.
    [[nodiscard]] static std::optional<MapsApiReply> parse(const QByteArray& body);
};

// A transport failure of a maps request as the client's error: a time-out, an HTTP
// status or a network error. `Error` is the client's own error type.
template <typename Error> [[nodiscard]] Error mapsErrorFromNet(const NetError& netError)
{
    Error error;
    error.code = netError.code;
    if (netError.code == NetErrorCode::kTimedOut)
        error.kind = Error::Kind::Timeout;
    else if (netError.code > 0)
        error.kind = Error::Kind::HttpStatus;
    else
        error.kind = Error::Kind::Network;
    return error;
}
