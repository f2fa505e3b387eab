#pragma once

// A medium and its comments as the fake server holds them, and a stand-in for the
// detail screen that records what the data source and the rows ask of it.

#include "content/detail/MediaDetailScreen.h"
#include "tests/content/square/ContentScreenFixture.h"

#include <QJsonArray>
#include <QPointer>
#include <QSet>

namespace detailtest {

inline QJsonObject userJson(qint64 id, const QString& nickname, int gender = 1)
{
    return { { "id", id }, { "nickname", nickname }, { "gender", gender } };
}

inline QJsonObject commentJson(qint64 id)
{
    return { { "id", id }, { "bodyV3_1", QStringLiteral("评论%1").arg(id) },
        { "creator", userJson(5000 + id, QStringLiteral("评论者%1").arg(id)) } };
}

// A photo (with a picture) by user 2001; `change` edits it before it is sent.
inline QJsonObject photoJson(qint64 id, const QString& body = QStringLiteral("好天气"))
{
    return { { "id", id }, { "mediumType", 1 }, { "description", body },
        { "urlV3_1", QStringLiteral("/media/photo-%1.jpg").arg(id) },
        { "creator", userJson(2001, QStringLiteral("拍照的人")) } };
}

// The comments of one medium, newest first, served page by page.
struct ServedComments
{
    QList<qint64> ids; // newest first
    QSet<int> failingPages;
    QList<int> pagesAsked;
    QStringList sessions; // "session=..." or "anonymitySession=..." of each request
    int delayMs = 0;
    bool singleObject = false; // a one-comment page as the object itself
    bool omitList = false; // no "comment" key at all
    // The server's own page size, whatever was asked (0: the size asked): below 25 it caps
    // its pages, above it ignores the size.
    int ownPageSize = 0;
    // Holds the replies back until it opens; each is made when its request comes.
    QPointer<FakeServerGate> gate;
    std::function<void(int page)> beforeReply;

    void setCount(int count, qint64 firstId = 1)
    {
        ids.clear();
        for (int i = count - 1; i >= 0; --i)
            ids << firstId + i;
    }

    FakeServerReply page(const FakeServerRequest& request)
    {
        const int number = request.queryValue(QStringLiteral("pageNumber")).toInt();
        const int size = ownPageSize > 0
            ? ownPageSize
            : request.queryValue(QStringLiteral("pageSize")).toInt();
        pagesAsked << number;
        for (const char* key : { "session", "anonymitySession" }) {
            const QString value = request.queryValue(QString::fromLatin1(key));
            if (!value.isEmpty())
                sessions << QStringLiteral("%1=%2").arg(QLatin1String(key), value);
        }
        if (beforeReply)
            beforeReply(number);
        if (failingPages.contains(number))
            return FakeServerReply::json("{}", 500);
        QJsonArray items;
        for (int i = (number - 1) * size; i < ids.size() && i < number * size; ++i)
            items.append(commentJson(ids.at(i)));
        QJsonObject reply { { "@count", int(ids.size()) } };
        if (!omitList)
            reply.insert("comment",
                singleObject && items.size() == 1 ? QJsonValue(items.first()) : QJsonValue(items));
        FakeServerReply answer = FakeServerReply::json(QJsonDocument(reply).toJson());
        answer.delayMs = delayMs;
        answer.heldBy = gate;
        return answer;
    }
};

// Records the data source's and rows' calls.
class FakeDetailScreen final : public MediaDetailScreen
{
public:
    bool isOwnMediaDetail() const override { return own; }
    void chatUserId(qint64 userId) override { calls << QStringLiteral("chat %1").arg(userId); }
    void addUserId(qint64 userId) override { calls << QStringLiteral("add %1").arg(userId); }
    void replyCommentId(qint64 id) override { calls << QStringLiteral("reply %1").arg(id); }
    void reportCommentId(qint64 id) override { calls << QStringLiteral("report %1").arg(id); }
    void deleteCommentId(qint64 id) override { calls << QStringLiteral("delete %1").arg(id); }
    qint64 selectedCommentId() const override { return selected; }
    void setSelectedCommentId(qint64 id) override
    {
        selected = id;
        calls << QStringLiteral("select %1").arg(id);
    }
    void addDeleteButton() override { calls << QStringLiteral("addDeleteButton"); }
    float imageHeight() const override { return height; }
    void refreshImage(float newHeight) override
    {
        height = newHeight;
        calls << QStringLiteral("refreshImage %1").arg(double(newHeight));
    }

    bool own = false;
    qint64 selected = 0;
    float height = 0;
    QStringList calls;
};

} // namespace detailtest
