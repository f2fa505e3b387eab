#include "content/detail/MediaDetailCommentList.h"

#include <gtest/gtest.h>

namespace {

constexpr int kSize = MediaDetailCommentList::kPageSize;

QXCommentPtr comment(qint64 id)
{
    auto made = std::make_shared<QXComment>();
    made->setId(id);
    return made;
}

// The page `page` of a server list (newest first).
QList<QXCommentPtr> pageOf(const QList<qint64>& server, int page)
{
    QList<QXCommentPtr> comments;
    for (qsizetype i = qsizetype(page - 1) * kSize; i < server.size() && i < page * kSize; ++i)
        comments << comment(server.at(i));
    return comments;
}

QList<qint64> ids(const MediaDetailCommentList& list)
{
    QList<qint64> out;
    for (const QXCommentPtr& c : list.comments())
        out << c->id();
    return out;
}

QList<qint64> newestFirst(int count)
{
    QList<qint64> server;
    for (int id = count; id >= 1; --id)
        server << id;
    return server;
}

// Reads pages as the model does until the list says there is no more.
void readOn(MediaDetailCommentList& list, const QList<qint64>& server)
{
    for (int i = 0; i < 50 && list.hasMore(); ++i) {
        const int page = list.nextPage();
        list.addPage(page, server.size(), pageOf(server, page));
    }
}

TEST(MediaDetailCommentListTest, PagesFollowOneAnotherUntilTheCountIsReached)
{
    MediaDetailCommentList list;
    const QList<qint64> server = newestFirst(30);
    EXPECT_EQ(list.nextPage(), 1);
    EXPECT_EQ(list.addPage(1, 30, pageOf(server, 1)), 25);
    EXPECT_TRUE(list.hasMore());
    EXPECT_EQ(list.nextPage(), 2);
    EXPECT_EQ(list.addPage(2, 30, pageOf(server, 2)), 5);
    EXPECT_FALSE(list.hasMore());
    EXPECT_EQ(ids(list), server);
    EXPECT_EQ(list.total(), 30);
}

TEST(MediaDetailCommentListTest, NewCommentsTakeTheirPlaceAmongTheOnesHeld)
{
    MediaDetailCommentList list;
    list.addPage(1, 3, { comment(9), comment(5), comment(1) });
    // A page read again with two new comments among the held ones.
    EXPECT_EQ(
        list.addPage(1, 5, { comment(11), comment(9), comment(7), comment(5), comment(1) }), 2);
    EXPECT_EQ(ids(list), (QList<qint64> { 11, 9, 7, 5, 1 }));
    // Repeats within one page count once.
    EXPECT_EQ(list.addPage(1, 5, { comment(11), comment(11) }), 0);
    EXPECT_EQ(list.size(), 5);
}

TEST(MediaDetailCommentListTest, LocalChangesMoveTheNextPage)
{
    const struct
    {
        const char* name;
        std::function<void(MediaDetailCommentList&, QList<qint64>&)> change;
        int nextPage;
    } cases[] {
        { "nothing", [](MediaDetailCommentList&, QList<qint64>&) {}, 2 },
        { "deleted",
            [](MediaDetailCommentList& list, QList<qint64>& server) {
                server.removeOne(40);
                EXPECT_EQ(list.commentWasRemoved(40), 10);
            },
            1 },
        { "added",
            [](MediaDetailCommentList& list, QList<qint64>& server) {
                server.prepend(51);
                list.commentWasAdded(comment(51));
            },
            2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaDetailCommentList list;
        QList<qint64> server = newestFirst(50);
        list.addPage(1, 50, pageOf(server, 1));
        c.change(list, server);
        EXPECT_EQ(list.nextPage(), c.nextPage);
        readOn(list, server);
        EXPECT_EQ(ids(list), server);
    }
}

TEST(MediaDetailCommentListTest, ACountThatDroppedReadsFromWhereTheGapMayBegin)
{
    MediaDetailCommentList list;
    QList<qint64> server = newestFirst(80);
    list.addPage(1, 80, pageOf(server, 1));
    list.addPage(2, 80, pageOf(server, 2));
    // Three comments of page 1 deleted elsewhere: page 3 now starts three later.
    server.removeOne(79);
    server.removeOne(70);
    server.removeOne(60);
    list.addPage(3, server.size(), pageOf(server, 3));
    EXPECT_TRUE(list.needsCatchUp());
    EXPECT_EQ(list.nextPage(), 2);
    EXPECT_TRUE(list.hasMore());
    readOn(list, server);
    EXPECT_FALSE(list.needsCatchUp());
    QList<qint64> shown = ids(list);
    shown.removeAll(79);
    shown.removeAll(70);
    shown.removeAll(60);
    EXPECT_EQ(shown, server);
}

TEST(MediaDetailCommentListTest, AShortPageEndsTheListWhateverItsCount)
{
    MediaDetailCommentList list;
    list.addPage(1, 90, { comment(3), comment(2) });
    EXPECT_FALSE(list.hasMore());
    list.clear();
    EXPECT_TRUE(list.comments().isEmpty());
    EXPECT_EQ(list.total(), 90) << "the count stays until the next page";
    EXPECT_EQ(list.nextPage(), 1);
}

} // namespace
