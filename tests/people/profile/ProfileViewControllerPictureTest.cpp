/*
 * Drives the own profile's picture flows end to end against a fake server: the avatar and
 * background sheets, picking a library photo into the cropper, deleting and uploading pictures,
 * and closing the screens. The fixture's SetUp serves the member's profile from m_avatar and
 * m_background. answerDelete and answerUpload change those fields, so the profile reload that
 * follows a success shows the server's new state. pickPhoto opens a sheet, chooses the library
 * entry, and waits first for the picker and then for the cropper, returning the cropper or null.
 */
#include "ProfileViewControllerTestSupport.h"
#include "core/app/QXBroadcasts.h"
#include "people/cropping/QXImageEditingController.h"
#include "platform/framework/image/PhotoBrowser.h"
#include "platform/services/ImagePicker.h"
#include "support/CameraJpeg.h"

#include <QDir>

namespace {

// The own profile's pictures: the sheets, picking and cropping, uploading and deleting.
class ProfileViewControllerPictureTest : public ProfileScreenTest
{
protected:
    void SetUp() override
    {
        ProfileScreenTest::SetUp();
        // The member's own profile as the server keeps it.
        m_server.route(
            "GET", QStringLiteral("users/1001.cn.json"), [this](const FakeServerRequest&) {
                // Each GET builds its reply from the current fields and leaves out url or
                // background while they are empty, so a cleared picture reads back as none.
                QJsonObject user { { "id", kMe }, { "nickname", QStringLiteral("我") } };
                if (!m_avatar.isEmpty())
                    user.insert(QStringLiteral("url"), m_avatar);
                if (!m_background.isEmpty())
                    user.insert(QStringLiteral("background"), m_background);
                return FakeServerReply::json(QJsonDocument(user).toJson(QJsonDocument::Compact));
            });
    }

    /// The DELETE of a picture answers `reply`; a success clears the server's picture.
    void answerDelete(bool avatar, const FakeServerReply& reply)
    {
        const QString path = avatar ? QStringLiteral("users/1001/avatar.cn.json")
                                    : QStringLiteral("users/1001/background.cn.json");
        // Only a 200 status clears the field, so a failed DELETE leaves the picture on the server
        // for any later reload. The reply is captured by value and returned as given.
        m_server.route("DELETE", path, [this, avatar, reply](const FakeServerRequest&) {
            if (reply.status == 200)
                (avatar ? m_avatar : m_background).clear();
            return reply;
        });
    }

    /// An upload becomes the server's picture.
    void answerUpload(bool avatar, const QString& url)
    {
        const QString path = avatar ? QStringLiteral("users/1001/avatar.cn.json")
                                    : QStringLiteral("users/1001/background.cn.json");
        // Every POST, whatever its body, stores url as the picture and answers it back.
        m_server.route("POST", path, [this, avatar, url](const FakeServerRequest&) {
            (avatar ? m_avatar : m_background) = url;
            return FakeServerReply::json(
                QJsonDocument(QJsonObject { { "url", url } }).toJson(QJsonDocument::Compact));
        });
    }

    // The own avatar starts set and the background starts empty; this decides whether each sheet
    // offers a delete entry.
    QString m_avatar = QStringLiteral("/media/mine-origin.jpg");
    QString m_background;

    /// A photo of `size` in the phone's photo library.
    static void putPhoto(const QSize& size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        // The photo is always written as photo.jpg in the picker's library folder, so each call
        // replaces the previous photo.
        ASSERT_TRUE(image.save(QDir(ImagePicker::libraryPath()).filePath("photo.jpg")));
    }

    /// Chooses "从相册选择照片" on the avatar (or background) sheet and the library's
    /// first photo; returns the cropper that comes up.
    QXImageEditingController* pickPhoto(ProfileViewController* screen, bool avatar = true)
    {
        if (avatar)
            screen->selectAvatar();
        else
            screen->selectBackground();
        settle();
        answer(QStringLiteral("从相册选择照片"));
        ImagePicker* picker = nullptr;
        // Waits up to 3 s for the picker to be the top screen; without it the caller gets null and
        // a failed expectation.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (picker = qobject_cast<ImagePicker*>(topScreen())) != nullptr; }, 3000));
        if (!picker)
            return nullptr;
        picker->choose(0);
        // The long wait allows for decoding and scaling very large photos before the cropper is
        // set on the screen.
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->editingController() != nullptr; }, 20000));
        settle();
        return screen->editingController();
    }

    // A fixed short byte string passed as the cropper's output; the fake upload routes answer
    // whatever body arrives.
    static QByteArray someJpeg() { return QByteArray::fromHex("ffd8ffe000104a464946"); }
};

TEST_F(ProfileViewControllerPictureTest, SheetsOfferNoCameraAndDeleteOnlyAnExistingPicture)
{
    ProfileViewController* screen = openProfile(QStringLiteral("qx://user/me"));
    ASSERT_NE(screen, nullptr);

    screen->selectAvatar();
    settle();
    EXPECT_EQ(screen->currentEditingType(), QXImageEditingTypeAvatar);
    QStringList buttons = overlayButtons();
    EXPECT_TRUE(buttons.contains(QStringLiteral("从相册选择照片")))
        << qPrintable(buttons.join(','));
    EXPECT_TRUE(buttons.contains(QStringLiteral("删除头像")));
    // The avatar sheet never offers taking a photo.
    EXPECT_FALSE(buttons.contains(QStringLiteral("拍摄照片")));
    answer(QStringLiteral("取消"));
    EXPECT_EQ(topScreen(), screen);

    // No background yet: nothing to delete.
    screen->selectBackground();
    settle();
    EXPECT_EQ(screen->currentEditingType(), QXImageEditingTypeBackground);
    buttons = overlayButtons();
    // With no background the sheet holds only two entries, and neither is a delete.
    EXPECT_EQ(buttons.size(), 2) << qPrintable(buttons.join(','));
    EXPECT_FALSE(buttons.contains(QStringLiteral("删除背景")));
    answer(QStringLiteral("取消"));

    // Clearing only the account's avatar is enough to drop the delete entry, so the sheet follows
    // the account and not the server.
    AppAccount::account().setAvatar(QString());
    screen->selectAvatar();
    settle();
    EXPECT_FALSE(overlayButtons().contains(QStringLiteral("删除头像")));
    answer(QStringLiteral("取消"));
}

TEST_F(ProfileViewControllerPictureTest, AnotherUsersAvatarOpensItsPreviewWithTheSignature)
{
    ProfileViewController* screen = openProfile(kStranger);
    ASSERT_NE(screen, nullptr);
    screen->selectAvatar();
    settle();
    // On another user's profile the avatar opens a photo browser that shows that user's signature,
    // and no sheet appears.
    auto* browser = m_window.findChild<PhotoBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(m_driver->visibleTexts().contains(QStringLiteral("签名5005")))
        << qPrintable(m_driver->visibleTexts().join(','));
    EXPECT_EQ(overlayButtons(), QStringList()) << "no sheet on another's profile";
}

struct DeleteCase
{
    const char* name;
    bool avatar;
    FakeServerReply reply;
    const char* alert; // empty: success
};

TEST_F(ProfileViewControllerPictureTest, DeletingAPictureReloadsOrLeavesItInPlace)
{
    // Alerts compare as title and message joined by a bar. A 304 with an empty body reads as
    // maintenance, and any other error status reads as a plain failure.
    const DeleteCase cases[] = {
        { "avatar", true, FakeServerReply::json("{}"), "" },
        { "avatar failed", true, FakeServerReply::error(500, 500), "注意!|删除图片失败，请重试!" },
        { "avatar maintenance", true, FakeServerReply::json("", 304),
            "注意!|服务器正在维护，请稍后重试!" },
        { "background", false, FakeServerReply::json("{}"), "" },
        { "background failed", false, FakeServerReply::error(404, 404),
            "注意!|删除图片失败，请重试!" },
    };
    for (const DeleteCase& c : cases) {
        AppAccount& account = AppAccount::account();
        // Both pictures are reset every round, because a successful delete in the previous round
        // cleared one of them.
        m_avatar = QStringLiteral("/media/mine-origin.jpg");
        m_background = QStringLiteral("/media/bg-origin.jpg");
        const QString path = c.avatar ? QStringLiteral("users/1001/avatar.cn.json")
                                      : QStringLiteral("users/1001/background.cn.json");
        answerDelete(c.avatar, c.reply);
        ProfileViewController* screen = openProfile(QStringLiteral("qx://user/me"));
        ASSERT_NE(screen, nullptr) << c.name;
        // Requests from opening the profile are dropped, so the counts below only see what the
        // delete set off.
        m_server.clearRequests();
        if (c.avatar)
            screen->selectAvatar();
        else
            screen->selectBackground();
        settle();
        answer(c.avatar ? QStringLiteral("删除头像") : QStringLiteral("删除背景"));
        EXPECT_TRUE(waitForRequests("DELETE", path, 1)) << c.name;
        waitForAnswer();
        const bool ok = QString::fromUtf8(c.alert).isEmpty();
        EXPECT_EQ(topAlert(), QString::fromUtf8(c.alert)) << c.name;
        // The picture is read from the account: a success leaves it empty and a failure keeps it.
        const QString& picture = c.avatar ? account.avatar() : account.background();
        EXPECT_EQ(picture.isEmpty(), ok) << c.name;
        // Success reloads the profile; a failure leaves it as it is.
        if (ok) {
            EXPECT_TRUE(waitForRequests("GET", QStringLiteral("users/1001.cn.json"), 1)) << c.name;
        }
        waitForLoad(screen);
        // After a failure, no profile GET at all follows clearRequests.
        EXPECT_EQ(requestCount("GET", QStringLiteral("users/1001.cn.json")) > 0, ok) << c.name;
        EXPECT_EQ(picture.isEmpty(), ok) << c.name;
        // Alerts and screens are cleared so that the next round opens its profile on an empty
        // stack.
        QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
        m_stack->popToRoot(false);
        settle();
    }
}

TEST_F(ProfileViewControllerPictureTest, APickedPhotoReachesTheCropperAtItsWorkingSize)
{
    // The cropper scales to a working width. 3264 by 2448 becomes 960 by 720 (factor 960/3264).
    // The portrait 1536 by 2048 becomes 640 wide, and 2048 times 640/1536 gives 853.3, hence the
    // tolerance of one on the height.
    const std::pair<QSize, QSize> cases[] = {
        { QSize(3264, 2448), QSize(960, 720) },
        { QSize(1536, 2048), QSize(640, 853) },
    };
    for (const auto& [photo, expected] : cases) {
        putPhoto(photo);
        ProfileViewController* screen = openProfile(QStringLiteral("qx://user/me"));
        ASSERT_NE(screen, nullptr);
        QXImageEditingController* cropper = pickPhoto(screen);
        ASSERT_NE(cropper, nullptr);
        EXPECT_EQ(topScreen(), cropper);
        EXPECT_EQ(cropper->image().width(), expected.width());
        EXPECT_NEAR(cropper->image().height(), expected.height(), 1);
        // The cropper is dismissed and the stack emptied, so each photo starts from a fresh
        // profile.
        cropper->dismiss();
        settle();
        m_stack->popToRoot(false);
        settle();
    }
}

// Photos as today's phones take them, larger decoded whole than a picture reader may
// allocate, reach the cropper at its working size and the way they were seen.
TEST_F(ProfileViewControllerPictureTest, APhoneCameraPhotoReachesTheCropperUpright)
{
    struct Case
    {
        const char* name;
        QSize seen;
        int orientation;
        QSize working;
    };
    // Sizes are as seen after the orientation is applied. 9000 by 12000 turned right is portrait
    // and lands at 640 by 853; the two 4:3 landscape photos land at 960 by 720.
    const Case cases[] = {
        { "48 MP upright", QSize(8000, 6000), CameraJpeg::Upright, QSize(960, 720) },
        { "108 MP turned right", QSize(9000, 12000), CameraJpeg::TurnedRight, QSize(640, 853) },
        { "200 MP upside down", QSize(16320, 12240), CameraJpeg::UpsideDown, QSize(960, 720) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The photo is written at the seen size with its quarters and the case's orientation.
        ASSERT_TRUE(CameraJpeg::save(QDir(ImagePicker::libraryPath()).filePath("photo.jpg"), c.seen,
            CameraJpeg::quarters(c.seen), c.orientation));
        ProfileViewController* screen = openProfile(QStringLiteral("qx://user/me"));
        ASSERT_NE(screen, nullptr);
        QXImageEditingController* cropper = pickPhoto(screen);
        ASSERT_NE(cropper, nullptr);
        EXPECT_EQ(cropper->image().width(), c.working.width());
        EXPECT_NEAR(cropper->image().height(), c.working.height(), 1);
        // The quarters must read back in their order, which ties the cropper's image to the way
        // the photo was seen.
        EXPECT_EQ(CameraJpeg::quartersOf(cropper->image()).toStdString(), "red green blue yellow");
        cropper->dismiss();
        settle();
        m_stack->popToRoot(false);
        settle();
    }
}

TEST_F(ProfileViewControllerPictureTest, AnUploadEndsNoLoadingIndicatorOfAnybodyElse)
{
    answerUpload(true, QStringLiteral("/media/new-avatar-origin.jpg"));
    putPhoto(QSize(800, 600));
    ProfileViewController* screen = openProfile(QStringLiteral("qx://user/me"));
    ASSERT_NE(screen, nullptr);
    QXImageEditingController* cropper = pickPhoto(screen);
    ASSERT_NE(cropper, nullptr);

    QObject somebody;
    // A loading view owned by another object is put up while the upload runs.
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(
        QStringLiteral("别人的"), &somebody);
    int updates = 0;
    // The profile update broadcast, observed with that object as context, shows the upload has
    // been handled before the alert is checked.
    QXBroadcasts::kProfileUpdate.observeAny(&somebody, [&updates] { ++updates; });
    screen->imageEditingControllerDidFinishEditingImage(cropper, someJpeg());
    EXPECT_TRUE(waitForRequests("POST", QStringLiteral("users/1001/avatar.cn.json"), 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return updates > 0; }, 5000));
    settle();
    // The end of the upload must not have dismissed the other owner's loading view.
    EXPECT_EQ(topAlert(), QStringLiteral("loading|别人的"));
    EXPECT_EQ(AppAccount::account().avatar(), QStringLiteral("/media/new-avatar-origin.jpg"));
    // Done: the cropper goes and the profile reloads.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->editingController() == nullptr; }, 3000));
    // Two profile GETs: the opening load and the reload after the upload.
    EXPECT_TRUE(waitForRequests("GET", QStringLiteral("users/1001.cn.json"), 2));
}

TEST_F(ProfileViewControllerPictureTest, AFailedUploadLetsTheCropperTryAgain)
{
    // Every background upload fails with a 500.
    m_server.route(
        "POST", QStringLiteral("users/1001/background.cn.json"), FakeServerReply::error(500, 500));
    putPhoto(QSize(800, 600));
    ProfileViewController* screen = openProfile(QStringLiteral("qx://user/me"));
    ASSERT_NE(screen, nullptr);
    QXImageEditingController* cropper = pickPhoto(screen, false);
    ASSERT_NE(cropper, nullptr);
    screen->imageEditingControllerDidFinishEditingImage(cropper, someJpeg());
    EXPECT_TRUE(waitForRequests("POST", QStringLiteral("users/1001/background.cn.json"), 1));
    EXPECT_TRUE(QTest::qWaitFor([] { return !topAlert().isEmpty(); }, 5000));
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|上传照片失败，请重试!"));
    // After the failure alert is dismissed, the same cropper stays the editing controller and the
    // top screen, so the member can send again.
    answer(QStringLiteral("确定"));
    EXPECT_EQ(screen->editingController(), cropper);
    EXPECT_EQ(topScreen(), cropper);
}

// A friend request made while an upload travels: each reply is told as its own.
TEST_F(ProfileViewControllerPictureTest, AnUploadInFlightIsNotBookedAsAFriendOperation)
{
    // The failing upload is delayed 300 ms, so acceptFriend runs while it is still in flight.
    FakeServerReply slowFailure = FakeServerReply::error(500, 500);
    slowFailure.delayMs = 300;
    m_server.route("POST", QStringLiteral("users/1001/avatar.cn.json"), slowFailure);
    putPhoto(QSize(800, 600));
    // kMe + 1 is listed as an unapproved request for the accept handler to act on.
    AppAccount::account().setFriendsUnapprovedId({ kMe + 1 });
    ProfileViewController* screen = openProfile(QStringLiteral("qx://user/me"));
    ASSERT_NE(screen, nullptr);
    QXImageEditingController* cropper = pickPhoto(screen);
    ASSERT_NE(cropper, nullptr);
    screen->imageEditingControllerDidFinishEditingImage(cropper, someJpeg());
    screen->acceptFriend(); // the own profile has no such button; the handler is what counts
    EXPECT_TRUE(QTest::qWaitFor([] { return topAlert().startsWith(u"注意!"); }, 5000));
    // The alert is the upload's own failure message, and the cropper stays for another try.
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|上传照片失败，请重试!"));
    EXPECT_EQ(screen->editingController(), cropper);
}

TEST_F(ProfileViewControllerPictureTest, ClosingTheCropperAndTheProfileLeavesNoScreenBehind)
{
    putPhoto(QSize(800, 600));
    settle();
    // The live screen count before both flows; each block must bring it back to this number.
    const int live = Screen::liveCount();
    {
        // QPointer becomes null once its object is deleted, which is how each block checks that
        // nothing is left behind.
        QPointer<ProfileViewController> screen = openProfile(QStringLiteral("qx://user/me"));
        ASSERT_NE(screen, nullptr);
        QPointer<QXImageEditingController> cropper = pickPhoto(screen);
        ASSERT_NE(cropper, nullptr);
        screen->imageEditingControllerDidFinishEditingImage(cropper, someJpeg());
        // A finished upload removes the cropper within 5 s.
        EXPECT_TRUE(QTest::qWaitFor([&] { return cropper.isNull(); }, 5000));
        m_stack->popToRoot(false);
        settle();
        EXPECT_TRUE(screen.isNull());
    }
    EXPECT_EQ(Screen::liveCount(), live);

    // The profile closed while its cropper is up: both go.
    {
        QPointer<ProfileViewController> screen = openProfile(QStringLiteral("qx://user/me"));
        QPointer<QXImageEditingController> cropper = pickPhoto(screen);
        ASSERT_NE(cropper, nullptr);
        // Popping the stack while the cropper is up must delete both the cropper and the profile.
        m_stack->popToRoot(false);
        settle();
        EXPECT_TRUE(QTest::qWaitFor([&] { return cropper.isNull() && screen.isNull(); }, 5000));
        settle();
    }
    EXPECT_EQ(Screen::liveCount(), live);
}

} // namespace
