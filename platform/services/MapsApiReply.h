#pragma once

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
