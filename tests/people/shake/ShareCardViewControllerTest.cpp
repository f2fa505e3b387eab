/*
 * Tests the business-card share screen and its route-opened variant, MenuShareController, against
 * a fake server. The fixture serves a reply to card posts for each micro-blog, plus a generated
 * 64×64 red PNG for any avatar path, so the posted card's pixels show whether the avatar was
 * drawn. A member is made a Sina or Tencent account and the screen is pushed. Tapping the share
 * button sends the card as a base64 JPEG inside JSON; helpers count those posts and decode the
 * first. Tests cover layout, which account posts where, the picture's contents, failures, and
 * where the route variant goes afterwards.
 */
#include "people/shake/ShareCardViewController.h"

#include "ShakeTestSupport.h"
#include "people/shake/MenuShareController.h"
#include "people/shake/QXShareCardRequestHandler.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/Switch.h"
#include "platform/kit/TextPainter.h"
#include "platform/services/MicroBlogAuth.h"
#include "shell/style/QXBarButtonItem.h"

#include <QBuffer>
#include <QImage>

namespace {

// Full request paths; cardPosts and postedCard match any path ending in card.cn.json, so posts to
// both blogs count.
const QString kSinaCard = QStringLiteral("/api//systems/thirdpartUsers/sina/card.cn.json");
const QString kTencentCard = QStringLiteral("/api//systems/thirdpartUsers/tencent/card.cn.json");
// The avatar's middle on the card, where the card picture leaves its place open.
constexpr QPoint kIconCentre(134, 32);

class ShareCardTest : public ShakeTest
{
protected:
    void SetUp() override
    {
        ShakeTest::SetUp();
        // The Sina reply carries a url and the Tencent one is empty; the Tencent route-screen test
        // still expects success with it.
        m_server.route(
            "POST", kSinaCard, FakeServerReply::json(R"({"url":"/media/card/origin.jpg"})"));
        m_server.route("POST", kTencentCard, FakeServerReply::json("{}"));
        m_server.route("GET", QStringLiteral("/avatar/**"), [](const FakeServerRequest&) {
            // Solid (200, 30, 30), which isAvatarRed picks out by red > 150 and green < 90.
            QImage image(64, 64, QImage::Format_RGB32);
            image.fill(QColor(200, 30, 30));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            FakeServerReply reply;
            reply.body = png;
            reply.headers.append(
                { QByteArrayLiteral("Content-Type"), QByteArrayLiteral("image/png") });
            return reply;
        });
        // The screen under the share screen, used to check that success pops back to it.
        m_below = push(new Screen);
    }

    static void becomeMicroBlogMember(QXAccountType type, bool bound = true)
    {
        signInMember(type);
        AppAccount& account = AppAccount::account();
        account.setNickname(QStringLiteral("晴天小鹿"));
        if (bound) {
            // Only a Tencent account gets the Tencent binding; every other type, own and guest
            // included, gets Sina's. The account cases therefore show that the type, not the
            // binding, decides whether anything is sent.
            const QXThirdPartType blog
                = type == QXAccountTypeTencent ? QXThirdPartTencent : QXThirdPartSina;
            account.setThirdpart(blog, std::make_shared<QXThirdPart>(blog));
        }
    }

    template <class S = ShareCardViewController> S* open()
    {
        auto* screen = push(new S);
        m_screen = screen;
        return screen;
    }

    qsizetype cardPosts() const
    {
        qsizetype n = 0;
        for (const FakeServerRequest& r : m_server.requests())
            n += r.path.endsWith(QStringLiteral("card.cn.json")) ? 1 : 0;
        return n;
    }

    // The picture the server received.
    QImage postedCard() const
    {
        for (const FakeServerRequest& r : m_server.requests()) {
            if (!r.path.endsWith(QStringLiteral("card.cn.json")))
                continue;
            // The picture travels as base64 in medium.data, with mimeType jpg.
            const QJsonObject medium = r.jsonBody().value(u"medium").toObject();
            EXPECT_EQ(medium.value(u"mimeType").toString(), QStringLiteral("jpg"));
            return QImage::fromData(
                QByteArray::fromBase64(medium.value(u"data").toString().toLatin1()), "JPG");
        }
        return {};
    }

    // Whether the card shows the served (red) avatar in the place the card picture
    // leaves open for it.
    static bool isAvatarRed(const QImage& card)
    {
        if (card.isNull())
            return false;
        // Scales the 300-point position to the picture's pixels: a 600-wide picture samples (268,
        // 64).
        const QColor c = card.pixelColor(kIconCentre * (card.width() / 300.0));
        return c.red() > 150 && c.green() < 90;
    }

    Screen* m_below = nullptr;
    QPointer<ShareCardViewController> m_screen;
};

TEST_F(ShareCardTest, ShowsTheMembersCardTextFollowSwitchAndButton)
{
    becomeMicroBlogMember(QXAccountTypeSina);
    open();
    EXPECT_EQ(m_screen->title(), QStringLiteral("分享咕名片"));
    EXPECT_EQ(m_screen->cardView()->geometry(), ShareCardViewController::kCardFrame);
    EXPECT_EQ(m_screen->nameLabel()->text(), QStringLiteral("晴天小鹿"));
    EXPECT_TRUE(m_screen->followSwitch()->isOn());
    EXPECT_TRUE(m_driver->isShowing(ShareCardViewController::kDescription));
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("分享")));
    keepScreenshot(QStringLiteral("share-card.png"));
}

TEST_F(ShareCardTest, TheTextDoesNotEndOnOneCharacterAlone)
{
    becomeMicroBlogMember(QXAccountTypeSina);
    open();
    const Label* text = m_screen->descriptionLabel();
    // Placed below the card at x 10, y 175, no wider than 300.
    EXPECT_EQ(text->pos(), QPoint(10, 175));
    EXPECT_LE(text->width(), 300);
    const TextPainter::Layout laidOut
        = TextPainter::layout(text->text(), text->attributes(), text->width(), text->height());
    EXPECT_FALSE(laidOut.truncated);
    ASSERT_EQ(laidOut.lines.size(), 3);
    // Expects three lines, the last at least three characters long.
    EXPECT_GE(laidOut.lines.last().size(), 3) << laidOut.lines.join('|').toStdString();
}

struct AccountCase
{
    const char* name;
    QXAccountType type;
    QString path; // empty: nothing may be sent
};

void PrintTo(const AccountCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShareCardAccountTest : public ShareCardTest, public ::testing::WithParamInterface<AccountCase>
{
};

TEST_P(ShareCardAccountTest, PostsToTheMicroBlogTheMemberSignedInWith)
{
    const AccountCase& c = GetParam();
    becomeMicroBlogMember(c.type);
    open();
    ASSERT_TRUE(m_driver->tap(QStringLiteral("分享")).ok);
    // Own and guest accounts get the error alert at once, and no card post follows.
    if (c.path.isEmpty()) {
        EXPECT_EQ(topAlert(), QStringLiteral("注意!|出错了,请反馈."));
        // Gives the server time to receive a stray post before the count is taken.
        ASSERT_TRUE(waitForALaterReplyFrom(m_server.origin()));
        EXPECT_EQ(cardPosts(), 0);
        return;
    }
    ASSERT_TRUE(waitForRequests(1));
    const FakeServerRequest request = m_server.lastRequest();
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.queryValue(QStringLiteral("session")), QStringLiteral("session-7"));
    // The card goes as a UTF-8 JSON body, with the member's session in the query.
    EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
}

INSTANTIATE_TEST_SUITE_P(Accounts, ShareCardAccountTest,
    ::testing::Values(AccountCase { "Sina", QXAccountTypeSina, kSinaCard },
        AccountCase { "Tencent", QXAccountTypeTencent, kTencentCard },
        AccountCase { "OwnAccount", QXAccountTypeOwn, {} },
        AccountCase { "Guest", QXAccountTypeAnonymous, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShareCardTest, ThePictureIsExactlyTheCardAndTheSwitchChangesNothing)
{
    becomeMicroBlogMember(QXAccountTypeSina);
    open();
    // Turning follow off must leave the posted picture unchanged.
    m_screen->followSwitch()->setOn(false);
    ASSERT_TRUE(m_driver->tap(QStringLiteral("分享")).ok);
    EXPECT_EQ(topAlert(), QStringLiteral("loading|正在分享名片..."));
    ASSERT_TRUE(waitForAlert(QStringLiteral("成功|分享名片成功")));
    const QImage card = postedCard();
    // m_screen is null if success already popped and deleted the screen; ratio 1 is used then.
    const qreal ratio = m_screen ? m_screen->devicePixelRatioF() : 1;
    // 300 × 100 points at the screen's pixel ratio, such as 600 × 200 at ratio 2.
    EXPECT_EQ(card.size(), QSize(300, 100) * ratio);
    // The card's ground at the right, where the nickname is, not the screen's.
    const QColor ground = card.pixelColor(card.width() - 20, card.height() / 2);
    EXPECT_LT(ground.red(), 120);
    // Success pops the screen.
    settle();
    EXPECT_EQ(m_stack->topScreen(), m_below);
}

// The card goes at the tap, as it stands: the avatar is drawn only if it is in by then.
TEST_F(ShareCardTest, TheCardGoesAtOnceWithoutTheAvatarStillOnItsWay)
{
    becomeMicroBlogMember(QXAccountTypeSina);
    AppAccount::account().setAvatar(QStringLiteral("/avatar/me/origin.jpg"));
    // A hanging reply keeps the avatar loading for the whole test.
    m_server.route("GET", QStringLiteral("/avatar/**"), [](const FakeServerRequest&) {
        FakeServerReply reply;
        reply.hang = true;
        return reply;
    });
    open();
    ASSERT_TRUE(m_screen->iconView()->isLoading());
    ASSERT_TRUE(m_driver->tap(QStringLiteral("分享")).ok);
    ASSERT_TRUE(waitForAlert(QStringLiteral("成功|分享名片成功")));
    EXPECT_EQ(cardPosts(), 1);
    EXPECT_FALSE(isAvatarRed(postedCard()));
}

TEST_F(ShareCardTest, TheCardCarriesTheAvatarThatHasLoaded)
{
    becomeMicroBlogMember(QXAccountTypeSina);
    AppAccount::account().setAvatar(QStringLiteral("/avatar/me/origin.jpg"));
    open();
    // Waits for the red avatar to finish loading before the tap.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_screen->iconView()->isLoading(); }, 5000));
    ASSERT_TRUE(m_driver->tap(QStringLiteral("分享")).ok);
    ASSERT_TRUE(waitForAlert(QStringLiteral("成功|分享名片成功")));
    EXPECT_TRUE(isAvatarRed(postedCard()));
}

TEST_F(ShareCardTest, AMicroBlogAccountWithoutItsBindingPostsAndHearsTheServer)
{
    // The server posts through the binding; without it, it refuses like any failed post.
    becomeMicroBlogMember(QXAccountTypeSina, false);
    // The server refuses with an error reply; the screen shows the same generic error as for any
    // failed post.
    m_server.route("POST", kSinaCard, FakeServerReply::error(400, 2032));
    open();
    ASSERT_TRUE(m_driver->tap(QStringLiteral("分享")).ok);
    // The missing binding opens no authorization page on the client.
    EXPECT_FALSE(MicroBlogAuth::shared().isAuthorizing()) << "no authorization page";
    ASSERT_TRUE(waitForAlert(QStringLiteral("错误|服务器或网络错误")));
    EXPECT_EQ(cardPosts(), 1);
}

TEST_F(ShareCardTest, AFailedPostSaysSoAndTheScreenStays)
{
    becomeMicroBlogMember(QXAccountTypeSina);
    m_server.route("POST", kSinaCard, FakeServerReply::error(400, 2008));
    open();
    ASSERT_TRUE(m_driver->tap(QStringLiteral("分享")).ok);
    ASSERT_TRUE(waitForAlert(QStringLiteral("错误|服务器或网络错误")));
    settle();
    EXPECT_EQ(m_stack->topScreen(), m_screen.data());
    // isSharing is false again after the failure.
    EXPECT_FALSE(m_screen->isSharing());
}

TEST_F(ShareCardTest, TheHandlerReportsAFailureForAccountsWithNowhereToPost)
{
    // Counts delegate callbacks so the handler can be checked alone, without a screen.
    struct Delegate final : QXShareCardRequestDelegate
    {
        void requestHandlerDidFinishShareCardRequest(
            QXShareCardRequestHandler*, const QJsonValue&) override
        {
            ++finished;
        }
        void requestHandlerDidFailShareCardRequest(
            QXShareCardRequestHandler*, const QXError&) override
        {
            ++failed;
        }
        int finished = 0;
        int failed = 0;
    } delegate;
    QXShareCardRequestHandler handler(&delegate);
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The own account type has no micro-blog to post to.
    handler.share(image, QXAccountTypeOwn);
    EXPECT_EQ(delegate.failed, 0); // from the event loop, never inside the call
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.failed == 1; }, 2000));
    EXPECT_EQ(delegate.finished, 0);
    EXPECT_EQ(m_server.requestCount(), 0);
}

TEST_F(ShareCardTest, ALongNicknameIsCutAtTheEnd)
{
    becomeMicroBlogMember(QXAccountTypeSina);
    AppAccount::account().setNickname(QStringLiteral("一个名字非常非常非常非常长的用户"));
    open();
    // A 108-wide, single-line label cuts long names at the tail.
    EXPECT_EQ(m_screen->nameLabel()->width(), 108);
    EXPECT_EQ(m_screen->nameLabel()->numberOfLines(), 1);
    EXPECT_EQ(m_screen->nameLabel()->lineBreakMode(), LineBreakMode::TruncateTail);
}

TEST_F(ShareCardTest, TheRoutesScreenCancelsToTheMainScreenAlone)
{
    becomeMicroBlogMember(QXAccountTypeSina);
    auto* screen = open<MenuShareController>();
    // On the route variant, the right bar item is the cancel button.
    auto* cancel = qobject_cast<QXBarButtonItem*>(screen->rightBarItem());
    ASSERT_NE(cancel, nullptr);
    cancel->trigger();
    settle();
    EXPECT_EQ(m_opened, QStringList { QStringLiteral("qx://main") });
}

TEST_F(ShareCardTest, TheRoutesScreenGoesToTheMainScreenOnceShared)
{
    // Tencent's empty reply still counts as a successful share.
    becomeMicroBlogMember(QXAccountTypeTencent);
    open<MenuShareController>();
    ASSERT_TRUE(m_driver->tap(QStringLiteral("分享")).ok);
    ASSERT_TRUE(waitForAlert(QStringLiteral("成功|分享名片成功")));
    EXPECT_EQ(m_opened, QStringList { QStringLiteral("qx://main") });
}

} // namespace
