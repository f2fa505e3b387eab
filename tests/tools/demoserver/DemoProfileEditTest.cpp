// The member's own profile edits (PUT users/{id}.cn.json) and the tag choices of the
// session reply.
#include "DemoServerTestSupport.h"

namespace {

// Wraps the fields in a top-level "user" object and serialises it compactly. The PUT of
// users/{id}.cn.json in these tests always receives this shape.
QByteArray userBody(const QJsonObject& user)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("user"), user } })
        .toJson(QJsonDocument::Compact);
}

class DemoProfileEditTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_member = QStringLiteral("session=")
            + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    }

    // The id defaults to 1001, the signed-in member's own profile. Passing another id tries to
    // edit someone else's profile.
    DemoReply update(const QJsonObject& user, qint64 id = 1001)
    {
        return send("PUT", QStringLiteral("users/%1.cn.json").arg(id), m_member, userBody(user));
    }

    QJsonObject profile(qint64 id = 1001)
    {
        return json(send("GET", QStringLiteral("users/%1.cn.json").arg(id), m_member));
    }

    // The user of a fresh sign-in, as the app sees it after a restart.
    QJsonObject signedInUser()
    {
        // Signs in a second time rather than reusing m_member, so the check covers what a new
        // session returns and not what the PUT answered.
        const DemoReply reply = send("POST", QStringLiteral("sessions.cn.json"),
            QStringLiteral("fields=session,client"),
            signInBody(QStringLiteral("demo@duv.local"), QStringLiteral("secret1")));
        // With fields=session,client the user sits under session.user of the reply.
        return json(reply).value(u"session").toObject().value(u"user").toObject();
    }

    QString m_member;
};

TEST_F(DemoProfileEditTest, StoresEveryFieldAndAnswersTheUpdatedUser)
{
    // 140 characters is the longest signature accepted; the refusal case SignatureOver140 sends
    // 141.
    const QString signature(140, QChar(u'好'));
    const DemoReply reply
        = update({ { "nickname", QStringLiteral("新名字") }, { "signature", signature },
            { "gender", QStringLiteral("0") }, { "birthday", QStringLiteral("1990-01-01") },
            { "tags", QStringLiteral("读书,美食,露营") } });
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();

    // The same checks run on three views: the PUT reply, a later GET and a new sign-in. A field
    // that is answered but never stored fails on the second and third.
    for (const QJsonObject& user : { json(reply), profile(), signedInUser() }) {
        EXPECT_EQ(user.value(u"id").toInteger(), 1001);
        EXPECT_EQ(user.value(u"nickname").toString(), QStringLiteral("新名字"));
        EXPECT_EQ(user.value(u"signature").toString(), signature);
        // Gender is sent as the string "0" and read back as a number. toInt(-1) makes a missing or
        // non-numeric value fail, because 0 would also be toInt's default.
        EXPECT_EQ(user.value(u"gender").toInt(-1), 0);
        EXPECT_EQ(user.value(u"birthday").toString(), QStringLiteral("1990-01-01"));
        EXPECT_EQ(user.value(u"tags").toString(), QStringLiteral("读书,美食,露营"));
    }
}

TEST_F(DemoProfileEditTest, KeysLeftOutStayAsTheyWere)
{
    const QJsonObject before = profile();
    ASSERT_EQ(update({ { "gender", QStringLiteral("1") } }).status, 200);
    const QJsonObject after = profile();
    EXPECT_EQ(after.value(u"gender").toInt(-1), 1);
    // Only gender was sent, so each other field must compare equal as a raw QJsonValue, which also
    // catches a change of type.
    for (const char* key : { "nickname", "signature", "birthday", "tags" })
        EXPECT_EQ(after.value(QLatin1String(key)), before.value(QLatin1String(key))) << key;
}

TEST_F(DemoProfileEditTest, AllTagsTakenAwayLeavesNone)
{
    // An empty tags value must clear the tags rather than be ignored like an absent key.
    ASSERT_EQ(update({ { "tags", QString() } }).status, 200);
    EXPECT_TRUE(profile().value(u"tags").toString().isEmpty());
}

TEST_F(DemoProfileEditTest, ANicknameAnotherUserHasIsRefusedWith2004)
{
    // Borrows user 1002's real nickname so the clash is with a name that exists. The ASSERT stops
    // the test if the seed gives none.
    const QString taken = profile(1002).value(u"nickname").toString();
    ASSERT_FALSE(taken.isEmpty());
    const QJsonObject before = profile();
    // Tags are sent with the clashing nickname so the checks below can show the whole update was
    // dropped, not just the nickname.
    const DemoReply reply = update({ { "nickname", taken }, { "tags", QStringLiteral("美食") } });
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(errorCode(reply), 2004);
    // Nothing of the refused update is kept.
    EXPECT_EQ(profile().value(u"nickname"), before.value(u"nickname"));
    EXPECT_EQ(profile().value(u"tags"), before.value(u"tags"));
    // The own nickname again is no clash.
    EXPECT_EQ(update({ { "nickname", before.value(u"nickname").toString() } }).status, 200);
}

// One refused edit: a readable case name and the partial user object sent as it is.
struct RefusedEdit
{
    const char* name;
    QJsonObject user;
};

// Lets gtest print a case by its name in test output.
void PrintTo(const RefusedEdit& c, std::ostream* os)
{
    *os << c.name;
}

// Inherits the fixture's sign-in and update(), so each parameter is sent as member 1001 editing
// their own profile.
class DemoProfileRefusalTest : public DemoProfileEditTest,
                               public ::testing::WithParamInterface<RefusedEdit>
{
};

TEST_P(DemoProfileRefusalTest, IsRefusedWith400)
{
    EXPECT_EQ(update(GetParam().user).status, 400);
}

// Each case breaks one rule. The rules are: a nickname of spaces only, a 141-character signature,
// a gender of "2" or a non-number, and month 13 in a birthday. The lambda names each generated
// test after the case's name field.
INSTANTIATE_TEST_SUITE_P(Refusals, DemoProfileRefusalTest,
    ::testing::Values(RefusedEdit { "EmptyNickname", { { "nickname", QStringLiteral("  ") } } },
        RefusedEdit { "SignatureOver140", { { "signature", QString(141, QChar(u'字')) } } },
        RefusedEdit { "UnknownGender", { { "gender", QStringLiteral("2") } } },
        RefusedEdit { "GenderNotANumber", { { "gender", QStringLiteral("男") } } },
        RefusedEdit { "BirthdayNotADate", { { "birthday", QStringLiteral("1990-13-01") } } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoProfileEditTest, OnlyTheOwnProfileCanBeEdited)
{
    const QJsonObject before = profile(1002);
    // Any answer but 200 passes here. The read that follows shows nothing was stored on 1002.
    EXPECT_NE(update({ { "nickname", QStringLiteral("冒名") } }, 1002).status, 200);
    EXPECT_EQ(profile(1002).value(u"nickname"), before.value(u"nickname"));
}

TEST_F(DemoProfileEditTest, TheSessionOffersTagChoicesThatCoverTheSeededUsers)
{
    const DemoReply reply
        = send("POST", QStringLiteral("sessions.cn.json"), QStringLiteral("fields=session,client"),
            signInBody(QStringLiteral("demo@duv.local"), QStringLiteral("secret1")));
    // defaultTags under client is one comma-separated string.
    const QStringList choices
        = json(reply).value(u"client").toObject().value(u"defaultTags").toString().split(u',');
    EXPECT_GE(choices.size(), 8);
    // Building a set from the list and comparing sizes fails on any duplicate choice.
    EXPECT_EQ(QSet<QString>(choices.begin(), choices.end()).size(), choices.size());
    for (const QString& choice : choices) {
        EXPECT_FALSE(choice.trimmed().isEmpty());
        EXPECT_EQ(choice, choice.trimmed());
    }
    // Every tag of seeded users 1001, 1002, 1003 and 1010 must be among the choices.
    // SkipEmptyParts lets a user without tags pass with nothing to check.
    for (qint64 id : { 1001, 1002, 1003, 1010 }) {
        for (const QString& tag :
            profile(id).value(u"tags").toString().split(u',', Qt::SkipEmptyParts))
            EXPECT_TRUE(choices.contains(tag)) << id << " " << tag.toStdString();
    }
}

} // namespace
