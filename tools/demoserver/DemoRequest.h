#pragma once

#include "tools/demoserver/DemoReply.h"

#include <QByteArray>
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
};
