// The place search as the app asks it: the venues around the demo places.
#include "tools/demoserver/DemoPlaceSearch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Runs the search in-process, with no server, and parses the reply body; a body that is not JSON
// gives an empty object, so the checks below fail instead of crashing.
QJsonObject ask(const QString& query)
{
    return QJsonDocument::fromJson(DemoPlaceSearch::search(QUrlQuery(query)).body).object();
}

// Collects each result's "name" in the order the reply lists them, so the first entry is the one
// the search ranked first; a reply without "results" gives an empty list.
QStringList names(const QJsonObject& reply)
{
    QStringList list;
    for (const QJsonValue& place : reply.value(u"results").toArray())
        list << place.toObject().value(u"name").toString();
    return list;
}

} // namespace

TEST(DemoPlaceSearchTest, NearbyListsTheVenuesAroundADemoPlaceNearestFirst)
{
    // The app's query, the comma and the types' bars encoded as it sends them.
    const QJsonObject reply = ask(QStringLiteral(
        "location=39.913900%2C116.410900&radius=250&types=cafe%7Cbar&sensor=true&language=zh_CN"));
    EXPECT_EQ(reply.value(u"status").toString(), QStringLiteral("OK"));
    const QStringList found = names(reply);
    ASSERT_EQ(found.size(), 6);
    // Only the head of the order is pinned here; the rest is checked by count alone.
    EXPECT_EQ(found.first(), QStringLiteral("王府井大街便利店")) << "the nearest";
    const QJsonObject first = reply.value(u"results").toArray().first().toObject();
    EXPECT_TRUE(first.value(u"vicinity").toString().startsWith(QStringLiteral("东城区王府井大街")));
    const QJsonObject location = first.value(u"geometry").toObject().value(u"location").toObject();
    EXPECT_NEAR(location.value(u"lat").toDouble(), 39.9139, 0.01);
    EXPECT_FALSE(first.value(u"id").toString().isEmpty());
    EXPECT_TRUE(first.value(u"type").isArray());
}

TEST(DemoPlaceSearchTest, NameSearchMatchesAndFarAwayOrBadAsksAreAnswered)
{
    // This query sends the comma of the location unencoded, unlike the first test, so both forms
    // must parse; the name is percent-encoded UTF-8 as the app sends it.
    const QJsonObject cafes = ask(QStringLiteral(
        "location=31.237500,121.481000&radius=5000&name=%E5%92%96%E5%95%A1&sensor=true"));
    const QStringList found = names(cafes);
    ASSERT_FALSE(found.isEmpty());
    for (const QString& name : found)
        EXPECT_TRUE(name.endsWith(QStringLiteral("咖啡馆"))) << name.toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("南京东路咖啡馆")));

    // A place far from every demo place still gets a normal answer: status ZERO_RESULTS, not an
    // error.
    EXPECT_EQ(ask(QStringLiteral("location=48.85,2.35&radius=250")).value(u"status").toString(),
        QStringLiteral("ZERO_RESULTS"));
    // A location that is not two numbers is refused by search itself with HTTP 400, so the status
    // is read from the result rather than from a JSON body.
    EXPECT_EQ(DemoPlaceSearch::search(QUrlQuery(QStringLiteral("location=north"))).status, 400);
}
