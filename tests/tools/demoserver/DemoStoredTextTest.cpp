// What members write is kept only when it is text: control characters and broken
// UTF-16 are refused, not stored or silently changed; line breaks and tabs the
// composer sends still go through. Nicknames that differ only by invisible characters
// or that look alike are one nickname.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoText.h"

#include <QJsonObject>

namespace {

// Fixture giving each test a member session and three write targets: user 1002's first photo, user
// 1001's first event, and a comment that it inserts on that photo.
class DemoStoredTextTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_member = QStringLiteral("session=")
            + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
        // count() is used here to read back a single id, the lowest matching one.
        m_photo = m_api->store().count(QStringLiteral(
            "SELECT id FROM media WHERE user_id = 1002 AND type = 1 ORDER BY id LIMIT 1"));
        m_event = m_api->store().count(
            QStringLiteral("SELECT id FROM events WHERE user_id = 1001 ORDER BY id LIMIT 1"));
        // The inserted comment is the target of the "a reply" place in places().
        m_comment = m_api->store().insert(
            QStringLiteral("INSERT INTO comments (medium_id, user_id, body, created)"
                           " VALUES (?, 1002, '好看', 1700000000000)"),
            { m_photo });
        ASSERT_GT(m_photo, 0);
        ASSERT_GT(m_event, 0);
    }

    // One place where member text is written: a trace label, HTTP method, request path, and body
    // template.
    struct Place
    {
        const char* name;
        const char* method;
        QString path;
        // The request's body with %1 where the text goes, as a JSON string's inside.
        QString body;
    };

    QList<Place> places() const
    {
        return {
            { "a mood", "POST", QStringLiteral("users/1001/emotions.cn.json"),
                QStringLiteral(R"({"medium":{"description":"%1"}})") },
            { "a photo comment", "POST", QStringLiteral("media/%1/comments.cn.json").arg(m_photo),
                QStringLiteral(R"({"comment":{"body":"%1"}})") },
            { "an event comment", "POST", QStringLiteral("events/%1/comments.cn.json").arg(m_event),
                QStringLiteral(R"({"comment":{"body":"%1"}})") },
            { "a reply", "POST", QStringLiteral("comments/%1/reply.cn.json").arg(m_comment),
                QStringLiteral(R"({"comment":{"body":"%1"}})") },
            { "a wall post", "POST", QStringLiteral("users/1002/doodles.cn.json"),
                QStringLiteral(R"({"medium":{"description":"%1"}})") },
            { "a signature", "PUT", QStringLiteral("users/1001.cn.json"),
                QStringLiteral(R"({"user":{"signature":"%1"}})") },
        };
    }

    // Texts kept beside the content, each with the count of rows that hold one written
    // there (every refused text starts with "一"). Place names and names are one line.
    struct Beside
    {
        Place place;
        // Lines::One places are also checked against line breaks and tabs; Lines::Many places
        // accept them.
        DemoText::Lines lines;
        // SQL whose count rises by one when this place stores a text.
        QString stored;
    };

    QList<Beside> besides() const
    {
        // A mood post whose location field named by key carries the text. The description is
        // plain, so only the location can cause a refusal.
        const auto mood = [](const char* key) {
            return Place { key, "POST", QStringLiteral("users/1001/emotions.cn.json"),
                QStringLiteral(R"({"medium":{"description":"好","location":{")")
                    + QLatin1String(key) + QStringLiteral(R"(":"%1"}}})") };
        };
        // The table and column names are spliced into the SQL as they stand, so only the fixed
        // names in this list belong here.
        const auto stored = [](const char* table, const char* column) {
            return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 LIKE '一%'")
                .arg(QLatin1String(table), QLatin1String(column));
        };
        // An event one hour long (4102448400000 − 4102444800000 = 3600000 ms) whose city carries
        // the text.
        const QString event = QStringLiteral(
            R"({"event":{"description":"好","startTime":4102444800000,"endTime":4102448400000,)"
            R"("location":{"city":"%1"}}})");
        // In the address cases the text comes before "@", so the stored address still begins with
        // "一". Feedback and reports are the only Lines::Many places.
        return {
            { mood("city"), DemoText::Lines::One, stored("media", "city") },
            { mood("district"), DemoText::Lines::One, stored("media", "district") },
            { mood("street"), DemoText::Lines::One, stored("media", "street") },
            { mood("mark"), DemoText::Lines::One, stored("media", "mark") },
            { { "a wall post's place", "POST", QStringLiteral("users/1002/doodles.cn.json"),
                  QStringLiteral(R"({"medium":{"description":"好","location":{"mark":"%1"}}})") },
                DemoText::Lines::One, stored("media", "mark") },
            { { "an event's place", "POST", QStringLiteral("events.cn.json"), event },
                DemoText::Lines::One, stored("events", "city") },
            { { "the member's city", "PUT", QStringLiteral("users/1001.cn.json"),
                  QStringLiteral(R"({"user":{"location":{"city":"%1"}}})") },
                DemoText::Lines::One, stored("users", "city") },
            { { "the member's street", "PUT", QStringLiteral("users/1001.cn.json"),
                  QStringLiteral(R"({"user":{"location":{"street":"%1"}}})") },
                DemoText::Lines::One, stored("users", "street") },
            { { "a real name", "PUT", QStringLiteral("accounts/realInformation"),
                  QStringLiteral(R"({"credential":{"realName":"%1"}})") },
                DemoText::Lines::One, stored("users", "real_name") },
            { { "a home address", "PUT", QStringLiteral("accounts/realInformation"),
                  QStringLiteral(R"({"credential":{"realHomeAddress":"%1"}})") },
                DemoText::Lines::One, stored("users", "home") },
            { { "feedback", "POST", QStringLiteral("systems/feedback.cn.json"),
                  QStringLiteral(R"({"comment":{"body":"%1"}})") },
                DemoText::Lines::Many, stored("feedback", "body") },
            { { "a report", "POST", QStringLiteral("media/%1/reviews.cn.json").arg(m_photo),
                  QStringLiteral(R"({"review":{"description":"%1"}})") },
                DemoText::Lines::Many, stored("reviews", "description") },
            { { "an invited contact's name", "POST",
                  QStringLiteral("systems/thirdpartUsers/email.cn.json"),
                  QStringLiteral(R"({"senderemail":"demo@duv.local","sendername":"陈",)"
                                 R"("thirdpartusers":[{"email":"a@duv.local","name":"%1"}]})") },
                DemoText::Lines::One, stored("email_invitations", "name") },
            { { "an inviter's name", "POST", QStringLiteral("systems/thirdpartUsers/email.cn.json"),
                  QStringLiteral(R"({"senderemail":"demo@duv.local","sendername":"%1",)"
                                 R"("thirdpartusers":[{"email":"b@duv.local","name":"甲"}]})") },
                DemoText::Lines::One, stored("email_invitations", "sender_name") },
            { { "an invited contact's address", "POST",
                  QStringLiteral("systems/thirdpartUsers/email.cn.json"),
                  QStringLiteral(R"({"senderemail":"demo@duv.local","sendername":"陈",)"
                                 R"("thirdpartusers":[{"email":"%1@duv.local","name":"甲"}]})") },
                DemoText::Lines::One, stored("email_invitations", "email") },
            { { "a sign-up's address", "POST", QStringLiteral("accounts.cn.json"),
                  QStringLiteral(R"({"account":{"email":"%1@duv.local","password":"c2VjcmV0",)"
                                 R"("nickname":"新人"}})") },
                DemoText::Lines::One, stored("users", "email") },
        };
    }

    // Fills the text into the body template with QString::arg and sends it under the member's
    // session.
    DemoReply write(const Place& place, const QString& text)
    {
        return send(place.method, place.path, m_member, place.body.arg(text).toUtf8());
    }

    // Adds up all media rows, all comment rows, and users whose signature starts with "一". Each of
    // places() is expected to raise one of these terms, so an unchanged sum means a refused write
    // stored nothing.
    qint64 written()
    {
        return m_api->store().count(
            QStringLiteral("SELECT (SELECT COUNT(*) FROM media) + (SELECT COUNT(*) FROM comments)"
                           " + (SELECT COUNT(*) FROM users WHERE signature LIKE '一%')"));
    }

    QString m_member;
    qint64 m_photo = 0;
    qint64 m_event = 0;
    qint64 m_comment = 0;
};

TEST_F(DemoStoredTextTest, WhatIsNotTextIsRefusedWhereverItIsWritten)
{
    // JSON escapes: what a client can put in a string.
    const struct
    {
        const char* name;
        QString text;
    } refused[] = {
        { "NUL", QStringLiteral(R"(一\u0000二)") },
        { "escape", QStringLiteral(R"(一\u001b[2J二)") },
        { "bell", QStringLiteral(R"(一\u0007二)") },
        { "carriage return", QStringLiteral(R"(一\r二)") },
        { "line separator", QStringLiteral(R"(一\u2028二)") },
        { "paragraph separator", QStringLiteral(R"(一\u2029二)") },
        { "a high surrogate alone", QStringLiteral(R"(一\ud800二)") },
        { "a low surrogate alone", QStringLiteral(R"(一\udc00二)") },
        { "a surrogate pair the wrong way round", QStringLiteral(R"(一\ude00\ud83d二)") },
    };
    for (const Place& place : places()) {
        SCOPED_TRACE(place.name);
        for (const auto& c : refused) {
            SCOPED_TRACE(c.name);
            // The sum is taken afresh before each write, so one wrongly stored text does not hide
            // the next case's result.
            const qint64 before = written();
            const DemoReply reply = write(place, c.text);
            // Both the HTTP status and the error code in the body must be 400.
            EXPECT_EQ(reply.status, 400);
            EXPECT_EQ(errorCode(reply), 400);
            EXPECT_EQ(written(), before);
        }
    }
    // The one-line texts kept beside the content refuse line breaks and tabs as well.
    const struct
    {
        const char* name;
        QString text;
    } multiline[] = {
        { "line break", QStringLiteral(R"(一\n二)") },
        { "tab", QStringLiteral(R"(一\t二)") },
    };
    for (const Beside& beside : besides()) {
        SCOPED_TRACE(beside.place.name);
        // Counted once per place. That is enough because every refused write must leave the count
        // unchanged, until the plain write at the end.
        const qint64 before = m_api->store().count(beside.stored);
        const auto check = [&](const char* name, const QString& text) {
            SCOPED_TRACE(name);
            const DemoReply reply = write(beside.place, text);
            EXPECT_EQ(reply.status, 400);
            EXPECT_EQ(errorCode(reply), 400);
            EXPECT_EQ(m_api->store().count(beside.stored), before);
        };
        for (const auto& c : refused)
            check(c.name, c.text);
        // Lines::Many places such as feedback and reports take line breaks and tabs, so those two
        // texts are tried only on one-line places.
        if (beside.lines == DemoText::Lines::One) {
            for (const auto& c : multiline)
                check(c.name, c.text);
        }
        // Plain text still goes through.
        EXPECT_EQ(write(beside.place, QStringLiteral("一号")).status, 200);
        // The count rising by exactly one shows that the stored query sees this place's writes,
        // which gives the unchanged counts above their meaning.
        EXPECT_EQ(m_api->store().count(beside.stored), before + 1);
    }
}

TEST_F(DemoStoredTextTest, LineBreaksTabsAndEmojiAreKeptAsSent)
{
    const struct
    {
        const char* name;
        // What goes into the JSON body; stored is the decoded text the reply must echo.
        QString escaped;
        QString stored;
    } kept[] = {
        { "lines", QStringLiteral(R"(一行\n二行)"), QStringLiteral("一行\n二行") },
        { "a tab", QStringLiteral(R"(一\t二)"), QStringLiteral("一\t二") },
        { "an emoji", QStringLiteral(R"(一\ud83d\ude00)"), QStringLiteral("一😀") },
        { "a joined emoji", QStringLiteral(R"(一👨‍👩‍👧)"),
            QStringLiteral("一👨‍👩‍👧") },
    };
    for (const Place& place : places()) {
        SCOPED_TRACE(place.name);
        for (const auto& c : kept) {
            SCOPED_TRACE(c.name);
            const DemoReply reply = write(place, c.escaped);
            ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
            // The expected text is {"t": stored} serialized compactly with the first five
            // characters and the last one cut off. For "一\t二" that is the quoted string "一\t2二"
            // with Qt's escaping, so the reply must hold the text as a JSON string value.
            EXPECT_TRUE(reply.body.contains(QJsonDocument(QJsonObject { { "t", c.stored } })
                                                .toJson(QJsonDocument::Compact)
                                                .mid(5)
                                                .chopped(1)))
                << reply.body.toStdString();
        }
    }
}

TEST_F(DemoStoredTextTest, NicknamesThatDifferOnlyByInvisibleCharactersAreOne)
{
    // User 1002's current nickname is the taken name. within() inserts a character after its first
    // character, so the name needs at least two.
    const QString taken = m_api->store()
                              .scalar(QStringLiteral("SELECT nickname FROM users WHERE id = 1002"))
                              .toString();
    ASSERT_GE(taken.size(), 2);
    // For a taken name "AB" and U+200B, within() gives "A", U+200B, "B".
    const auto within
        = [&](const QString& invisible) { return taken.left(1) + invisible + taken.mid(1); };
    // Sign-up body for a new account that differs from the taken one only by its nickname.
    const auto account = [](const QString& nickname) {
        const QJsonObject fields { { QStringLiteral("email"), QStringLiteral("twin@duv.local") },
            { QStringLiteral("password"), QStringLiteral("c2VjcmV0") },
            { QStringLiteral("nickname"), nickname } };
        return QJsonDocument(QJsonObject { { QStringLiteral("account"), fields } }).toJson();
    };
    QStringList invisibles;
    // Zero-width and joiner characters, bidirectional controls, tag and variation selectors, soft
    // hyphen, Braille blank and private-use code points.
    for (const char32_t invisible :
        { U'\u200b', U'\ufeff', U'\u200e', U'\u200f', U'\u202a', U'\u202b', U'\u202c', U'\u202d',
            U'\u202e', U'\u2066', U'\u2067', U'\u2068', U'\u2069', U'\u2060', U'\u00ad', U'\u034f',
            U'\u180e', U'\u2061', U'\u2062', U'\u2063', U'\u2064', U'\ufe0f', U'\U000e0041',
            U'\U000e0100', U'\u200d', U'\u200c', U'\u2800', U'\ue000', U'\U000f0000' })
        invisibles << QString::fromUcs4(&invisible, 1);
    // The Hangul fillers show nothing either, though they are letters.
    for (const char32_t filler : { U'\u115f', U'\u1160', U'\u3164', U'\uffa0' })
        invisibles << QString::fromUcs4(&filler, 1);
    for (const QString& invisible : std::as_const(invisibles)) {
        // The trace shows the code point in hex. toUcs4 joins a surrogate pair back into one
        // value.
        SCOPED_TRACE(QString::number(invisible.toUcs4().value(0), 16).toStdString());
        // Both renaming member 1001 and signing up with the taken name plus one invisible
        // character must fail with kNicknameTaken.
        const DemoReply renamed = send("PUT", QStringLiteral("users/1001.cn.json"), m_member,
            QJsonDocument(QJsonObject { { QStringLiteral("user"),
                              QJsonObject { { QStringLiteral("nickname"), within(invisible) } } } })
                .toJson());
        EXPECT_EQ(renamed.status, 400);
        EXPECT_EQ(errorCode(renamed), DemoCode::kNicknameTaken);
        const DemoReply signedUp
            = send("POST", QStringLiteral("accounts.cn.json"), {}, account(within(invisible)));
        EXPECT_EQ(signedUp.status, 400);
        EXPECT_EQ(errorCode(signedUp), DemoCode::kNicknameTaken);
    }
    // The other way round: a name taken with an invisible character in it.
    m_api->store().run(QStringLiteral("UPDATE users SET nickname = ? WHERE id = 1002"),
        { within(QStringLiteral("\u3164\u00ad")) });
    const DemoReply signedUp = send("POST", QStringLiteral("accounts.cn.json"), {}, account(taken));
    EXPECT_EQ(errorCode(signedUp), DemoCode::kNicknameTaken);
    // A member keeps his own name in another spelling.
    const DemoReply own = send("PUT", QStringLiteral("users/1002.cn.json"),
        QStringLiteral("session=")
            + signIn(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2")),
        QJsonDocument(QJsonObject { { QStringLiteral("user"),
                          QJsonObject { { QStringLiteral("nickname"), taken } } } })
            .toJson());
    EXPECT_EQ(own.status, 200) << own.body.toStdString();

    // A nickname of nothing that shows is no nickname: refused as any bad one is.
    for (const QString& blank : { QStringLiteral("\u3164"), QStringLiteral("\u115f\u1160"),
             QStringLiteral("\u00ad\u200b\u2061"), QStringLiteral("\u3164 \uffa0"),
             QStringLiteral("\u200d\u200c"), QStringLiteral("\U000e0041\u034f"),
             QStringLiteral("\u2800"), QStringLiteral("\u2800\u2800\u2800"),
             QStringLiteral("\ue000"), QStringLiteral("\U000f0000\U0010fffd"),
             QStringLiteral("\u2800 \ue000") }) {
        // The list mixes ordinary spaces with invisible characters, so spaces also count as
        // showing nothing.
        SCOPED_TRACE(blank.toStdString());
        const DemoReply renamed = send("PUT", QStringLiteral("users/1001.cn.json"), m_member,
            QJsonDocument(QJsonObject { { QStringLiteral("user"),
                              QJsonObject { { QStringLiteral("nickname"), blank } } } })
                .toJson());
        EXPECT_EQ(renamed.status, 400);
        // The error code is the generic 400, not kNicknameTaken, so a blank name is not reported
        // as a clash.
        EXPECT_EQ(errorCode(renamed), 400);
        const DemoReply signedUp
            = send("POST", QStringLiteral("accounts.cn.json"), {}, account(blank));
        EXPECT_EQ(signedUp.status, 400);
        EXPECT_EQ(errorCode(signedUp), 400);
    }
}

TEST_F(DemoStoredTextTest, NicknamesThatLookAlikeAreOne)
{
    // Renames here are made as member 1004, so the names set on 1003 and 1005 belong to someone
    // else.
    const QString other = QStringLiteral("session=")
        + signIn(QStringLiteral("user1004@duv.local"), QStringLiteral("demo1004"));
    const auto rename = [&](const QString& nickname) {
        return send("PUT", QStringLiteral("users/1004.cn.json"), other,
            QJsonDocument(QJsonObject { { QStringLiteral("user"),
                              QJsonObject { { QStringLiteral("nickname"), nickname } } } })
                .toJson());
    };
    const auto signUp = [&](const QString& nickname) {
        const QJsonObject fields { { QStringLiteral("email"), QStringLiteral("twin@duv.local") },
            { QStringLiteral("password"), QStringLiteral("c2VjcmV0") },
            { QStringLiteral("nickname"), nickname } };
        return send("POST", QStringLiteral("accounts.cn.json"), {},
            QJsonDocument(QJsonObject { { QStringLiteral("account"), fields } }).toJson());
    };
    // Two taken names are written straight into the store: a Latin name with a space, and one
    // ending in a ZWJ family emoji sequence.
    m_api->store().run(QStringLiteral("UPDATE users SET nickname = 'Sunny Li' WHERE id = 1003"));
    m_api->store().run(QStringLiteral("UPDATE users SET nickname = ? WHERE id = 1005"),
        { QStringLiteral("一家\U0001f468\u200d\U0001f469\u200d\U0001f467") });
    const struct
    {
        const char* name;
        QString nickname;
    } taken[] = {
        // 林小满, 陈一舟, Sunny Li and 一家👨‍👩‍👧 are taken.
        { "a compatibility ideograph", QStringLiteral("\uf9f4小满") },
        { "a Kangxi radical", QStringLiteral("陈\u2f00舟") },
        { "a joiner between letters", QStringLiteral("陈\u200d一舟") },
        { "a non-joiner between letters", QStringLiteral("陈\u200c一舟") },
        { "a katakana drawn as the hanzi", QStringLiteral("陈\u30fc舟") },
        { "a dash drawn as the hanzi", QStringLiteral("陈\u2014舟") },
        { "another case", QStringLiteral("sUNNY lI") },
        { "full-width letters", QStringLiteral("\uff33\uff55\uff4e\uff4e\uff59 Li") },
        { "a Cyrillic letter", QStringLiteral("\u0405unny Li") },
        { "two ideographic spaces for a space", QStringLiteral("Sunny\u3000\u3000Li") },
        { "the same emoji sequence",
            QStringLiteral("一家\U0001f468\u200d\U0001f469\u200d\U0001f467") },
        { "the sequence with a variation selector",
            QStringLiteral("一家\U0001f468\ufe0f\u200d\U0001f469\u200d\U0001f467") },
    };
    for (const auto& c : taken) {
        SCOPED_TRACE(c.name);
        const DemoReply renamed = rename(c.nickname);
        // Every variant must collide on rename and on sign-up alike, both with kNicknameTaken.
        EXPECT_EQ(renamed.status, 400);
        EXPECT_EQ(errorCode(renamed), DemoCode::kNicknameTaken);
        const DemoReply signedUp = signUp(c.nickname);
        EXPECT_EQ(signedUp.status, 400);
        EXPECT_EQ(errorCode(signedUp), DemoCode::kNicknameTaken);
    }
    // Emoji joined into one picture are another name than the same emoji side by side;
    // a non-joiner between emoji joins nothing.
    const DemoReply apart = rename(QStringLiteral("一家\U0001f468\U0001f469\U0001f467"));
    // Without joiners the emoji make a different name, so member 1004 may take it. The sign-up
    // that follows uses non-joiners, which fold away, so it collides with the name 1004 has just
    // taken.
    EXPECT_EQ(apart.status, 200) << apart.body.toStdString();
    EXPECT_EQ(errorCode(signUp(QStringLiteral("一家\U0001f468\u200c\U0001f469\u200c\U0001f467"))),
        DemoCode::kNicknameTaken);
    // Names that differ in what shows stay apart.
    for (const QString& free :
        { QStringLiteral("陈二舟"), QStringLiteral("林小满2"), QStringLiteral("SunnyLi") }) {
        // The renames run one after another on member 1004, each replacing the last. "SunnyLi"
        // being free shows that dropping the space changes the name, while doubling it above did
        // not.
        SCOPED_TRACE(free.toStdString());
        const DemoReply renamed = rename(free);
        EXPECT_EQ(renamed.status, 200) << renamed.body.toStdString();
    }
}

TEST_F(DemoStoredTextTest, AKeptWorldsNicknamesAreFoldedWhenItOpens)
{
    // A world kept from before nicknames were folded has no place for the folded forms.
    for (const char* statement : { "DROP TRIGGER users_nickname_changed",
             "DROP INDEX users_by_nickname_key", "ALTER TABLE users DROP COLUMN nickname_key" })
        m_api->store().run(QString::fromLatin1(statement));
    ASSERT_NO_FATAL_FAILURE(reopen());
    // After reopening, every user row must have a nickname_key filled in.
    EXPECT_EQ(m_api->store().count(
                  QStringLiteral("SELECT COUNT(*) FROM users WHERE nickname_key IS NULL")),
        0);
    // A compatibility-ideograph spelling of an existing name must clash, showing the rebuilt keys
    // are folded and not just copied from the nicknames.
    const QJsonObject fields { { QStringLiteral("email"), QStringLiteral("twin@duv.local") },
        { QStringLiteral("password"), QStringLiteral("c2VjcmV0") },
        { QStringLiteral("nickname"), QStringLiteral("\uf9f4小满") } };
    EXPECT_EQ(errorCode(send("POST", QStringLiteral("accounts.cn.json"), {},
                  QJsonDocument(QJsonObject { { QStringLiteral("account"), fields } }).toJson())),
        DemoCode::kNicknameTaken);
}

} // namespace
