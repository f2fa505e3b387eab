#pragma once

#include "tests/content/square/ContentScreenFixture.h"

#include <QSet>

namespace contenttest {

// The hot media the fake server pages through: {"@count": total, "medium": [...]}, and
// the pages asked for.
struct ServedMedia
{
    int total = 0;
    int type = 1;
    QSet<int> failingPages;
    QList<int> pagesAsked;
    // Ids the page after the first repeats from the one before (the order moved).
    bool repeatAcrossPages = false;
    // The server's own page size, whatever is asked (0: the size asked).
    int ownPageSize = 0;
    // Every page asked is served as the first (a server that repeats itself).
    bool firstPageAlways = false;

    FakeServerReply page(const FakeServerRequest& request)
    {
        int number = request.queryValue(QStringLiteral("pageNumber")).toInt();
        const int size = ownPageSize > 0
            ? ownPageSize
            : request.queryValue(QStringLiteral("pageSize")).toInt();
        pagesAsked << number;
        if (failingPages.contains(number))
            return FakeServerReply::json("{}", 500);
        if (firstPageAlways)
            number = 1;
        QJsonArray items;
        int first = (number - 1) * size;
        if (repeatAcrossPages && number > 1)
            first -= 2;
        for (int i = first; i < total && i < number * size; ++i)
            items.append(mediumJson(100 + i, type, QStringLiteral("热门%1").arg(i + 1)));
        return FakeServerReply::json(
            QJsonDocument(QJsonObject { { "@count", total }, { "medium", items } }).toJson());
    }
};

} // namespace contenttest
