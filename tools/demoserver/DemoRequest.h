#pragma once

#include "tools/demoserver/DemoReply.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrlQuery>

// One API request as the demo server sees it, free of the HTTP layer so the
// tests can hand requests to the API directly.
struct DemoRequest
{
    QByteArray method; // "GET", "POST", "PUT", "DELETE"
    QString path; // below "/api/", leading slashes removed: "users/5.cn.json"
    QUrlQuery query;
    QByteArray body;
    // The JPEGs of the request's uploads, in order, once worked off the server's thread
    // (DemoPictureWork); the request is then run again to store them.
    QList<QByteArray> pictures;
};
