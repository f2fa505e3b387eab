#pragma once

#include "tools/demoserver/DemoCall.h"
#include "tools/demoserver/DemoRequest.h"

#include <QList>
#include <QRegularExpression>
#include <functional>

// The route table of the API. A route is a method and a path below "/api/" in
// which "{id}" stands for a positive number:
//     router.add("GET", "users/{id}/friends.cn.json", [](DemoCall& call) { ... });
// dispatch() answers every request: an unknown path gets 404 and a known path
// with another method 405 naming the methods it takes (Allow), both in the API's
// error shape; a handler's DemoFailure becomes its error reply.
class DemoRouter final
{
public:
    using Handler = std::function<DemoReply(DemoCall&)>;

    void add(const char* method, const QString& pattern, Handler handler);
    [[nodiscard]] DemoReply dispatch(const DemoRequest& request, DemoServices services) const;
    [[nodiscard]] qsizetype size() const { return m_routes.size(); }

private:
    struct Route
    {
        QByteArray method;
        QRegularExpression path;
        Handler handler;
    };
    QList<Route> m_routes;
};
