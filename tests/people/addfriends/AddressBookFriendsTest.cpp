/*
 * Tests the address-book screen and its parts. These are the model that names and packs contacts
 * for upload, the screen that lists matched users and the remaining contacts, the consent that
 * must come before any read, adding all matched users, text-message invitations through a modal
 * composer, and the parsing in QXThirdPartyUser. The fixture records each upload to
 * systems/contacts and answers with `reply`, which a test sets before opening the screen.
 * openAgreed grants consent first, so the screen reads the fake contacts and uploads them without
 * asking. In a reply a matched user is an object under "user", while any other contact comes back
 * as a name with phones or emails.
 */
#include "people/addfriends/AddressBookConsent.h"
#include "people/addfriends/AddressBookFriendsModel.h"
#include "people/addfriends/AddressBookFriendsSectionHeaderView.h"
#include "people/addfriends/AddressBookFriendsViewController.h"
#include "people/addfriends/MessageInvitationViewController.h"
#include "people/addfriends/NonVVKFriendListCell.h"
#include "platform/kit/Label.h"
#include "tests/people/addfriends/AddFriendsTestSupport.h"

using namespace addfriendstest;

namespace {

// Takes the last name first, while ContactCard stores the first name first; the arguments are
// swapped on the way in.
ContactCard card(const QString& last, const QString& first, const QStringList& phones,
    const QStringList& emails = {})
{
    return ContactCard { first, last, phones, emails };
}

class AddressBookFriendsTest : public AddFriendsScreenTest
{
protected:
    void SetUp() override
    {
        AddFriendsScreenTest::SetUp();
        // Sets the nickname so the invitation body can be checked against invitationText for it.
        AppAccount::account().setNickname(QStringLiteral("小演"));
        server.route("POST", QStringLiteral("systems/contacts.cn.json"),
            [this](const FakeServerRequest& request) {
                uploads << request;
                return reply;
            });
    }

    AddressBookFriendsViewController* openAgreed()
    {
        // Consent is granted before the screen exists. Without it the screen shows the consent
        // alert and reads nothing, as the test on refusal shows.
        AddressBookConsent::grant();
        auto* screen = show(new AddressBookFriendsViewController());
        waitIdle(screen);
        return screen;
    }

    QList<FakeServerRequest> uploads;
    // By default the server matches nobody.
    FakeServerReply reply = listReply(QStringLiteral("contact"), {});
};

} // namespace

TEST(AddressBookFriendsModelTest, PeopleAreSentByNameWithTheirNumbersAndAddresses)
{
    // contactName puts the last name, a space and the first name together, e.g. "王" and "芳" give
    // "王 芳". Either part alone stands alone, and with neither the name is "未命名".
    EXPECT_EQ(
        AddressBookFriendsModel::contactName(card(QStringLiteral("王"), QStringLiteral("芳"), {})),
        QStringLiteral("王 芳"));
    EXPECT_EQ(AddressBookFriendsModel::contactName(card({}, QStringLiteral("芳"), {})),
        QStringLiteral("芳"));
    EXPECT_EQ(AddressBookFriendsModel::contactName(card(QStringLiteral("王"), {}, {})),
        QStringLiteral("王"));
    EXPECT_EQ(AddressBookFriendsModel::contactName(card({}, {}, {})), QStringLiteral("未命名"));

    // contactsJson leaves out a card with neither phones nor emails, and writes each key only when
    // its list is non-empty. That is why the first object has no "emails" and the second has no
    // "phones".
    const QJsonArray sent = AddressBookFriendsModel::contactsJson({
        card(QStringLiteral("王"), QStringLiteral("芳"), { QStringLiteral("138") }),
        card(QStringLiteral("孙"), QStringLiteral("悦"), {}), // nothing to match: left out
        card({}, {}, {}, { QStringLiteral("a@b.cn") }),
    });
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).toObject(),
        (QJsonObject { { "name", QStringLiteral("王 芳") }, { "phones", QJsonArray { "138" } } }));
    EXPECT_EQ(sent.at(1).toObject(),
        (QJsonObject {
            { "name", QStringLiteral("未命名") }, { "emails", QJsonArray { "a@b.cn" } } }));
}

TEST_F(AddressBookFriendsTest, MatchedUsersAndTheOthersInNameOrder)
{
    contacts.people
        = { card(QStringLiteral("周"), QStringLiteral("杰"), {}, { QStringLiteral("z@x.cn") }),
              card(QStringLiteral("王"), QStringLiteral("芳"), { QStringLiteral("13800000002") }),
              card(QStringLiteral("杨"), QStringLiteral("帆"), { QStringLiteral("136") }) };
    // One user is matched and two contacts are not. The phone of "杨 帆" comes back as the number
    // 136, not as text.
    reply = listReply(QStringLiteral("contact"),
        { QJsonObject { { "user", userJson(1002, QStringLiteral("芳芳")) } },
            QJsonObject {
                { "name", QStringLiteral("周 杰") }, { "emails", QJsonArray { "z@x.cn" } } },
            QJsonObject {
                { "name", QStringLiteral("杨 帆") }, { "phones", QJsonArray { 136 } } } });
    auto* screen = openAgreed();
    EXPECT_EQ(screen->title(), QStringLiteral("邀请通讯录好友"));
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first().jsonBody().value(u"contacts").toArray().size(), 3);
    EXPECT_EQ(uploads.first().queryValue(QStringLiteral("session")), kToken);
    // The remaining contacts are sorted by plain string comparison: "周" (U+5468) is below "杨"
    // (U+6768), so "周 杰" comes first even though the book listed it first too.
    EXPECT_EQ(listed(screen),
        (QStringList { QStringLiteral("[已经在玩duv的好友]"), QStringLiteral("芳芳"),
            QStringLiteral("[还未加入duv的好友]"), QStringLiteral("周 杰"),
            QStringLiteral("杨 帆") }))
        << "in ordinary string order";
    auto* row = cellShowing<NonVVKFriendListCell>(screen, QStringLiteral("杨 帆"));
    ASSERT_NE(row, nullptr);
    // The numeric phone in the reply is shown as the text "136".
    EXPECT_EQ(row->descriptionLabel()->text(), QStringLiteral("136"));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("全部添加")));
}

TEST_F(AddressBookFriendsTest, NothingIsReadOrSentBeforeTheMemberAgreed)
{
    contacts.people
        = { card(QStringLiteral("王"), QStringLiteral("芳"), { QStringLiteral("138") }) };
    // Opened without consent, the screen must ask before it reads or sends anything.
    auto* screen = show(new AddressBookFriendsViewController());
    EXPECT_TRUE(waitForAlert(QStringLiteral("启动手机通讯录|")
        + QStringLiteral("看看联系人里谁在用duv，不保存通讯录资料，仅作为用户匹配的标识")));
    EXPECT_EQ(contacts.reads, 0);
    EXPECT_TRUE(uploads.isEmpty());
    ASSERT_TRUE(answer(QStringLiteral("取消")));
    // Cancelling pops the screen, leaving the test's root screen on top.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stack->topScreen() == root; }, 5000));
    EXPECT_TRUE(uploads.isEmpty());
    Q_UNUSED(screen);

    // A new screen asks again, and answering "确定" leads to one upload.
    auto* again = new AddressBookFriendsViewController();
    stack->push(std::unique_ptr<Screen>(again), false);
    ASSERT_TRUE(answer(QStringLiteral("确定")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return uploads.size() == 1; }, 5000));
}

TEST_F(AddressBookFriendsTest, AnEmptyBookOrOneWithoutNumbersOrAddressesSendsNothing)
{
    // The two books are an empty one and one whose only card has no phone or email.
    const QList<QList<ContactCard>> books { {},
        { card(QStringLiteral("孙"), QStringLiteral("悦"), {}) } };
    for (const QList<ContactCard>& book : books) {
        SCOPED_TRACE(book.size());
        contacts.people = book;
        auto* screen = openAgreed();
        // Waiting for the read shows the screen ran, so an empty upload list below is not because
        // nothing started.
        ASSERT_TRUE(QTest::qWaitFor([&] { return contacts.reads > 0; }, 5000));
        ASSERT_TRUE(waitForALaterReplyFrom(server.origin()));
        EXPECT_TRUE(uploads.isEmpty());
        // No rows at all, not even a section title.
        EXPECT_TRUE(listed(screen).isEmpty());
    }
}

TEST_F(AddressBookFriendsTest, AFailedMatchShowsTheErrorInsteadOfLoadingForever)
{
    contacts.people
        = { card(QStringLiteral("王"), QStringLiteral("芳"), { QStringLiteral("138") }) };
    // A 500 from the match must put the screen in its error state instead of leaving it loading.
    reply = FakeServerReply::json("{}", 500);
    auto* screen = openAgreed();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return screen->viewState() == TableScreen::ViewState::Error; }, 5000));
}

TEST_F(AddressBookFriendsTest, AddAllAsksEveryUserOfTheSectionAndTheSectionGoes)
{
    // 1002 is already a friend and 1025 already invited, yet both still go into the batch below.
    AppAccount::account().setFriendsId({ 1002 });
    AppAccount::account().setFriendsInvitedId({ 1025 });
    contacts.people
        = { card(QStringLiteral("王"), QStringLiteral("芳"), { QStringLiteral("138") }) };
    reply = listReply(QStringLiteral("contact"),
        { QJsonObject { { "user", userJson(1002, QStringLiteral("好友")) } },
            QJsonObject { { "user", userJson(1040, QStringLiteral("陌生甲")) } },
            QJsonObject { { "user", userJson(1025, QStringLiteral("已邀请")) } },
            QJsonObject { { "user", userJson(1045, QStringLiteral("陌生乙")) } },
            QJsonObject {
                { "name", QStringLiteral("杨 帆") }, { "phones", QJsonArray { "136" } } } });
    auto* screen = openAgreed();
    ASSERT_TRUE(tapOn(QStringLiteral("全部添加")));
    EXPECT_EQ(topAlert(), QStringLiteral("loading|正在发送邀请..."));
    ASSERT_TRUE(QTest::qWaitFor([] { return topAlert().isEmpty(); }, 5000));
    // The whole section goes as one request, with the ids joined by commas.
    const auto sent = requestsTo(QStringLiteral("users/1001/friends.cn.json"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().queryValue(QStringLiteral("ids")), QStringLiteral("1002,1040,1025,1045"))
        << "every row in the list's order, friends and users already asked too";
    const QStringList afterAdding { QStringLiteral("[还未加入duv的好友]"),
        QStringLiteral("杨 帆") };
    // The matched-user section and its title are gone, while the unmatched contact stays.
    EXPECT_EQ(listed(screen), afterAdding);
    EXPECT_FALSE(driver->isShowing(QStringLiteral("全部添加")));

    // An invitation builds the rows again: the users asked stay off the list.
    ASSERT_TRUE(tapOn(QStringLiteral("邀请:杨 帆")));
    auto* composer = qobject_cast<MessageInvitationViewController*>(
        ModalPresenter::forWindow(window.get())->topStack()->topScreen());
    ASSERT_NE(composer, nullptr);
    // The composer is sent directly; the fake carrier records the message.
    composer->send();
    ASSERT_EQ(carrier.sent.size(), 1);
    // Rebuilding the rows after the invitation must not bring back the users who were asked.
    EXPECT_EQ(listed(screen), afterAdding);
}

TEST_F(AddressBookFriendsTest, AContactIsInvitedOnceAndTheBookIsNotSentAgain)
{
    contacts.people
        = { card(QStringLiteral("杨"), QStringLiteral("帆"), { QStringLiteral("136") }) };
    // Two people of the same name: only the one invited is marked.
    reply = listReply(QStringLiteral("contact"),
        { QJsonObject { { "name", QStringLiteral("杨 帆") }, { "phones", QJsonArray { "136" } } },
            QJsonObject {
                { "name", QStringLiteral("杨 帆") }, { "phones", QJsonArray { "139" } } } });
    // Both rows carry the same name, so the one to invite is found by its description, the phone
    // "136".
    auto* screen = openAgreed();
    NonVVKFriendListCell* first = nullptr;
    for (TableCell* cell : screen->tableView()->visibleCells()) {
        auto* row = qobject_cast<NonVVKFriendListCell*>(cell);
        if (row && row->descriptionLabel()->text() == u"136")
            first = row;
    }
    ASSERT_NE(first, nullptr);
    first->inviteButton()->touchUpInside();
    QCoreApplication::processEvents();
    auto* composer = qobject_cast<MessageInvitationViewController*>(
        ModalPresenter::forWindow(window.get())->topStack()->topScreen());
    ASSERT_NE(composer, nullptr);
    // The composer is addressed to that phone alone, and its body is the invitation text made for
    // the member's nickname.
    EXPECT_EQ(composer->recipients(), (QStringList { QStringLiteral("136") }));
    EXPECT_EQ(
        composer->body(), MessageInvitationViewController::invitationText(QStringLiteral("小演")));
    composer->send();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ModalPresenter::forWindow(window.get())->isEmpty(); }, 5000));
    ASSERT_EQ(carrier.sent.size(), 1);
    EXPECT_EQ(carrier.sent.first().recipients, (QStringList { QStringLiteral("136") }));
    // Inviting does not upload the book a second time.
    EXPECT_EQ(uploads.size(), 1) << "the book goes up once";
    int enabled = 0;
    for (TableCell* cell : screen->tableView()->visibleCells()) {
        if (auto* row = qobject_cast<NonVVKFriendListCell*>(cell))
            enabled += row->inviteButton()->isEnabled() ? 1 : 0;
    }
    // Of the two rows named "杨 帆", only the one invited has its button disabled.
    EXPECT_EQ(enabled, 1);
}

TEST_F(AddressBookFriendsTest, SeveralAddressesAreOfferedAddressesFirst)
{
    contacts.people
        = { card(QStringLiteral("黄"), QStringLiteral("丽"), { QStringLiteral("137") }) };
    // This contact has a phone and an "email", so its row describes them as several ways to reach
    // it rather than showing one.
    reply = listReply(QStringLiteral("contact"),
        { QJsonObject { { "name", QStringLiteral("黄 丽") }, { "phones", QJsonArray { "137" } },
            { "email", QStringLiteral("h@x.cn") } } });
    auto* screen = openAgreed();
    auto* row = cellShowing<NonVVKFriendListCell>(screen, QStringLiteral("黄 丽"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->descriptionLabel()->text(), QStringLiteral("多条联系方式"));
    ASSERT_TRUE(tapOn(QStringLiteral("邀请:黄 丽")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !ChoiceOverlay::answerTitles(window.get()).isEmpty(); }, 5000));
    // The sheet offers the email address before the phone, then the cancel button.
    EXPECT_EQ(ChoiceOverlay::answerTitles(window.get()),
        (QStringList { QStringLiteral("h@x.cn"), QStringLiteral("137"), QStringLiteral("取消") }));
    // choose waits until the sheet has stopped moving before tapping, so the tap lands on the
    // button.
    ASSERT_TRUE(choose(QStringLiteral("137")));
    auto* composer = qobject_cast<MessageInvitationViewController*>(
        ModalPresenter::forWindow(window.get())->topStack()->topScreen());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->recipients(), (QStringList { QStringLiteral("137") }));
    // Cancelling sends nothing, so the row's invite button must stay enabled.
    composer->cancel();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ModalPresenter::forWindow(window.get())->isEmpty(); }, 5000));
    EXPECT_TRUE(row->inviteButton()->isEnabled()) << "a cancelled message invited nobody";
}

TEST_F(AddressBookFriendsTest, ADeviceThatCannotSendTextSaysSo)
{
    // When the carrier cannot send, tapping invite shows an alert and no composer is presented.
    carrier.canSend = false;
    contacts.people
        = { card(QStringLiteral("杨"), QStringLiteral("帆"), { QStringLiteral("136") }) };
    reply = listReply(QStringLiteral("contact"),
        { QJsonObject {
            { "name", QStringLiteral("杨 帆") }, { "phones", QJsonArray { "136" } } } });
    openAgreed();
    ASSERT_TRUE(tapOn(QStringLiteral("邀请:杨 帆")));
    EXPECT_TRUE(waitForAlert(QStringLiteral("注意!|您的设备不支持发送文字信息！")));
    EXPECT_TRUE(ModalPresenter::forWindow(window.get())->isEmpty());
}

TEST(QXThirdPartyUserTest, RepliesAreReadWithNameWinningAndNumbersAsText)
{
    // "name" wins over "nickname", and "email" and "emails" are both read even as single strings.
    // Phones given as numbers become text, and addresses lists the emails, then the phones.
    auto contact = QXThirdPartyUser::fromJson(
        QJsonObject { { "nickname", "昵称" }, { "name", "名字" }, { "email", "a@x.cn" },
            { "emails", "b@x.cn" }, { "phones", QJsonArray { 13800000002LL, "139" } } });
    EXPECT_EQ(contact->name(), QStringLiteral("名字"));
    EXPECT_EQ(contact->emails(), (QStringList { "a@x.cn", "b@x.cn" }));
    EXPECT_EQ(contact->phones(), (QStringList { "13800000002", "139" }));
    EXPECT_EQ(contact->addresses(), (QStringList { "a@x.cn", "b@x.cn", "13800000002", "139" }));
    // An update holding only "phones" keeps the earlier name but clears the emails, and the
    // description then falls back to the one phone, "1".
    contact->updateWithDictionary(QJsonObject { { "phones", "1" } });
    EXPECT_EQ(contact->name(), QStringLiteral("名字")) << "no name in the reply: the name stays";
    EXPECT_TRUE(contact->emails().isEmpty());
    EXPECT_EQ(NonVVKFriendListCell::descriptionText(*contact), QStringLiteral("1"));
}
