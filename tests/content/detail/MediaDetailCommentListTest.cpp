#include "content/detail/MediaDetailCommentList.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

QXCommentPtr comment(qint64 id)
{
    auto made = std::make_shared<QXComment>();
    made->setId(id);
    return made;
}

QJsonObject commentJson(qint64 id)
{
    return { { "id", id }, { "bodyV3_1", QStringLiteral("评论%1").arg(id) } };
}

// A server's list of comments, newest first, served in pages of its own size.
struct Server
{
    QList<qint64> ids;
    int pageSize = MediaDetailCommentList::kPageSize;

    static Server newestFirst(int count, int pageSize)
    {
        Server server { {}, pageSize };
        for (int id = count; id >= 1; --id)
            server.ids << id;
        return server;
    }

    [[nodiscard]] QJsonObject page(unsigned number) const
    {
        QJsonArray items;
        const qsizetype start = qsizetype(number - 1) * pageSize;
        for (qsizetype i = start; i < ids.size() && i < start + pageSize; ++i)
            items.append(commentJson(ids.at(i)));
        return { { "@count", int(ids.size()) }, { "comment", items } };
    }
};

QList<qint64> ids(const MediaDetailCommentList& list)
{
    QList<qint64> out;
    for (const QXCommentPtr& c : list.comments())
        out << c->id();
    return out;
}

// Ids as one line, so a failure shows the whole order.
std::string text(const QList<qint64>& ids)
{
    QStringList out;
    for (const qint64 id : ids)
        out << QString::number(id);
    return out.join(u' ').toStdString();
}

// Asks for the next page and takes in the server's answer; returns the page asked.
unsigned readPage(MediaDetailCommentList& list, const Server& server)
{
    const unsigned page = list.nextPage();
    list.pageAsked(page);
    EXPECT_TRUE(list.pageArrived(server.page(page)));
    return page;
}

// Reads pages until the list says there is no more; returns the pages asked.
QList<unsigned> readOn(MediaDetailCommentList& list, const Server& server)
{
    QList<unsigned> asked;
    for (int i = 0; i < 100 && list.hasMore(); ++i)
        asked << readPage(list, server);
    EXPECT_FALSE(list.hasMore());
    return asked;
}

TEST(MediaDetailCommentListTest, PagesOfAnyLengthAreReadWholeUntilTheCountIsHeld)
{
    const struct
    {
        int pageSize;
        QList<unsigned> pages;
    } cases[] {
        { 25, { 1, 2 } },
        { 20, { 1, 2 } },
        { 3, { 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { 26, { 1 } },
        { 100, { 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageSize);
        const Server server = Server::newestFirst(26, c.pageSize);
        MediaDetailCommentList list;
        EXPECT_TRUE(list.hasMore()) << "nothing counted yet";
        EXPECT_EQ(readOn(list, server), c.pages);
        EXPECT_EQ(ids(list), server.ids);
        EXPECT_EQ(list.total(), 26);
    }
}

TEST(MediaDetailCommentListTest, APagesNewCommentsAreAppendedInItsOrderAndNoneTwice)
{
    MediaDetailCommentList list;
    list.pageAsked(1);
    ASSERT_TRUE(list.pageArrived(QJsonObject { { "@count", 5 },
        { "comment", QJsonArray { commentJson(9), commentJson(5), commentJson(1) } } }));
    // Page 2 repeats held ones among new ones, and one twice.
    list.pageAsked(2);
    ASSERT_TRUE(list.pageArrived(QJsonObject { { "@count", 5 },
        { "comment",
            QJsonArray { commentJson(11), commentJson(9), commentJson(7), commentJson(11) } } }));
    EXPECT_EQ(ids(list), (QList<qint64> { 9, 5, 1, 11, 7 }));
    EXPECT_FALSE(list.hasMore());
}

TEST(MediaDetailCommentListTest, CommentsWithoutAnIdAreLeftOutAndCountedOnce)
{
    MediaDetailCommentList list;
    const QJsonObject page { { "@count", 4 },
        { "comment",
            QJsonArray { commentJson(4), QJsonObject { { "bodyV3_1", "无名" } }, commentJson(2) } } };
    list.pageAsked(1);
    ASSERT_TRUE(list.pageArrived(page));
    EXPECT_TRUE(list.hasMore());
    // The same page again (the server's list moved): the one without an id counts once.
    list.pageAsked(2);
    ASSERT_TRUE(list.pageArrived(page));
    EXPECT_TRUE(list.hasMore());
    list.pageAsked(3);
    ASSERT_TRUE(list.pageArrived(
        QJsonObject { { "@count", 4 }, { "comment", QJsonArray { commentJson(1) } } }));
    EXPECT_EQ(ids(list), (QList<qint64> { 4, 2, 1 }));
    EXPECT_FALSE(list.hasMore());
}

// When the server learns of a change made here, and when the list is told, around the
// page asked next.
enum class Order {
    BeforeTheNextPage, // changed and told, then the page is asked
    PageMadeBefore, // the page is made, then changed and told, then the page arrives
    PageMadeAfterToldWhileOnItsWay,
    PageMadeAfterToldAfterIt,
};

TEST(MediaDetailCommentListTest, ChangesMadeHereSkipNoCommentAndRepeatNone)
{
    // What the server does, and what the list is told.
    using OnServer = std::function<void(Server&)>;
    using Told = std::function<void(MediaDetailCommentList&)>;
    const struct
    {
        const char* name;
        OnServer onServer;
        Told told;
    } changes[] {
        { "a read comment deleted", [](Server& server) { server.ids.removeOne(36); },
            [](MediaDetailCommentList& list) { EXPECT_EQ(list.commentWasRemoved(36), 5); } },
        { "a comment posted", [](Server& server) { server.ids.prepend(100); },
            [](MediaDetailCommentList& list) { EXPECT_TRUE(list.commentWasAdded(comment(100))); } },
        { "a comment posted and deleted, and a read one deleted",
            [](Server& server) { server.ids.removeOne(36); },
            [](MediaDetailCommentList& list) {
                EXPECT_TRUE(list.commentWasAdded(comment(100)));
                EXPECT_EQ(list.commentWasRemoved(100), 0);
                EXPECT_EQ(list.commentWasRemoved(36), 5);
            } },
    };
    const struct
    {
        const char* name;
        Order order;
    } orders[] {
        { "before the next page", Order::BeforeTheNextPage },
        { "the page made before", Order::PageMadeBefore },
        { "the page made after, told while it travels", Order::PageMadeAfterToldWhileOnItsWay },
        { "the page made after a post, told after it", Order::PageMadeAfterToldAfterIt },
    };
    // 41 comments in pages of 20: after two pages one is left.
    for (const int readFirst : { 1, 2 }) {
        for (const auto& change : changes) {
            for (const auto& order : orders) {
                // A deletion is taken to come before the pages that arrive after it.
                if (order.order == Order::PageMadeAfterToldAfterIt
                    && QByteArray(change.name).contains("deleted"))
                    continue;
                SCOPED_TRACE(testing::Message() << readFirst << " pages read, " << change.name
                                                << ", " << order.name);
                Server server = Server::newestFirst(41, 20);
                MediaDetailCommentList list;
                for (int i = 0; i < readFirst; ++i)
                    readPage(list, server);
                if (order.order == Order::BeforeTheNextPage) {
                    change.onServer(server);
                    change.told(list);
                } else {
                    const unsigned page = list.nextPage();
                    list.pageAsked(page);
                    if (order.order == Order::PageMadeBefore) {
                        const QJsonObject reply = server.page(page);
                        change.onServer(server);
                        change.told(list);
                        ASSERT_TRUE(list.pageArrived(reply));
                    } else {
                        change.onServer(server);
                        const QJsonObject reply = server.page(page);
                        if (order.order == Order::PageMadeAfterToldWhileOnItsWay)
                            change.told(list);
                        ASSERT_TRUE(list.pageArrived(reply));
                        if (order.order == Order::PageMadeAfterToldAfterIt)
                            change.told(list);
                    }
                }
                readOn(list, server);
                const QList<qint64> shown = ids(list);
                EXPECT_EQ(shown.size(), server.ids.size()) << "a comment repeats";
                EXPECT_EQ(QSet<qint64>(shown.cbegin(), shown.cend()),
                    QSet<qint64>(server.ids.cbegin(), server.ids.cend()));
                EXPECT_EQ(list.total(), server.ids.size());
            }
        }
    }
}

TEST(MediaDetailCommentListTest, APostedCommentGoesToTheTopAndCountsAtOnce)
{
    MediaDetailCommentList list;
    Server server = Server::newestFirst(30, 25);
    readPage(list, server);
    EXPECT_TRUE(list.commentWasAdded(comment(31)));
    EXPECT_FALSE(list.commentWasAdded(comment(31))) << "held already";
    EXPECT_FALSE(list.commentWasAdded(comment(0))) << "no id";
    EXPECT_EQ(list.comments().first()->id(), 31);
    EXPECT_EQ(list.total(), 31);
    EXPECT_EQ(list.commentWasRemoved(999), -1);
    EXPECT_EQ(list.total(), 31);
}

TEST(MediaDetailCommentListTest, ACountThatDroppedReadsFromWhereTheGapMayBegin)
{
    MediaDetailCommentList list;
    Server server = Server::newestFirst(80, 25);
    const QList<qint64> before = server.ids;
    readPage(list, server);
    readPage(list, server);
    // Three comments of page 1 deleted elsewhere: page 3 now starts three later.
    server.ids.removeOne(79);
    server.ids.removeOne(70);
    server.ids.removeOne(60);
    EXPECT_EQ(readPage(list, server), 3u);
    EXPECT_EQ(list.nextPage(), 2u) << "the page the gap may begin in";
    EXPECT_EQ(readOn(list, server), (QList<unsigned> { 2, 3, 4 }));
    // Those that moved up into page 2 go where it puts them, after 31 and before 27; the
    // three deleted stay until a refresh, as nothing told of them.
    EXPECT_EQ(ids(list), before);
}

// Comments deleted after some pages of 25 were read: the next page starts late, so the
// list reads back from where the gap may begin. When a page's worth or more went, a page
// read again may hold no comment shown; it still lies before a later page read since the
// server's list moved up, so its comments go before that page's. A page read before the
// list moved up numbers it otherwise and tells nothing of where a page lies.
TEST(MediaDetailCommentListTest, APageReadAgainGoesBeforeThePagesReadAfterIt)
{
    // 100 comments, newest first; those from `newest` down to `oldest` are deleted.
    const struct
    {
        const char* name;
        int pagesBefore;
        qint64 newest;
        qint64 oldest;
        bool here; // deleted by the member, who is told of each
        QList<unsigned> pages;
    } cases[] {
        { "three of page 1", 2, 100, 98, false, { 3, 2, 3, 4 } },
        { "all of page 1", 2, 100, 76, false, { 3, 2 } },
        { "page 1 and one of page 2", 2, 100, 75, false, { 3, 1, 2 } },
        { "31 from the middle of page 1 on", 2, 90, 60, false, { 3, 1, 2 } },
        { "both pages read", 2, 100, 51, false, { 3, 1, 2 } },
        { "two pages of three deleted here", 3, 100, 51, true, { 2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaDetailCommentList list;
        Server server = Server::newestFirst(100, 25);
        QList<qint64> expected = server.ids;
        for (int page = 0; page < c.pagesBefore; ++page)
            readPage(list, server);
        for (qint64 id = c.newest; id >= c.oldest; --id) {
            server.ids.removeOne(id);
            if (c.here) {
                list.commentWasRemoved(id);
                expected.removeOne(id);
            }
        }
        EXPECT_EQ(readOn(list, server), c.pages);
        // Those deleted elsewhere stay until a refresh, as nothing told of them.
        EXPECT_EQ(text(ids(list)), text(expected));
    }
}

TEST(MediaDetailCommentListTest, AnEmptyLaterPageEndsACountThatIsTooHigh)
{
    for (const qint64 count : { qint64(90), qint64(1) << 50 }) {
        SCOPED_TRACE(count);
        MediaDetailCommentList list;
        Server server = Server::newestFirst(30, 25);
        QList<unsigned> asked;
        for (int i = 0; i < 10 && list.hasMore(); ++i) {
            const unsigned page = list.nextPage();
            list.pageAsked(page);
            QJsonObject reply = server.page(page);
            reply.insert("@count", double(count));
            ASSERT_TRUE(list.pageArrived(reply));
            asked << page;
        }
        EXPECT_EQ(asked, (QList<unsigned> { 1, 2, 3 }));
        EXPECT_EQ(ids(list), server.ids);
    }
}

TEST(MediaDetailCommentListTest, AFailedPageIsAskedAgainAndStartingOverKeepsTheCount)
{
    MediaDetailCommentList list;
    Server server = Server::newestFirst(90, 25);
    readPage(list, server);
    list.pageAsked(list.nextPage());
    list.pageFailed();
    EXPECT_EQ(list.nextPage(), 2u);
    EXPECT_FALSE(list.pageArrived(QJsonArray {})) << "no comment list";
    EXPECT_EQ(list.nextPage(), 2u);

    list.clear();
    EXPECT_TRUE(list.comments().isEmpty());
    EXPECT_EQ(list.total(), 90) << "the count stays until the next page";
    EXPECT_TRUE(list.hasMore());
    EXPECT_EQ(list.nextPage(), 1u);
}

} // namespace
