// The "修改资料" form: what it shows, what "确认" sends, and how a refusal is told.
#include "EditingTestSupport.h"
#include "core/navigation/AppMap.h"
#include "people/editing/GenderEditingViewController.h"
#include "people/editing/InstallEditing.h"
#include "people/editing/NicknameEditingViewController.h"
#include "platform/kit/SegmentedControl.h"
#include "shell/menu/MenuItemController.h"
#include "shell/menu/MenuViewController.h"
#include "shell/menu/QXMenuDataSource.h"
#include "shell/menu/QXMenuInfoItem.h"
#include "tools/fakeserver/FakeServerGate.h"

namespace {

// Saves that take a while, as over a slow network.
class SlowProfileEditingTest : public ProfileEditingTest
{
protected:
    // Routes the update path to a handler that answers with updatedUser's body built from the
    // request, but holds each reply 300 ms. That is long enough for a second confirm or a pop to
    // arrive first.
    void answerUpdatesSlowly()
    {
        m_server.route("PUT", kUpdatePath, [](const FakeServerRequest& request) {
            FakeServerReply reply
                = FakeServerReply::json(QJsonDocument(updatedUser(request)).toJson());
            reply.delayMs = 300;
            return reply;
        });
    }
};

TEST_F(ProfileEditingTest, TheFormShowsTheAccountsFiveFields)
{
    openForm();
    // Each row text joins the row's title and value with '=', in fixed order: nickname, signature,
    // gender, birthday, tags.
    EXPECT_EQ(m_form->title(), QStringLiteral("修改资料"));
    EXPECT_EQ(m_form->dataSource()->numberOfSections(), 1);
    EXPECT_EQ(m_form->dataSource()->titleForHeaderInSection(0), QStringLiteral("基本资料"));
    EXPECT_EQ(formRows(),
        QStringList(
            { "昵称=小明", "签名=喜欢慢慢走", "性别=帅哥", "生日=1988-05-20", "标签=美食,旅行" }));
    keepScreenshot(QStringLiteral("profile-update.png"));
}

TEST_F(ProfileEditingTest, OnlyTheChangedGenderIsSentAndTheProfileReloads)
{
    openForm();
    auto* editor = openEditor<GenderEditingViewController>(QStringLiteral("性别"));
    ASSERT_NE(editor, nullptr);
    tap(QStringLiteral("美女"));
    // The editor's confirm only changes the form; no request has gone out yet.
    confirm(editor);
    EXPECT_TRUE(isFormOnTop());
    EXPECT_TRUE(formRows().contains(QStringLiteral("性别=美女")));
    EXPECT_EQ(m_server.requestCount(), 0);

    // Confirming the form sends one PUT to the update path, with the session token as a query
    // value. Its body holds only the changed field under user, with gender written as the string
    // "0".
    confirm(m_form);
    waitForAnswer();
    ASSERT_EQ(m_server.requestCount(), 1);
    const FakeServerRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.apiPath, kUpdatePath);
    EXPECT_EQ(sent.queryValue(QStringLiteral("session")), kToken);
    EXPECT_EQ(sent.jsonBody(),
        QJsonObject({ { "user", QJsonObject { { "gender", QStringLiteral("0") } } } }));

    // After the answer the account holds gender 0, the profile screen reloads once, one profile
    // update is counted, and the form has popped back to the profile.
    EXPECT_EQ(AppAccount::account().gender(), 0);
    EXPECT_EQ(m_profile->reloads, 1);
    EXPECT_EQ(m_profileUpdates, 1);
    EXPECT_EQ(topScreen(), m_profile);
    EXPECT_EQ(topAlert(), QString());
}

TEST_F(ProfileEditingTest, WithNothingChangedNothingIsSentAndTheFormCloses)
{
    openForm();
    // An editor confirmed without a change changes nothing either.
    auto* editor = openEditor<GenderEditingViewController>(QStringLiteral("性别"));
    ASSERT_NE(editor, nullptr);
    confirm(editor);
    confirm(m_form);
    EXPECT_EQ(topScreen(), m_profile);
    EXPECT_EQ(requestsBeforeALaterOne(), 0);
    EXPECT_EQ(m_profile->reloads, 0);
    EXPECT_EQ(topAlert(), QString());
}

TEST_F(ProfileEditingTest, EveryChangedFieldGoesInOneUpdateAndStaysWithTheAccount)
{
    openForm();
    m_form->setNickname(QStringLiteral("大明"));
    m_form->setSignature(QStringLiteral("周末一起去爬山吧"));
    m_form->setBirthday(QDate(1990, 1, 1));
    m_form->setTags(QStringLiteral("旅行,电影"));
    // Values set straight on the form appear in its rows only after updateItems().
    m_form->updateItems();
    EXPECT_EQ(formRows(),
        QStringList({ "昵称=大明", "签名=周末一起去爬山吧", "性别=帅哥", "生日=1990-01-01",
            "标签=旅行,电影" }));
    confirm(m_form);
    waitForAnswer();
    ASSERT_EQ(m_server.requestCount(), 1);
    // Gender is not in the body since it did not change, and the account keeps 1.
    EXPECT_EQ(sentUser(),
        QJsonObject({ { "nickname", "大明" }, { "signature", "周末一起去爬山吧" },
            { "birthday", "1990-01-01" }, { "tags", "旅行,电影" } }));

    const AppAccount& account = AppAccount::account();
    EXPECT_EQ(account.nickname(), QStringLiteral("大明"));
    EXPECT_EQ(account.signature(), QStringLiteral("周末一起去爬山吧"));
    EXPECT_EQ(account.birthday().date(), QDate(1990, 1, 1));
    EXPECT_EQ(account.tags(), QStringLiteral("旅行,电影"));
    EXPECT_EQ(account.gender(), 1);
    EXPECT_EQ(topScreen(), m_profile);

    // The app starts again still signed in as this member, whose session reply (the
    // server's own record, which the demo server's tests follow) shows the new values.
    AppAccount::resetForTests();
    // Resetting the account and user-defaults singletons and then loading the account stands for a
    // relaunch. The member must come back as the own account with the same access id.
    UserDefaults::resetForTests();
    AppAccount::account().loadAccount();
    EXPECT_EQ(AppAccount::account().type(), QXAccountTypeOwn);
    EXPECT_EQ(AppAccount::account().accessId(), QStringLiteral("demo@duv.local"));
}

TEST_F(ProfileEditingTest, AllTagsTakenAwayAreSentAsNone)
{
    openForm();
    // An empty tags string differs from 美食,旅行, so it counts as a change and is sent as "", not
    // left out.
    m_form->setTags(QString());
    confirm(m_form);
    waitForAnswer();
    EXPECT_EQ(sentUser(), QJsonObject({ { "tags", "" } }));
    EXPECT_TRUE(AppAccount::account().tags().isEmpty());
}

TEST_F(SlowProfileEditingTest, ADoubleTapOnConfirmSendsOneUpdate)
{
    // The 300 ms delay leaves the first update in flight when confirm is tapped again; only one
    // request goes out and the profile reloads once.
    answerUpdatesSlowly();
    openForm();
    m_form->setNickname(QStringLiteral("大明"));
    confirm(m_form);
    // Nothing stands over the form while the update travels.
    EXPECT_EQ(topAlert(), QString());
    confirm(m_form);
    waitForAnswer();
    EXPECT_EQ(requestsBeforeALaterOne(), 1);
    EXPECT_EQ(m_profile->reloads, 1);
    EXPECT_EQ(topScreen(), m_profile);
    EXPECT_EQ(topAlert(), QString());
}

TEST_F(ProfileEditingTest, AGenderNeverGivenStartsOnWomanAndIsSentOnceConfirmed)
{
    // Gender 2 shows an empty row value, and the untouched form sends nothing, so the account
    // keeps 2.
    AppAccount::account().setGender(2);
    openForm();
    EXPECT_TRUE(formRows().contains(QStringLiteral("性别=")));
    // Left alone, the form sends nothing.
    confirm(m_form);
    EXPECT_EQ(requestsBeforeALaterOne(), 0);
    EXPECT_EQ(AppAccount::account().gender(), 2);

    openForm();
    auto* editor = openEditor<GenderEditingViewController>(QStringLiteral("性别"));
    ASSERT_NE(editor, nullptr);
    // The editor preselects segment 1. Confirming it writes 0, which differs from the stored 2, so
    // it is sent as "0".
    EXPECT_EQ(editor->segmentedControl()->selectedSegmentIndex(), 1);
    keepScreenshot(QStringLiteral("gender-none.png"));
    confirm(editor);
    EXPECT_EQ(m_form->gender(), 0);
    EXPECT_TRUE(formRows().contains(QStringLiteral("性别=美女")));
    confirm(m_form);
    waitForAnswer();
    EXPECT_EQ(sentUser(), QJsonObject({ { "gender", "0" } }));

    // Picked otherwise, that is sent.
    AppAccount::account().setGender(2);
    openForm();
    editor = openEditor<GenderEditingViewController>(QStringLiteral("性别"));
    ASSERT_NE(editor, nullptr);
    // Tapping 帅哥 instead stores 1, sent as "1".
    tap(QStringLiteral("帅哥"));
    confirm(editor);
    confirm(m_form);
    waitForAnswer();
    EXPECT_EQ(sentUser(), QJsonObject({ { "gender", "1" } }));
}

// One failed update: the reply the route gives, the alert message expected, and serverDown, which
// closes the fake server before confirm so no reply comes at all.
struct UpdateFailure
{
    const char* name;
    FakeServerReply reply;
    const char* message;
    bool serverDown = false;
};

void PrintTo(const UpdateFailure& c, std::ostream* os)
{
    *os << c.name;
}

class ProfileUpdateFailureTest : public ProfileEditingTest,
                                 public ::testing::WithParamInterface<UpdateFailure>
{
};

TEST_P(ProfileUpdateFailureTest, SaysWhyAndKeepsTheFormAndTheAccount)
{
    const UpdateFailure& c = GetParam();
    m_server.route("PUT", kUpdatePath, c.reply);
    openForm();
    // Two fields are changed, so the checks can see that on failure neither is lost from the form
    // or applied to the account.
    m_form->setNickname(QStringLiteral("大明"));
    m_form->setTags(QStringLiteral("电影"));
    m_form->updateItems();
    if (c.serverDown)
        m_server.close();
    confirm(m_form);
    waitForAnswer();
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.message));
    // Exactly one alert stands, so a failure is told once.
    EXPECT_EQ(QXAlertViewManager::sharedAlertViewManager()->count(), 1);
    answerAlert();
    EXPECT_TRUE(isFormOnTop());
    EXPECT_EQ(m_form->nickname(), QStringLiteral("大明"));
    EXPECT_TRUE(formRows().contains(QStringLiteral("标签=电影")));
    EXPECT_EQ(AppAccount::account().nickname(), QStringLiteral("小明"));
    EXPECT_EQ(AppAccount::account().tags(), QStringLiteral("美食,旅行"));
    EXPECT_EQ(m_profile->reloads, 0);
    EXPECT_EQ(m_profileUpdates, 0);
    EXPECT_EQ(topAlert(), QString());

    // The member may try again.
    if (c.serverDown)
        return;
    // The retry against a normal route succeeds and returns to the profile, showing that a failure
    // leaves the form usable.
    m_server.route("PUT", kUpdatePath, [](const FakeServerRequest& request) {
        return FakeServerReply::json(QJsonDocument(updatedUser(request)).toJson());
    });
    confirm(m_form);
    waitForAnswer();
    EXPECT_EQ(AppAccount::account().nickname(), QStringLiteral("大明"));
    EXPECT_EQ(topScreen(), m_profile);
}

// Code 2004 in a 400 error body means the nickname is taken, and only a reply status of 304 means
// maintenance. A 400 body carrying 304, a plain 400, a 500, a body that is not JSON, and a closed
// server all give the general failure message.
INSTANTIATE_TEST_SUITE_P(Failures, ProfileUpdateFailureTest,
    ::testing::Values(UpdateFailure { "NicknameTaken", FakeServerReply::error(400, 2004),
                          "这个昵称已经有人用啦，换一个吧！" },
        UpdateFailure {
            "Maintenance", FakeServerReply::json("", 304), "服务器正在维护，请稍后重试!" },
        // Maintenance is the reply's status, not a code in an error body.
        UpdateFailure { "CodeThreeOhFourInTheBody", FakeServerReply::error(400, 304),
            "资料更新失败，请重试！" },
        UpdateFailure { "BadRequest", FakeServerReply::error(400, 400), "资料更新失败，请重试！" },
        UpdateFailure { "ServerError", FakeServerReply::json("{}", 500), "资料更新失败，请重试！" },
        UpdateFailure { "NotJson", FakeServerReply::json("<html>"), "资料更新失败，请重试！" },
        UpdateFailure {
            "NetworkDown", FakeServerReply::json("{}"), "资料更新失败，请重试！", true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlowProfileEditingTest, LeavingWhileTheUpdateTravelsLeavesNoIndicator)
{
    answerUpdatesSlowly();
    openForm();
    m_form->setNickname(QStringLiteral("大明"));
    confirm(m_form);
    EXPECT_EQ(topAlert(), QString());
    // Popping the form while the slow update travels destroys it, so m_form reports null. No alert
    // appears, and the profile does not reload.
    m_stack->pop(false);
    settle();
    EXPECT_TRUE(m_form.isNull());
    EXPECT_EQ(topAlert(), QString());
    (void)requestsBeforeALaterOne(); // the form's reply, if it went out, has come and gone
    EXPECT_EQ(m_profile->reloads, 0);
}

TEST_F(ProfileEditingTest, ASecondTapOnARowOpensNoSecondEditor)
{
    openForm();
    const TableItemPtr nickname = m_form->dataSource()->objectForRowAtIndexPath(IndexPath { 0, 0 });
    // Two selections of the nickname row before the stack settles must push one editor only; the
    // count of 3 stays one screen above the form.
    m_form->onItemSelected(nickname);
    m_form->onItemSelected(nickname);
    settle();
    EXPECT_EQ(m_stack->count(), 3);
}

TEST_F(ProfileEditingTest, TheFormIsRegisteredByClassName)
{
    // The app map is reset so installEditing registers from scratch, then the form is created from
    // its class name alone. Resetting again afterwards leaves later tests with no registration
    // from here.
    AppMap::resetForTests();
    installEditing();
    const std::unique_ptr<Screen> screen
        = AppMap::map()->createScreen(QStringLiteral("ProfileUpdateViewController"));
    ASSERT_NE(dynamic_cast<ProfileUpdateViewController*>(screen.get()), nullptr);
    AppMap::resetForTests();
}

// The member goes back before the server answers: the form goes, the answer does not.
// What the server took, the account keeps: the menu and the form opened again show it,
// and the old nickname is a change again.
class ProfileLeftEarlyTest : public ProfileEditingTest
{
protected:
    void holdUpdates(FakeServerGate& gate)
    {
        // Each reply is held until the test opens the gate. The gate is captured by reference, so
        // it must outlive every request the route answers.
        m_server.route("PUT", kUpdatePath, [&gate](const FakeServerRequest& request) {
            FakeServerReply reply
                = FakeServerReply::json(QJsonDocument(updatedUser(request)).toJson());
            reply.heldBy = &gate;
            return reply;
        });
    }

    /// Types `nickname` into the nickname editor and confirms it.
    void typeNickname(const QString& nickname)
    {
        auto* editor = openEditor<NicknameEditingViewController>(QStringLiteral("昵称"));
        ASSERT_NE(editor, nullptr);
        editor->textField()->clear();
        ASSERT_TRUE(m_driver->type(nickname).ok);
        // Return confirms the editor; the wait then makes sure the form is on top before the
        // caller goes on.
        QTest::keyClick(editor->textField(), Qt::Key_Return);
        settle();
        ASSERT_TRUE(QTest::qWaitFor([this] { return isFormOnTop(); }, 3000));
        settle();
    }

    /// Opens the form, confirms `nickname` and goes back while the server holds the answer.
    void sendAndLeave(const QString& nickname)
    {
        openForm();
        typeNickname(nickname);
        confirm(m_form);
        // Waiting until the server has the request means the back press happens while the reply is
        // held, not before the request exists.
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.requestCount() == 1; }, 8000));
        const DriverResult back = m_driver->back();
        ASSERT_TRUE(back.ok) << qPrintable(back.message);
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_form.isNull(); }, 8000));
    }

    static QString menuNickname(MenuItemController& menu)
    {
        // An absent user info item gives an empty nickname.
        const QXMenuInfoItemPtr item = menu.menuDataSource()->userInfoItem();
        return item ? item->text() : QString();
    }
};

TEST_F(ProfileLeftEarlyTest, TheAnswerStillReachesTheAccountAndTheMenu)
{
    // The menu exists before the update, so its nickname afterwards shows that it follows the
    // account's changes.
    MenuItemController menu(nullptr);
    ASSERT_EQ(menuNickname(menu), QStringLiteral("小明"));
    FakeServerGate gate;
    holdUpdates(gate);
    sendAndLeave(QStringLiteral("大明"));
    // HasFatalFailure catches an ASSERT failing inside a helper, which returns only from that
    // helper.
    if (HasFatalFailure())
        return;
    EXPECT_EQ(AppAccount::account().nickname(), QStringLiteral("小明"));

    // Opening the gate releases the answer after the form is gone. The account and the menu take
    // 大明, while the form's reload callback never runs.
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return AppAccount::account().nickname() == QStringLiteral("大明"); }, 8000))
        << "the account kept " << qPrintable(AppAccount::account().nickname());
    settle();
    EXPECT_EQ(m_profileUpdates, 1);
    EXPECT_EQ(menuNickname(menu), QStringLiteral("大明"));
    // The form's own callbacks went with it.
    EXPECT_EQ(m_profile->reloads, 0);
    EXPECT_EQ(topAlert(), QString());

    // Reopened, the form reads 大明, so typing 小明 is a change and goes out as the second request.
    openForm();
    EXPECT_EQ(formRows().value(0), QStringLiteral("昵称=大明"));
    typeNickname(QStringLiteral("小明"));
    confirm(m_form);
    waitForAnswer();
    ASSERT_EQ(m_server.requestCount(), 2);
    EXPECT_EQ(sentUser(), QJsonObject({ { "nickname", "小明" } }));
    EXPECT_EQ(AppAccount::account().nickname(), QStringLiteral("小明"));
    EXPECT_EQ(menuNickname(menu), QStringLiteral("小明"));
    EXPECT_EQ(topScreen(), m_profile);
}

// Signed out, and signed in again, while the answer travelled: it is not the new
// session's to keep.
TEST_F(ProfileLeftEarlyTest, AnAnswerAcrossASignOutIsNotKept)
{
    FakeServerGate gate;
    holdUpdates(gate);
    sendAndLeave(QStringLiteral("大明"));
    if (HasFatalFailure())
        return;

    // Signing out and in again while the answer is held: once released, it must leave the new
    // session's nickname 小明 and the update count as they were.
    AppAccount::account().cleanAccount();
    signInMember();
    const int updatesBefore = m_profileUpdates;
    gate.open();
    // The held request still gets its answer, one request before a later one.
    EXPECT_EQ(requestsBeforeALaterOne(), 1);
    settle();
    EXPECT_EQ(AppAccount::account().nickname(), QStringLiteral("小明"));
    EXPECT_EQ(m_profileUpdates, updatesBefore);
}

} // namespace
