/*
 * Turns route patterns into anchored regular expressions. Each request goes to the first route, in
 * the order added, whose path and method both match; the methods of routes matching only by path
 * are collected for a 405.
 */
#include "tools/demoserver/DemoRouter.h"

#include <algorithm>

void DemoRouter::add(const char* method, const QString& pattern, Handler handler)
{
    QString expression = QStringLiteral("^");
    const QStringList pieces = pattern.split(QStringLiteral("{id}"));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            expression += QStringLiteral("([0-9]{1,15})");
        expression += QRegularExpression::escape(pieces.at(i));
    }
    expression += u'$';
    m_routes.append({ QByteArray(method), QRegularExpression(expression), std::move(handler) });
}

DemoReply DemoRouter::dispatch(const DemoRequest& request, DemoServices services) const
{
    QByteArrayList allowed;
    for (const Route& route : m_routes) {
        const QRegularExpressionMatch match = route.path.match(request.path);
        if (!match.hasMatch())
            continue;
        if (route.method != request.method) {
            if (!allowed.contains(route.method))
                allowed.append(route.method);
            continue;
        }
        QList<qint64> params;
        for (int i = 1; i <= match.lastCapturedIndex(); ++i)
            params.append(match.captured(i).toLongLong());
        DemoCall call(request, std::move(params), services);
        try {
            return route.handler(call);
        } catch (const DemoFailure& failure) {
            return DemoReply::error(failure.status, failure.code);
        }
    }
    if (allowed.isEmpty())
        return DemoReply::error(404, 404);
    // Sorted so Allow reads the same whatever order the routes were added in: POST and GET give
    // "GET, POST".
    std::sort(allowed.begin(), allowed.end());
    return DemoReply::notAllowed(allowed.join(", "));
}
