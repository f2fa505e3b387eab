// The feed's own rows: each notice through the feed template into a notice row. A touch
// on the sender's name opens only the profile; a touch elsewhere on the row asks for
// what the notice is about; a name is shown as typed, never read as markup.

#include "content/feed/FeedListModel.h"
#include "content/rows/QXNotifyTableViewCell.h"
#include "core/navigation/AskedUrls.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/kit/NavigationStack.h"
#include "tests/content/feed/FeedTestSupport.h"

namespace {

using namespace feedtest;

class FeedRowsTest : public FeedScreenTest
{
protected:
    void SetUp() override
    {
        FeedScreenTest::SetUp();
        // The feed's own template and row.
        FeedListDataSource::setRowMaker({});
        AskedUrls::clear();
    }

    void servePhotoBy(const QString& nickname)
    {
        QJsonObject photo = notice(kFirstId, 4);
        QJsonObject sender = photo.value(u"sender").toObject();
        sender.insert(QStringLiteral("nickname"), nickname);
        photo.insert(QStringLiteral("sender"), sender);
        server.route(
            "GET", QStringLiteral("activitiesV3_1.cn.json"), [photo](const FakeServerRequest&) {
                const QJsonObject body { { QStringLiteral("@count"), 1 },
                    { QStringLiteral("createTime"), kAnchor },
                    { QStringLiteral("activity"), photo } };
                return FakeServerReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
            });
    }

    static QXNotifyTableViewCell* firstCell(FeedListViewController* list)
    {
        return qobject_cast<QXNotifyTableViewCell*>(
            list->tableView()->cellForRowAtIndexPath({ 0, 0 }));
    }

    static qint64 senderId() { return 3000 + kFirstId % 7; }
};

TEST_F(FeedRowsTest, EveryNoticeOfTheStreamBecomesANoticeRow)
{
    FeedListViewController* list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(rows(list), 26);
    for (int row = 0; row < 25; ++row)
        EXPECT_TRUE(std::dynamic_pointer_cast<QXNotifyTableViewItem>(rowAt(list, row))) << row;
    QXNotifyTableViewCell* cell = firstCell(list);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->bodyView());
    EXPECT_TRUE(cell->bodyView()->styledText()->plainText().contains(
        QStringLiteral("用户%1").arg(senderId())));
}

TEST_F(FeedRowsTest, TheNameOpensTheProfileAndTheRestOfTheRowThePhoto)
{
    servePhotoBy(QStringLiteral("<b>%2</b>"));
    FeedListViewController* list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(rows(list), 1);
    AskedUrls::clear();
    QXNotifyTableViewCell* cell = firstCell(list);
    ASSERT_TRUE(cell);
    StyledTextView* body = cell->bodyView();
    ASSERT_TRUE(body);
    // Shown as typed.
    EXPECT_TRUE(body->styledText()->plainText().contains(QStringLiteral("<b>%2</b>")));

    const QString profileUrl = QStringLiteral("qx://user/%1").arg(senderId());
    const QList<QRectF> nameRects = body->styledText()->linkRects(profileUrl);
    ASSERT_FALSE(nameRects.isEmpty());
    TableView* table = list->tableView();
    const QPoint onName = body->mapTo(table, nameRects.first().center().toPoint());
    touch::tap(table->childAt(onName), table->childAt(onName)->mapFrom(table, onName));
    settle();
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles.first()->id, senderId());
    EXPECT_EQ(AskedUrls::all(), QStringList { profileUrl });

    // Back on the list, a touch below the text opens the photo's detail.
    AppMap::map()->navigator()->currentStack()->pop(false);
    settle();
    AskedUrls::clear();
    tapRow(table, 0);
    EXPECT_EQ(AskedUrls::all(),
        QStringList { QStringLiteral("qx://media/photo/%1").arg(kFirstId + 100000) });
    EXPECT_EQ(profiles.size(), 1);
}

} // namespace
