#include "content/detail/MediaDetailModel.h"
#include "content/detail/MediaDetailViewController.h"
#include "shell/alert/InstallShellAlerts.h"
#include "tests/content/detail/MediaDetailTestSupport.h"

#include <QJsonDocument>

namespace {

constexpr qint64 kPhoto = 78;

// Two details of one photo on the stack, as when the member opens it from its owner's
// album, then again from the feed: the lower one shows its count again once it is back
// on top.
class MediaDetailStaleCountTest : public contenttest::ContentScreenFixture
{
protected:
    void SetUp() override
    {
        ContentScreenFixture::SetUp();
        installShellAlerts();
        server.route("GET", QStringLiteral("media/%1.cn.json").arg(kPhoto), [](const auto&) {
            return FakeServerReply::json(QJsonDocument(detailtest::photoJson(kPhoto)).toJson());
        });
        server.route("GET", QStringLiteral("media/%1/comments.cn.json").arg(kPhoto),
            [this](const FakeServerRequest& request) { return comments.page(request); });
        window->setRootScreen(stack = new NavigationStack(std::make_unique<Screen>()));
        window->makeKeyAndVisible();
    }

    MediaDetailViewController* push()
    {
        std::unique_ptr<MediaDetailViewController> made
            = MediaDetailViewController::initWithPhotoId(kPhoto);
        MediaDetailViewController* detail = made.get();
        stack->push(std::move(made), false);
        waitIdle(detail);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !detail->model()->isLoading() && detail->model()->isLoaded(); }, 5000));
        return detail;
    }

    static int shownCount(MediaDetailViewController* detail)
    {
        return detail->mediaModel()->maxCommentCount();
    }

    int photoLoads() const
    {
        int count = 0;
        for (const FakeServerRequest& request : server.requests())
            count += request.apiPath == QStringLiteral("media/%1.cn.json").arg(kPhoto);
        return count;
    }

    detailtest::ServedComments comments;
    NavigationStack* stack = nullptr;
};

TEST_F(MediaDetailStaleCountTest, ADetailDownTheStackShowsTheNewCountWhenBackOnTop)
{
    comments.setCount(4);
    MediaDetailViewController* lower = push();
    ASSERT_EQ(shownCount(lower), 4);

    // The same photo, opened again higher up, gets a comment and shows 5.
    MediaDetailViewController* upper = push();
    comments.setCount(5);
    upper->reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownCount(upper) == 5; }, 5000));
    const int loads = photoLoads();

    stack->pop(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return photoLoads() == loads + 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownCount(lower) == 5; }, 5000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return driver->isShowing(QStringLiteral("评论(5)")); }, 5000));

    // Back once more with nothing changed: no other load.
    stack->push(std::make_unique<Screen>(), false);
    stack->pop(false);
    waitIdle(lower);
    EXPECT_EQ(photoLoads(), loads + 1);
}

} // namespace
