// What members write is kept only when it is text: control characters and broken
// UTF-16 are refused, not stored or silently changed; line breaks and tabs the
// composer sends still go through. Nicknames that differ only by invisible characters
// are one nickname.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoStore.h"

#include <QJsonObject>

namespace {

class DemoStoredTextTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_member = QStringLiteral("session=")
            + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
        m_photo = m_api->store().count(QStringLiteral(
            "SELECT id FROM media WHERE user_id = 1002 AND type = 1 ORDER BY id LIMIT 1"));
        m_event = m_api->store().count(
            QStringLiteral("SELECT id FROM events WHERE user_id = 1001 ORDER BY id LIMIT 1"));
        m_comment = m_api->store().insert(
            QStringLiteral("INSERT INTO comments (medium_id, user_id, body, created)"
                           " VALUES (?, 1002, '好看', 1700000000000)"),
            { m_photo });
        ASSERT_GT(m_photo, 0);
        ASSERT_GT(m_event, 0);
    }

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

    DemoReply write(const Place& place, const QString& text)
    {
        return send(place.method, place.path, m_member, place.body.arg(text).toUtf8());
    }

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
            const qint64 before = written();
            const DemoReply reply = write(place, c.text);
            EXPECT_EQ(reply.status, 400);
            EXPECT_EQ(errorCode(reply), 400);
            EXPECT_EQ(written(), before);
        }
    }
}

TEST_F(DemoStoredTextTest, LineBreaksTabsAndEmojiAreKeptAsSent)
{
    const struct
    {
        const char* name;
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
    const QString taken = m_api->store()
                              .scalar(QStringLiteral("SELECT nickname FROM users WHERE id = 1002"))
                              .toString();
    ASSERT_GE(taken.size(), 2);
    const auto within
        = [&](char16_t invisible) { return taken.left(1) + QChar(invisible) + taken.mid(1); };
    const auto account = [](const QString& nickname) {
        const QJsonObject fields { { QStringLiteral("email"), QStringLiteral("twin@duv.local") },
            { QStringLiteral("password"), QStringLiteral("c2VjcmV0") },
            { QStringLiteral("nickname"), nickname } };
        return QJsonDocument(QJsonObject { { QStringLiteral("account"), fields } }).toJson();
    };
    for (const char16_t invisible :
        { u'\u200b', u'\ufeff', u'\u200e', u'\u200f', u'\u202a', u'\u202b', u'\u202c', u'\u202d',
            u'\u202e', u'\u2066', u'\u2067', u'\u2068', u'\u2069', u'\u2060' }) {
        SCOPED_TRACE(int(invisible));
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
    m_api->store().run(
        QStringLiteral("UPDATE users SET nickname = ? WHERE id = 1002"), { within(u'\u200b') });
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
}

} // namespace
