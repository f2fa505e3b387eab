// What one member must not be able to do to another through names, proofs, blocks and
// full events.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <functional>

namespace {

// Helpers that act as seeded members and wrap request bodies the way the demo server reads them.
class DemoAccountAbuseTest : public DemoServerTest
{
protected:
    QString session(qint64 id)
    {
        return QStringLiteral("session=")
            + signIn(QStringLiteral("user%1@duv.local").arg(id), QStringLiteral("demo%1").arg(id));
    }

    // Puts the object under one key: wrapped("user", {nickname: "x"}) gives
    // {"user":{"nickname":"x"}}.
    static QByteArray wrapped(const char* key, const QJsonObject& object)
    {
        return QJsonDocument(QJsonObject { { QString::fromLatin1(key), object } }).toJson();
    }

    DemoReply setNickname(const QString& query, qint64 id, const QString& nickname)
    {
        // Each member edits its own record, so a refusal here comes from the nickname and not from
        // the ownership check.
        return send("PUT", QStringLiteral("users/%1.cn.json").arg(id), query,
            wrapped("user", { { QStringLiteral("nickname"), nickname } }));
    }

    qint64 signedInId(const QString& account, const QString& password)
    {
        // Signs in with an account name, which may be an address, a number or a nickname, and
        // reports whose session came back.
        const DemoReply reply = send("POST", QStringLiteral("sessions.cn.json"),
            QStringLiteral("fields=session,client"), signInBody(account, password));
        // Reads session.user.id. toInteger() gives 0 when any level is missing, so a refused
        // sign-in reads as id 0.
        return json(reply)
            .value(u"session")
            .toObject()
            .value(u"user")
            .toObject()
            .value(u"id")
            .toInteger();
    }
};

TEST_F(DemoAccountAbuseTest, ANicknameCannotStandForAnAddressANumberOrALineBreak)
{
    const QString me = session(1004);
    // Built by concatenation so the NUL sits inside the nickname rather than ending a literal.
    const QString nul = QStringLiteral("名") + QChar(0) + QStringLiteral("字");
    // Refusals cover anything shaped like an address or a phone number, and every control or
    // line-breaking character. Only the plain name is accepted.
    const struct
    {
        const char* name;
        QString nickname;
        int status;
    } cases[] = {
        { "another member's address", QStringLiteral("user1010@duv.local"), 400 },
        { "any address shape", QStringLiteral("a@b"), 400 },
        { "a proven phone number", QStringLiteral("13800000001"), 400 },
        { "any phone shape", QStringLiteral("+86 139-1234-5678"), 400 },
        { "NUL", nul, 400 },
        { "line break", QStringLiteral("第一行\n第二行"), 400 },
        { "tab", QStringLiteral("名\t字"), 400 },
        { "line separator", QStringLiteral("名") + QChar(0x2028) + QStringLiteral("字"), 400 },
        { "plain", QStringLiteral("小明2号"), 200 },
    };
    // All cases run on one member in turn; SCOPED_TRACE names the case that fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(setNickname(me, 1004, c.nickname).status, c.status);
    }
    // Sign-up holds nicknames to the same rule.
    const QJsonObject account { { QStringLiteral("email"), QStringLiteral("new@duv.local") },
        { QStringLiteral("password"), QStringLiteral("c2VjcmV0") },
        { QStringLiteral("nickname"), QStringLiteral("demo@duv.local") } };
    // Sign-up goes through the same rule, so an address-shaped nickname gets 400 there too.
    EXPECT_EQ(
        send("POST", QStringLiteral("accounts.cn.json"), {}, wrapped("account", account)).status,
        400);
}

// Member 1004 is given 1010's address as its nickname and 1010's password hash, salt and
// iterations, so "demo1010" is valid for both rows. An address must still resolve by address, to
// 1010, and not to the lower id that matches by nickname.
TEST_F(DemoAccountAbuseTest, AnAccountNameIsLookedUpOnlyAsWhatItLooksLike)
{
    // A nickname kept from before the rule that names another member's address, on
    // an account of a lower id: the address still signs in its own member.
    m_api->store().run(QStringLiteral("UPDATE users SET nickname = 'user1010@duv.local',"
                                      " pw_hash = (SELECT pw_hash FROM users WHERE id = 1010),"
                                      " pw_salt = (SELECT pw_salt FROM users WHERE id = 1010),"
                                      " pw_iterations = (SELECT pw_iterations FROM users"
                                      " WHERE id = 1010) WHERE id = 1004"));
    EXPECT_EQ(signedInId(QStringLiteral("user1010@duv.local"), QStringLiteral("demo1010")), 1010);
    // The same with the number the second demo member proved, named by the first.
    m_api->store().run(QStringLiteral("UPDATE users SET nickname = '13800000002' WHERE id = 1001"));
    // Member 1001's nickname now equals the number member 1002 proved. The number must still find
    // 1002.
    EXPECT_EQ(signedInId(QStringLiteral("13800000002"), QStringLiteral("secret2")), 1002);
    // The second demo member's own nickname, with its own password, still reaches it.
    EXPECT_EQ(signedInId(QStringLiteral("陈一舟"), QStringLiteral("secret2")), 1002)
        << "a nickname still signs in";
}

TEST_F(DemoAccountAbuseTest, APhoneNumberIsProvenByOneMemberOnly)
{
    const QString first = session(1010);
    const QString second = session(1011);
    // Both members send the same code, so the outcome depends only on who proved the number first.
    const QByteArray ask = R"({"credential":{"phone":"13912345678"}})";
    const QByteArray code = R"({"credential":{"phoneAuthCode":"123456"}})";
    // Both ask while nobody has proven it yet.
    ASSERT_EQ(
        send("POST", QStringLiteral("accounts/authentication.cn.json"), first, ask).status, 200);
    // Asking for a code is allowed for both members while the number is still unproven.
    ASSERT_EQ(
        send("POST", QStringLiteral("accounts/authentication.cn.json"), second, ask).status, 200);
    EXPECT_EQ(
        send("PUT", QStringLiteral("accounts/authentication.cn.json"), first, code).status, 200);
    // The second confirmation is refused because the number now belongs to the first member.
    EXPECT_EQ(
        send("PUT", QStringLiteral("accounts/authentication.cn.json"), second, code).status, 400);
    // Exactly one row holds the number as proven.
    EXPECT_EQ(m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM users WHERE"
                                                  " phone = '13912345678' AND advance_auth = 1")),
        1);
    // The store itself holds the rule.
    EXPECT_THROW(m_api->store().run(QStringLiteral("UPDATE users SET phone = '13912345678',"
                                                   " advance_auth = 1 WHERE id = 1011")),
        DemoFailure);
}

TEST_F(DemoAccountAbuseTest, APhoneNumberIsOneNumberHoweverItIsSpelled)
{
    const QByteArray code = R"({"credential":{"phoneAuthCode":"123456"}})";
    // Returns only the HTTP status of a code request for `phone`, made by session `who`.
    const auto ask = [&](const QString& who, const QString& phone) {
        return send("POST", QStringLiteral("accounts/authentication.cn.json"), who,
            wrapped("credential", { { QStringLiteral("phone"), phone } }))
            .status;
    };
    const QString first = session(1010);
    // The first member asks with the country prefix.
    ASSERT_EQ(ask(first, QStringLiteral("+8613931565820")), 200);
    // Another member asks for the same number in another spelling while it is not
    // proven yet, and tries to prove it once it is.
    const QString racer = session(1012);
    // The racer uses a hyphenated spelling, which must be taken as the same number.
    ASSERT_EQ(ask(racer, QStringLiteral("139-3156-5820")), 200);
    ASSERT_EQ(
        send("PUT", QStringLiteral("accounts/authentication.cn.json"), first, code).status, 200);
    // The racer is refused after the first member's proof, even though it asked in another
    // spelling.
    EXPECT_EQ(
        send("PUT", QStringLiteral("accounts/authentication.cn.json"), racer, code).status, 400);
    // The stored form drops the prefix and separators: "+8613931565820" is kept as "13931565820".
    EXPECT_EQ(m_api->store()
                  .scalar(QStringLiteral("SELECT phone FROM users WHERE id = 1010"))
                  .toString()
                  .toStdString(),
        "13931565820")
        << "kept in its one form";

    const QString second = session(1011);
    // Each spelling is refused to a third member and still signs in member 1010 with its own
    // password.
    for (const QString& spelling : { QStringLiteral("+8613931565820"),
             QStringLiteral("8613931565820"), QStringLiteral("139 31565820"),
             QStringLiteral("13931565820"), QStringLiteral("+86 (139) 3156-5820") }) {
        SCOPED_TRACE(spelling.toStdString());
        EXPECT_EQ(ask(second, spelling), 400) << "proven by another member";
        EXPECT_EQ(signedInId(spelling, QStringLiteral("demo1010")), 1010);
    }
    // LIKE on the last eight digits counts the number in any spelling a row might still hold.
    EXPECT_EQ(m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM users WHERE"
                                                  " advance_auth = 1 AND phone LIKE '%31565820'")),
        1);
    // A reset by number finds the member in any spelling.
    EXPECT_EQ(send("POST", QStringLiteral("accounts/password.cn.json"), {},
                  wrapped("account",
                      { { QStringLiteral("photo"), QStringLiteral("+86 139 3156 5820") } }))
                  .status,
        200);
}

TEST_F(DemoAccountAbuseTest, AKeptWorldsNumbersTakeTheirOneFormWithTheFirstProofKept)
{
    // Numbers proven in their typed spellings before numbers had one form.
    m_api->store().run(QStringLiteral("DROP INDEX users_by_proven_phone"));
    m_api->store().run(QStringLiteral(
        "UPDATE users SET phone = '+8613931565820', advance_auth = 1 WHERE id = 1010"));
    m_api->store().run(QStringLiteral(
        "UPDATE users SET phone = '139 3156 5820', advance_auth = 1 WHERE id = 1011"));
    m_api->store().run(QStringLiteral(
        "UPDATE users SET phone = '86-13700000000', advance_auth = 0 WHERE id = 1012"));
    // Reopening the store has to bring the kept rows to one form.
    ASSERT_NO_FATAL_FAILURE(reopen());

    QSqlQuery rows = m_api->store().run(QStringLiteral(
        "SELECT id, phone, advance_auth FROM users WHERE id IN (1010, 1011, 1012) ORDER BY id"));
    QStringList found;
    while (rows.next()) {
        found << QStringLiteral("%1 %2 %3")
                     .arg(rows.value(0).toString(), rows.value(1).toString(),
                         rows.value(2).toString());
    }
    // 1010 keeps its proof and 1011 loses it, both with the one form. 1012's unproven
    // "86-13700000000" loses the prefix and separator.
    EXPECT_EQ(
        found.join(u',').toStdString(), "1010 13931565820 1,1011 13931565820 0,1012 13700000000 0");
    EXPECT_EQ(signedInId(QStringLiteral("13931565820"), QStringLiteral("demo1010")), 1010);
}

TEST_F(DemoAccountAbuseTest, AnotherMembersUnprovenAddressIsRefusedAsTaken)
{
    // count() reads one value, here the id of the first other member with an unproven address. It
    // is 0 when there is none, so ASSERT_GT stops the test before that.
    const qint64 owner = m_api->store().count(QStringLiteral(
        "SELECT id FROM users WHERE primary_auth = 0 AND email IS NOT NULL AND id != 1004"
        " ORDER BY id LIMIT 1"));
    ASSERT_GT(owner, 0);
    const QString email = QStringLiteral("user%1@duv.local").arg(owner);
    // Member 1004 tries to prove that address as its own.
    const DemoReply reply = send("POST", QStringLiteral("accounts/authentication.cn.json"),
        session(1004), wrapped("credential", { { QStringLiteral("email"), email } }));
    EXPECT_EQ(reply.status, 400);
    // The address still sits on its owner's row and was not moved to member 1004.
    EXPECT_EQ(m_api->store().count(
                  QStringLiteral("SELECT COUNT(*) FROM users WHERE email = ? AND id = ?"),
                  { email, owner }),
        1);
}

TEST_F(DemoAccountAbuseTest, AnAddressIsMadeOfCharactersThatShow)
{
    const QString member = session(1004);
    int signUps = 0;
    const auto signUp = [&](const QString& email) {
        const QJsonObject account { { QStringLiteral("email"), email },
            { QStringLiteral("password"), QStringLiteral("c2VjcmV0") },
            { QStringLiteral("nickname"), QStringLiteral("新来的%1").arg(++signUps) } };
        return send("POST", QStringLiteral("accounts.cn.json"), {}, wrapped("account", account));
    };
    const auto proof = [&](const QString& email) {
        return send("POST", QStringLiteral("accounts/authentication.cn.json"), member,
            wrapped("credential", { { QStringLiteral("email"), email } }));
    };
    // The character under test can sit in either the sender's address or the invited contact's.
    const auto invitation = [&](const QString& sender, const QString& invited) {
        const QJsonObject contact { { QStringLiteral("email"), invited },
            { QStringLiteral("name"), QStringLiteral("甲") } };
        const QJsonObject body { { QStringLiteral("senderemail"), sender },
            { QStringLiteral("sendername"), QStringLiteral("陈") },
            { QStringLiteral("thirdpartusers"), QJsonArray { contact } } };
        return send("POST", QStringLiteral("systems/thirdpartUsers/email.cn.json"), member,
            QJsonDocument(body).toJson());
    };
    // Each route has its own refusal status; proving an address answers 412 instead of 400.
    const struct
    {
        const char* name;
        std::function<DemoReply(const QString&)> write;
        int refused;
    } routes[] = {
        { "sign-up", signUp, 400 },
        { "proving an address", proof, 412 },
        { "an invited contact's address",
            [&](const QString& email) {
                return invitation(QStringLiteral("demo@duv.local"), email);
            },
            400 },
        { "an inviter's address",
            [&](const QString& email) { return invitation(email, QStringLiteral("a@duv.local")); },
            400 },
    };
    // Each between "y" and "z@a.bc".
    const struct
    {
        const char* name;
        char16_t between;
    } refused[] = {
        { "NUL", u'\u0000' },
        { "escape", u'\u001b' },
        { "C1 control", u'\u009b' },
        { "right-to-left override", u'\u202e' },
        { "left-to-right embedding", u'\u202a' },
        { "right-to-left isolate", u'\u2067' },
        { "left-to-right mark", u'\u200e' },
        { "zero-width space", u'\u200b' },
        { "Braille blank", u'\u2800' },
        { "private use", u'\ue000' },
    };
    const QString kept = QStringLiteral("SELECT (SELECT COUNT(*) FROM users WHERE email LIKE"
                                        " 'y_z@a.bc') + (SELECT COUNT(*) FROM email_invitations"
                                        " WHERE email LIKE 'y_z@a.bc' OR sender_email LIKE"
                                        " 'y_z@a.bc')");
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        // Every route is tried with every character, and after each attempt nothing with that
        // address may have been stored.
        for (const auto& c : refused) {
            SCOPED_TRACE(c.name);
            const DemoReply reply
                = route.write(QStringLiteral("y") + QChar(c.between) + QStringLiteral("z@a.bc"));
            EXPECT_EQ(reply.status, route.refused);
            EXPECT_EQ(m_api->store().count(kept), 0);
        }
    }
    // Plain addresses still go through, in any script.
    const QString plain[] = { QStringLiteral("y.z@a.bc"), QStringLiteral("小满@例子.中国") };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        for (const QString& email : plain) {
            const DemoReply reply = route.write(email);
            EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
            // Taken by the sign-up, the address is free for the others again.
            m_api->store().run(
                QStringLiteral("UPDATE users SET email = NULL WHERE email = ?"), { email });
        }
    }
}

TEST_F(DemoAccountAbuseTest, ABlockedUserWritesNothingOnTheBlockersThings)
{
    // count() returns the first value of the first row: the lowest id that member 1001 blocks.
    const qint64 blocked = m_api->store().count(QStringLiteral(
        "SELECT to_id FROM relations WHERE from_id = 1001 AND kind = 'block' ORDER BY to_id"));
    ASSERT_GT(blocked, 0);
    const qint64 photo = m_api->store().count(QStringLiteral(
        "SELECT id FROM media WHERE user_id = 1001 AND type = 1 ORDER BY id LIMIT 1"));
    ASSERT_GT(photo, 0);
    // An event of the blocker's still to come, and a blocked one who may sign up.
    const qint64 event = m_api->store().count(
        QStringLiteral("SELECT id FROM events WHERE user_id = 1001 ORDER BY id LIMIT 1"));
    ASSERT_GT(event, 0);
    // The blocker's event is moved to end a day after now (86400000 ms), so it has not ended yet
    // and still accepts writes.
    m_api->store().run(
        QStringLiteral("UPDATE events SET end_time = ?, user_limit = 0 WHERE id = ?"),
        { DemoStore::nowMs() + 86400000, event });
    // The blocked member is given a proven account, so a sign-up refusal comes from the block and
    // not from a missing proof.
    m_api->store().run(
        QStringLiteral("UPDATE users SET advance_auth = 1 WHERE id = ?"), { blocked });
    // A comment by the blocker on his own photo, for the blocked one to answer.
    const qint64 ownComment = m_api->store().insert(
        QStringLiteral("INSERT INTO comments (medium_id, user_id, body, created)"
                       " VALUES (?, 1001, '我的照片', 1700000000000)"),
        { photo });
    // What a third member wrote on the blocker's things: a comment on his event, a post
    // on his wall and a comment on that post.
    const qint64 onEvent = m_api->store().insert(
        QStringLiteral("INSERT INTO comments (event_id, user_id, body, created)"
                       " VALUES (?, 1002, '几点开始', 1700000000000)"),
        { event });
    // Type 2 posted by 1002 with owner 1001 puts it on the blocker's wall.
    const qint64 wallPost = m_api->store().insert(
        QStringLiteral("INSERT INTO media (user_id, type, owner_id, description, created, updated)"
                       " VALUES (1002, 2, 1001, '留言', 1700000000000, 1700000000000)"));
    const qint64 onWallPost = m_api->store().insert(
        QStringLiteral("INSERT INTO comments (medium_id, user_id, body, created)"
                       " VALUES (?, 1002, '回复', 1700000000000)"),
        { wallPost });
    // A friend of the blocked one, whom he could invite.
    m_api->store().run(
        QStringLiteral("INSERT OR IGNORE INTO relations (from_id, to_id, kind, created)"
                       " VALUES (?, 1002, 'friend', 0), (1002, ?, 'friend', 0)"),
        { blocked, blocked });
    // A micro-blog the blocked one has bound, which a share would post to.
    m_api->store().run(QStringLiteral("INSERT OR REPLACE INTO bindings (user_id, connect_type,"
                                      " account) VALUES (?, 1, 'blocked-sina')"),
        { blocked });
    const QString theBlocked = session(blocked);
    const QString theBlocker = QStringLiteral("session=")
        + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    // 1002 is a friend of both.
    const QString aMutualFriend = QStringLiteral("session=")
        + signIn(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2"));
    const QByteArray share = R"({"connect":{"sinaStatus":1}})";
    const QByteArray post
        = wrapped("medium", { { QStringLiteral("description"), QStringLiteral("你好") } });
    const QByteArray comment
        = wrapped("comment", { { QStringLiteral("body"), QStringLiteral("你好") } });
    // Every case must get 403 both as the HTTP status and as the error code in the body.
    const struct
    {
        const char* name;
        QString path;
        QString session;
        QByteArray body;
    } cases[] = {
        { "on the blocker's wall", QStringLiteral("users/1001/doodles.cn.json"), theBlocked, post },
        { "on the blocker's photo", QStringLiteral("media/%1/comments.cn.json").arg(photo),
            theBlocked, comment },
        { "answering the blocker", QStringLiteral("comments/%1/reply.cn.json").arg(ownComment),
            theBlocked, comment },
        { "answering another on the blocker's event",
            QStringLiteral("comments/%1/reply.cn.json").arg(onEvent), theBlocked, comment },
        { "on another's post on the blocker's wall",
            QStringLiteral("media/%1/comments.cn.json").arg(wallPost), theBlocked, comment },
        { "answering another on a post on the blocker's wall",
            QStringLiteral("comments/%1/reply.cn.json").arg(onWallPost), theBlocked, comment },
        { "on the blocker's event", QStringLiteral("events/%1/comments.cn.json").arg(event),
            theBlocked, comment },
        { "inviting friends to the blocker's event",
            QStringLiteral("events/%1/invitation.cn.json").arg(event), theBlocked,
            QByteArray(R"({"ids":[1002]})") },
        { "a chat line to the blocker", QStringLiteral("systems/demoChat/1001.cn.json"), theBlocked,
            {} },
        { "signing up for the blocker's event",
            QStringLiteral("events/%1/applicant.cn.json").arg(event), theBlocked, {} },
        { "the blocker on the blocked one's wall",
            QStringLiteral("users/%1/doodles.cn.json").arg(blocked), theBlocker, post },
        { "sharing the blocker's photo to his micro-blog",
            QStringLiteral("media/%1/share.cn.json").arg(photo), theBlocked, share },
        { "sharing another's post on the blocker's wall",
            QStringLiteral("media/%1/share.cn.json").arg(wallPost), theBlocked, share },
        { "sharing the blocker's event to his micro-blog",
            QStringLiteral("events/%1/share.cn.json").arg(event), theBlocked, share },
        { "a mutual friend inviting the blocked one to the blocker's event",
            QStringLiteral("events/%1/invitation.cn.json").arg(event), aMutualFriend,
            QStringLiteral(R"({"ids":[%1]})").arg(blocked).toUtf8() },
    };
    // One sum over every table the cases could write, so a row added by any of them shows as a
    // changed total.
    const QString written = QStringLiteral("SELECT (SELECT COUNT(*) FROM media)"
                                           " + (SELECT COUNT(*) FROM comments)"
                                           " + (SELECT COUNT(*) FROM participants)"
                                           " + (SELECT COUNT(*) FROM invitations)"
                                           " + (SELECT COUNT(*) FROM microblog_posts)");
    const qint64 before = m_api->store().count(written);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DemoReply reply = send("POST", c.path, c.session, c.body);
        EXPECT_EQ(reply.status, 403);
        EXPECT_EQ(errorCode(reply), 403);
    }
    EXPECT_EQ(m_api->store().count(written), before);
    // Looking at the blocker's profile leaves no visit among his visitors.
    m_api->store().run(
        QStringLiteral("DELETE FROM visits WHERE user_id = 1001 AND visitor_id = ?"), { blocked });
    EXPECT_EQ(send("GET", QStringLiteral("users/1001.cn.json"), theBlocked).status, 200);
    EXPECT_EQ(
        m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM visits WHERE user_id = 1001 AND"
                                            " visitor_id = ?"),
            { blocked }),
        0);
    // A friend still writes there.
    const QString aFriend = QStringLiteral("session=")
        + signIn(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2"));
    // Being blocked applies to this one member only; a friend's post on the same wall still goes
    // through.
    EXPECT_EQ(
        send("POST", QStringLiteral("users/1001/doodles.cn.json"), aFriend, post).status, 200);
    // And the mutual friend invites his other friends.
    const qint64 another = m_api->store().count(
        QStringLiteral("SELECT to_id FROM relations WHERE from_id = 1002 AND kind = 'friend'"
                       " AND to_id NOT IN (1001, ?) AND to_id NOT IN (SELECT to_id FROM"
                       " relations WHERE from_id = 1001 AND kind = 'block') ORDER BY to_id"),
        { blocked });
    ASSERT_GT(another, 0);
    EXPECT_EQ(send("POST", QStringLiteral("events/%1/invitation.cn.json").arg(event), aMutualFriend,
                  QStringLiteral(R"({"ids":[%1]})").arg(another).toUtf8())
                  .status,
        200);
}

TEST_F(DemoAccountAbuseTest, AFullEventTakesNobodyMore)
{
    // Members with a proven phone number: the demo pair, then every fifth seeded user.
    const QString first = QStringLiteral("session=")
        + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    const QString second = QStringLiteral("session=")
        + signIn(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2"));
    // A future event that neither demo member owns or has joined, so both sign-ups start from
    // scratch.
    const qint64 event = m_api->store().count(
        QStringLiteral("SELECT id FROM events WHERE end_time > ? AND user_id NOT IN (1001, 1002)"
                       " AND id NOT IN (SELECT event_id FROM participants WHERE user_id IN"
                       " (1001, 1002)) ORDER BY id LIMIT 1"),
        { DemoStore::nowMs() });
    ASSERT_GT(event, 0);
    // One place is left: with 3 participants the limit becomes 4.
    m_api->store().run(QStringLiteral("UPDATE events SET user_limit = (SELECT COUNT(*) FROM"
                                      " participants WHERE event_id = ?) + 1 WHERE id = ?"),
        { event, event });
    const QString path = QStringLiteral("events/%1/applicant.cn.json").arg(event);
    EXPECT_EQ(send("POST", path, first).status, 200) << "the last place";
    EXPECT_EQ(send("POST", path, second).status, 400) << "full";
    // A repeated sign-up by a member already in the event succeeds without adding a row.
    EXPECT_EQ(send("POST", path, first).status, 200) << "signing up twice changes nothing";
    // Participants equal the limit, so neither the refused member nor the repeat sign-up went past
    // it.
    EXPECT_EQ(
        m_api->store().count(
            QStringLiteral("SELECT COUNT(*) FROM participants WHERE event_id = ?"), { event }),
        m_api->store().count(
            QStringLiteral("SELECT user_limit FROM events WHERE id = ?"), { event }));
}

} // namespace
