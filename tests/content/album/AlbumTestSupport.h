#pragma once

#include "content/album/QXDaySections.h"
#include "platform/framework/table/SectionDataSource.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableStringItem.h"
#include "shell/list/QXEmptyListItem.h"
#include "tests/content/square/ContentScreenFixture.h"

#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>
#include <utility>

namespace albumtest {

/// Milliseconds of a local time on a day of March 2012.
inline qint64 marchMs(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2012, 3, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

inline QJsonObject userJson(qint64 id, const QString& nickname)
{
    return QJsonObject { { "id", id }, { "nickname", nickname } };
}

inline QJsonObject mediumJson(qint64 id, int type, const QString& body, qint64 createMs,
    qint64 creatorId = 2000, const QString& creator = QStringLiteral("咕友"))
{
    QJsonObject medium { { "id", id }, { "mediumType", type }, { "description", body },
        { "createTime", createMs }, { "creator", userJson(creatorId, creator) } };
    if (type == 1)
        medium.insert("urlV3_1", QStringLiteral("/media/photo-%1.jpg").arg(id));
    return medium;
}

// A list the fake server pages through, {"@count": n, KEY: [...]}, whose entries a
// DELETE of "media.cn.json?ids=" removes; the pages asked for are kept.
struct ServedList
{
    QString key = QStringLiteral("medium");
    QList<QJsonObject> entries;
    QSet<int> failingPages;
    QList<int> pagesAsked;
    bool refuseRemoval = false;
    // Answer a page as one object instead of a list of one.
    bool singleObject = false;
    // The "@count" sent; the number of entries when unset.
    std::optional<QJsonValue> count;
    // Called with the page asked for before it is made (the list may change meanwhile).
    std::function<void(int)> beforePage;
    // The server's own page size whatever is asked (0: as asked).
    int ownPageSize = 0;
    // When set: the indexes into `entries` of what page N holds, whatever its size (the
    // server's order moved between pages).
    std::function<QList<int>(int)> pageIndexes;
    // Holds the removals' answers while shut.
    QPointer<FakeServerGate> removalGate;
    // Else a removal waits for handleRemovals().
    bool removeOnArrival = true;
    QList<qint64> removalsWaiting;

    FakeServerReply page(const FakeServerRequest& request)
    {
        const int number = request.queryValue(QStringLiteral("pageNumber")).toInt();
        const int size = ownPageSize > 0
            ? ownPageSize
            : request.queryValue(QStringLiteral("pageSize")).toInt();
        pagesAsked << number;
        if (beforePage)
            beforePage(number);
        if (failingPages.contains(number) || size <= 0)
            return FakeServerReply::json("{}", 500);
        QJsonArray items;
        if (pageIndexes) {
            for (const int i : pageIndexes(number))
                items.append(entries.value(i));
        } else {
            for (int i = (number - 1) * size; i < entries.size() && i < number * size; ++i)
                items.append(entries.at(i));
        }
        QJsonObject reply { { "@count", count.value_or(QJsonValue(int(entries.size()))) } };
        if (singleObject && items.size() == 1)
            reply.insert(key, items.first());
        else
            reply.insert(key, items);
        return FakeServerReply::json(QJsonDocument(reply).toJson());
    }

    FakeServerReply remove(const FakeServerRequest& request)
    {
        if (refuseRemoval)
            return FakeServerReply::json("{}", 500);
        const qint64 id = request.queryValue(QStringLiteral("ids")).toLongLong();
        removalsWaiting << id;
        if (removeOnArrival)
            handleRemovals();
        FakeServerReply reply = FakeServerReply::json("{}");
        reply.heldBy = removalGate;
        return reply;
    }

    // Drops the entries whose removal was put off.
    void handleRemovals()
    {
        for (const qint64 id : std::exchange(removalsWaiting, {}))
            entries.removeIf(
                [id](const QJsonObject& e) { return e.value("id").toInteger() == id; });
    }
};

/// The rows of a sectioned source, one string per section: "day 2012-03-03: a b" for a
/// dated section, ": ..." for one without a title; a row is what `describe` says of it,
/// else its kind.
inline QStringList sectionsOf(
    const SectionDataSource* source, const std::function<QString(const TableItemPtr&)>& describe)
{
    QStringList out;
    for (const TableSection& section : source->sections()) {
        QString line;
        if (!section.title.isEmpty()) {
            const double seconds = section.title.toDouble();
            const QDateTime date
                = QDateTime::fromMSecsSinceEpoch(qint64((seconds + 978307200.0) * 1000.0));
            line = QStringLiteral("day ") + date.toString(QStringLiteral("yyyy-MM-dd"));
        }
        line += u':';
        for (const TableItemPtr& item : section.items) {
            line += u' ';
            if (const QString own = describe(item); !own.isEmpty())
                line += own;
            else if (const auto* more = dynamic_cast<const TableMoreButtonItem*>(item.get()))
                line += more->text();
            else if (const auto* text = dynamic_cast<const TableStringItem*>(item.get()))
                line += QStringLiteral("[") + text->string() + u']';
            else if (const auto* empty = dynamic_cast<const QXEmptyListItem*>(item.get()))
                line += QStringLiteral("<") + empty->text() + u'>';
            else
                line += QStringLiteral("?");
        }
        out << line;
    }
    return out;
}

} // namespace albumtest
