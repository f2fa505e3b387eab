#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// What the compose panes collected, as the publish request handler sends it. The
// screens fill these from the panes' items; an absent part is std::nullopt.

// A place ("location" of a medium). A field left unset is not sent; an empty text
// is sent as it is.
struct QXPublishPlace
{
    std::optional<QString> country;
    std::optional<QString> state;
    std::optional<QString> city;
    std::optional<QString> district;
    std::optional<QString> street;
    std::optional<QString> detailAddress;
    std::optional<QString> remark;
    // Sent only when both are non-zero.
    double latitude = 0;
    double longitude = 0;
};

// A photo ready for upload: Base64 of a JPEG and its type ("jpg").
struct QXPublishPhoto
{
    QString data;
    QString mimeType = QStringLiteral("jpg");
};

// An event: where (remark, detail address, city, position) and when. The times go
// only when both are valid.
struct QXPublishEvent
{
    QXPublishPlace place;
    QDateTime startTime;
    QDateTime endTime;
};

// The micro-blogs a post is shared to.
struct QXPublishShare
{
    bool shareToSina = false;
    bool shareToTenr = false;
    bool shareToRenr = false;
};
