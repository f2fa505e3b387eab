// Publishing moods, photos and events, and the member's own lists that show them.
#include "DemoServerTestSupport.h"

#include <QBuffer>
#include <QImage>

namespace {

// Builds a real JPEG of one plain colour at quality 70 and returns it base64-encoded, the form the
// publish bodies carry picture data in. Tests pick the size so the served picture can be compared
// with it.
QString jpegBase64(int width = 64, int height = 48)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 140, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 70);
    return QString::fromLatin1(bytes.toBase64());
}

// Wraps the entity under the given key: "medium" for moods and photos, "event" for events. Sending
// the wrong key is one of the refusal cases.
QByteArray body(const char* key, const QJsonObject& entity)
{
    return QJsonDocument(QJsonObject { { QLatin1String(key), entity } })
        .toJson(QJsonDocument::Compact);
}

class DemoPublishTest : public DemoServerTest
{
protected:
    // As in the profile tests, every call below is made as member 1001 unless a test signs in
    // someone else.
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_member = QStringLiteral("session=")
            + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    }

    QJsonObject profile(qint64 id)
    {
        return json(send("GET", QStringLiteral("users/%1.cn.json").arg(id), m_member));
    }

    // Paging and any filter are appended to the session string that send takes. For example, a
    // create filter gives "session=…&pageNumber=1&pageSize=25&pageFilter=type==create".
    QJsonArray list(const QString& path, const QString& extra = {})
    {
        const DemoReply reply
            = send("GET", path, m_member + QStringLiteral("&pageNumber=1&pageSize=25") + extra);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        const QJsonObject page = json(reply);
        // Event pages hold their items under "event", every other page under "medium".
        const QString key
            = page.contains(u"event") ? QStringLiteral("event") : QStringLiteral("medium");
        const QJsonValue items = page.value(key);
        // A single item may come back as one object instead of an array. Wrapping it lets callers
        // always iterate an array.
        return items.isArray() ? items.toArray() : QJsonArray { items };
    }

    QString m_member;
};

TEST_F(DemoPublishTest, MoodIsStoredWithItsPlaceAndHeadsTheMembersFeelings)
{
    // The count is read first so the test checks an increase of one, not a seeded total.
    const int before = profile(1001).value(u"createEmotionsSize").toInt();
    // The description has spaces at both ends, which the reply must drop. connect.sinaStatus is
    // sent too but nothing here checks it.
    const QJsonObject mood { { QStringLiteral("description"), QStringLiteral(" 今天天气真好 😀 ") },
        { QStringLiteral("location"),
            QJsonObject { { QStringLiteral("city"), QStringLiteral("北京") },
                { QStringLiteral("district"), QStringLiteral("东城区") },
                { QStringLiteral("coordinate"),
                    QJsonObject { { QStringLiteral("latitude"), 39.9087 },
                        { QStringLiteral("longitude"), 116.3975 } } } } },
        { QStringLiteral("connect"), QJsonObject { { QStringLiteral("sinaStatus"), 1 } } } };
    const DemoReply reply = send(
        "POST", QStringLiteral("users/1001/emotions.cn.json"), m_member, body("medium", mood));
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const QJsonObject created = json(reply);
    EXPECT_GT(created.value(u"id").toInteger(), 0);
    // mediumType 0 marks a mood; the photo test expects 1.
    EXPECT_EQ(created.value(u"mediumType").toInt(), 0);
    EXPECT_EQ(created.value(u"description").toString(), QStringLiteral("今天天气真好 😀"));
    EXPECT_EQ(created.value(u"creator").toObject().value(u"id").toInteger(), 1001);
    const QJsonObject place = created.value(u"location").toObject();
    EXPECT_EQ(place.value(u"city").toString(), QStringLiteral("北京"));
    // EXPECT_DOUBLE_EQ tolerates the tiny rounding a coordinate may pick up on its way through
    // JSON.
    EXPECT_DOUBLE_EQ(place.value(u"coordinate").toObject().value(u"latitude").toDouble(), 39.9087);

    // The mood just created must head the member's created list, and every entry in that list must
    // be a mood.
    const QJsonArray feelings = list(
        QStringLiteral("users/1001/emotions.cn.json"), QStringLiteral("&pageFilter=type==create"));
    ASSERT_FALSE(feelings.isEmpty());
    EXPECT_EQ(feelings.first().toObject().value(u"id"), created.value(u"id"));
    for (const QJsonValue& value : feelings)
        EXPECT_EQ(value.toObject().value(u"mediumType").toInt(), 0);
    EXPECT_EQ(profile(1001).value(u"createEmotionsSize").toInt(), before + 1);
}

TEST_F(DemoPublishTest, PhotoIsDecodedServedAndCounted)
{
    const int before = profile(1001).value(u"createPhotosSize").toInt();
    // A photo may be published without a word.
    const QJsonObject photo { { QStringLiteral("description"), QString() },
        { QStringLiteral("data"), jpegBase64(80, 60) },
        { QStringLiteral("mimeType"), QStringLiteral("jpg") } };
    const DemoReply reply = send(
        "POST", QStringLiteral("users/1001/photos.cn.json"), m_member, body("medium", photo));
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const QJsonObject created = json(reply);
    EXPECT_EQ(created.value(u"mediumType").toInt(), 1);
    // The served path of the stored photo begins /media/photo-1001-, carrying the owner's id.
    const QString url = created.value(u"urlV3_1").toString();
    ASSERT_TRUE(url.startsWith(u"/media/photo-1001-")) << url.toStdString();

    // Fetches the stored file through the media route and decodes it. Matching 80 by 60 shows the
    // upload was decoded and kept as a picture.
    const DemoReply picture = m_api->media(url);
    ASSERT_EQ(picture.status, 200);
    QImage served;
    ASSERT_TRUE(served.loadFromData(picture.body));
    EXPECT_EQ(served.size(), QSize(80, 60));

    const QJsonArray photos = list(
        QStringLiteral("users/1001/photos.cn.json"), QStringLiteral("&pageFilter=type==create"));
    ASSERT_FALSE(photos.isEmpty());
    EXPECT_EQ(photos.first().toObject().value(u"id"), created.value(u"id"));
    EXPECT_EQ(profile(1001).value(u"createPhotosSize").toInt(), before + 1);
}

TEST_F(DemoPublishTest, EventOfAPhoneAuthenticatedMemberIsStoredWithItsTimesAndPicture)
{
    const int before = profile(1001).value(u"createEventsSize").toInt();
    // One hour ahead in milliseconds from DemoStore::nowMs(). The end is two hours after that.
    const qint64 start = DemoStore::nowMs() + 3600000;
    const QJsonObject event { { QStringLiteral("description"), QStringLiteral("周末去爬山") },
        { QStringLiteral("medium"),
            QJsonObject { { QStringLiteral("data"), jpegBase64() },
                { QStringLiteral("mimeType"), QStringLiteral("jpg") } } },
        { QStringLiteral("location"),
            QJsonObject { { QStringLiteral("mark"), QStringLiteral("香山公园  北京市海淀区") },
                { QStringLiteral("city"), QStringLiteral("北京") },
                { QStringLiteral("coordinate"),
                    QJsonObject { { QStringLiteral("latitude"), 39.99 },
                        { QStringLiteral("longitude"), 116.19 } } } } },
        { QStringLiteral("startTime"), start }, { QStringLiteral("endTime"), start + 7200000 } };
    const DemoReply reply
        = send("POST", QStringLiteral("events.cn.json"), m_member, body("event", event));
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const QJsonObject created = json(reply);
    EXPECT_EQ(created.value(u"startTime").toInteger(), start);
    EXPECT_EQ(created.value(u"endTime").toInteger(), start + 7200000);
    // The mark keeps its double space inside, so only the ends of texts are trimmed.
    EXPECT_EQ(created.value(u"location").toObject().value(u"mark").toString(),
        QStringLiteral("香山公园  北京市海淀区"));
    EXPECT_EQ(m_api->media(created.value(u"url").toString()).status, 200);
    // A freshly created event already reports one applicant.
    EXPECT_EQ(created.value(u"applyUsersSize").toInt(), 1);

    // The member's events, latest start first, hold the new one.
    const QJsonArray events = list(QStringLiteral("users/1001/events.cn.json"));
    bool listed = false;
    // Starting from the largest qint64 lets the first event always pass. Each later event's start
    // must be no later than the one before, which is the latest-first order. listed turns true
    // once the new id is met.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const QJsonValue& value : events) {
        const QJsonObject listedEvent = value.toObject();
        listed = listed || listedEvent.value(u"id") == created.value(u"id");
        EXPECT_LE(listedEvent.value(u"startTime").toInteger(), previous);
        previous = listedEvent.value(u"startTime").toInteger();
    }
    EXPECT_TRUE(listed);
    EXPECT_EQ(profile(1001).value(u"createEventsSize").toInt(), before + 1);
}

// The menu's composer trims only spaces (every space separator) and tabs from its text
// and sends its line breaks: a mood, photo or event is kept with them, as it was sent,
// whatever lines it holds, a text of line breaks alone too.
TEST_F(DemoPublishTest, MenuComposerTextsKeepTheirLineBreaks)
{
    const qint64 start = DemoStore::nowMs() + 3600000;
    // Each of the three places is sent each of the nine texts, 27 posts in all, all counted by the
    // profile like any other publish.
    const struct
    {
        const char* name;
        QString path;
        const char* key;
        QJsonObject entity; // the description goes in
    } places[] = {
        { "a mood", QStringLiteral("users/1001/emotions.cn.json"), "medium", {} },
        { "a photo", QStringLiteral("users/1001/photos.cn.json"), "medium",
            { { QStringLiteral("data"), jpegBase64() },
                { QStringLiteral("mimeType"), QStringLiteral("jpg") } } },
        { "an event", QStringLiteral("events.cn.json"), "event",
            { { QStringLiteral("startTime"), start },
                { QStringLiteral("endTime"), start + 7200000 } } },
    };
    const struct
    {
        const char* name;
        QString sent;
        QString kept;
    } texts[] = {
        { "a line break inside", QStringLiteral("第一行\n第二行"),
            QStringLiteral("第一行\n第二行") },
        { "line breaks around", QStringLiteral("\n第一行\n\n"), QStringLiteral("\n第一行\n\n") },
        { "line breaks only", QStringLiteral("\n\n"), QStringLiteral("\n\n") },
        { "one line break", QStringLiteral("\n"), QStringLiteral("\n") },
        { "spaces and tabs around", QStringLiteral(" \t第一行\n第二行\t "),
            QStringLiteral("第一行\n第二行") },
        { "blanks around a line break", QStringLiteral(" \t\n \t"), QStringLiteral("\n") },
        { "blanks after the last line", QStringLiteral("心情\n\t "), QStringLiteral("心情\n") },
        { "full-width and no-break spaces around",
            QStringLiteral("\u3000\u00A0第一行\n第二行\u3000"), QStringLiteral("第一行\n第二行") },
        { "a full-width space after the last line", QStringLiteral("心情\n\u3000"),
            QStringLiteral("心情\n") },
    };
    for (const auto& place : places) {
        // SCOPED_TRACE adds the place and the text to any failure message, so the failing pair is
        // known.
        SCOPED_TRACE(place.name);
        for (const auto& text : texts) {
            SCOPED_TRACE(text.name);
            // The place's own fields are copied so each text starts from the same entity; only the
            // description differs.
            QJsonObject entity = place.entity;
            entity.insert(QStringLiteral("description"), text.sent);
            const DemoReply reply = send("POST", place.path, m_member, body(place.key, entity));
            EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
            // The description is compared only after a 200, so a refusal is reported once and not
            // followed by a second failure.
            if (reply.status == 200) {
                EXPECT_EQ(json(reply).value(u"description").toString().toStdString(),
                    text.kept.toStdString());
            }
        }
    }
}

// status is the HTTP status expected, and code is the value errorCode reads from the reply body.
struct RefusalCase
{
    const char* name;
    const char* path;
    const char* key;
    QJsonObject entity;
    int status;
    int code;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class DemoPublishRefusalTest : public DemoPublishTest,
                               public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(DemoPublishRefusalTest, RefusesAndStoresNothing)
{
    const RefusalCase& c = GetParam();
    // Rows of media and events are counted straight in the store before and after. A refused
    // request that still wrote a row then fails even when it answers the right status.
    const qint64 media = m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM media"));
    const qint64 events = m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM events"));
    const DemoReply reply
        = send("POST", QString::fromLatin1(c.path), m_member, body(c.key, c.entity));
    EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
    EXPECT_EQ(errorCode(reply), c.code);
    EXPECT_EQ(m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM media")), media);
    EXPECT_EQ(m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM events")), events);
}

const qint64 kLater = 4102444800000; // 2100-01-01

// The cases cover several rules. Moods need a non-blank description, and full-width spaces count
// as blank. Posting on user 1002's list answers 403. Latitude 95 lies beyond ±90. Photos need data
// the server can load. Events need both times, an end not before the start (kLater - 1 is one
// millisecond early), and a non-blank text.
INSTANTIATE_TEST_SUITE_P(Bodies, DemoPublishRefusalTest,
    ::testing::Values(RefusalCase { "EmptyMood", "users/1001/emotions.cn.json", "medium",
                          { { "description", " \t \t" } }, 400, 400 },
        RefusalCase { "MoodOfFullWidthSpaces", "users/1001/emotions.cn.json", "medium",
            { { "description", "\u3000\u3000" } }, 400, 400 },
        RefusalCase { "MoodWithoutText", "users/1001/emotions.cn.json", "medium", {}, 400, 400 },
        RefusalCase { "MoodOnAnothersList", "users/1002/emotions.cn.json", "medium",
            { { "description", "hi" } }, 403, 403 },
        RefusalCase { "MoodInTheWrongKey", "users/1001/emotions.cn.json", "event",
            { { "description", "hi" } }, 400, 400 },
        RefusalCase { "MoodAtNoPlaceOnEarth", "users/1001/emotions.cn.json", "medium",
            { { "description", "hi" },
                { "location",
                    QJsonObject { { "coordinate",
                        QJsonObject { { "latitude", 95.0 }, { "longitude", 10.0 } } } } } },
            400, 400 },
        RefusalCase { "PhotoWithoutData", "users/1001/photos.cn.json", "medium",
            { { "description", "hi" }, { "mimeType", "jpg" } }, 400, 400 },
        RefusalCase { "PhotoThatIsNoPicture", "users/1001/photos.cn.json", "medium",
            { { "data", "bm90IGEgcGljdHVyZQ==" }, { "mimeType", "jpg" } }, 400, 400 },
        RefusalCase { "EventWithoutTimes", "events.cn.json", "event", { { "description", "爬山" } },
            400, 400 },
        RefusalCase { "EventEndingBeforeItStarts", "events.cn.json", "event",
            { { "description", "爬山" }, { "startTime", kLater }, { "endTime", kLater - 1 } }, 400,
            400 },
        RefusalCase { "EventWithoutText", "events.cn.json", "event",
            { { "startTime", kLater }, { "endTime", kLater + 1 } }, 400, 400 },
        RefusalCase { "EventOfBlanks", "events.cn.json", "event",
            { { "description", "\t  " }, { "startTime", kLater }, { "endTime", kLater + 1 } }, 400,
            400 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoPublishTest, EventOfAMemberWithoutPhoneAuthenticationIsRefused)
{
    // Seeded user 1004 proved an e-mail address but no phone number.
    ASSERT_EQ(m_api->store()
                  .scalar(QStringLiteral("SELECT advance_auth FROM users WHERE id = 1004"))
                  .toInt(),
        0);
    const QString other = QStringLiteral("session=")
        + signIn(QStringLiteral("user1004@duv.local"), QStringLiteral("demo1004"));
    const QJsonObject event { { QStringLiteral("description"), QStringLiteral("一起跑步") },
        { QStringLiteral("startTime"), kLater }, { QStringLiteral("endTime"), kLater + 3600000 } };
    const DemoReply refused
        = send("POST", QStringLiteral("events.cn.json"), other, body("event", event));
    EXPECT_EQ(refused.status, 403);
    // Besides the 403, no event row may exist for 1004.
    EXPECT_EQ(
        m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM events WHERE user_id = 1004")),
        0);
    // The same member may still publish a mood.
    EXPECT_EQ(send("POST", QStringLiteral("users/1004/emotions.cn.json"), other,
                  body("medium", { { QStringLiteral("description"), QStringLiteral("跑完了") } }))
                  .status,
        200);
}

TEST_F(DemoPublishTest, GuestsBannedMembersAndStaleSessionsCannotPublish)
{
    const QJsonObject mood { { QStringLiteral("description"), QStringLiteral("hi") } };
    // A guest session is refused with 403, while an unknown member session answers error code
    // 2009.
    const QString guestSession = QStringLiteral("anonymitySession=") + guest();
    EXPECT_EQ(send("POST", QStringLiteral("users/1001/emotions.cn.json"), guestSession,
                  body("medium", mood))
                  .status,
        403);
    EXPECT_EQ(errorCode(send("POST", QStringLiteral("users/1001/emotions.cn.json"),
                  QStringLiteral("session=nope"), body("medium", mood))),
        2009);

    // The ban is set directly in the store after sign-in, so m_member still exists. Posting a mood
    // and an event then both answer 400 with code 2024.
    m_api->store().run(QStringLiteral("UPDATE users SET banned = 1 WHERE id = 1001"));
    for (const char* path : { "users/1001/emotions.cn.json", "events.cn.json" }) {
        const DemoReply reply = send("POST", QString::fromLatin1(path), m_member,
            body(QByteArray(path).startsWith("events") ? "event" : "medium", mood));
        EXPECT_EQ(reply.status, 400) << path;
        EXPECT_EQ(errorCode(reply), 2024) << path;
    }
}

TEST_F(DemoPublishTest, OwnListsReadFavouritesAndRefuseUnknownFilters)
{
    const QJsonArray favourites = list(
        QStringLiteral("users/1001/photos.cn.json"), QStringLiteral("&pageFilter=type==favorite"));
    // Favourites of the photos list hold only mediumType 1. An empty list passes the loop with
    // nothing to check.
    for (const QJsonValue& value : favourites)
        EXPECT_EQ(value.toObject().value(u"mediumType").toInt(), 1);
    // An unknown filter value answers 400, and a list of user 9999, who does not exist, answers
    // 404.
    EXPECT_EQ(send("GET", QStringLiteral("users/1001/photos.cn.json"),
                  m_member + QStringLiteral("&pageFilter=type==drop"))
                  .status,
        400);
    EXPECT_EQ(send("GET", QStringLiteral("users/9999/emotions.cn.json"), m_member).status, 404);
}

TEST_F(DemoPublishTest, EventReportIsKeptAsWrittenAndRefusedForOwnOrMissingEvents)
{
    // Picks the lowest-id event by someone other than 1001; the ASSERT needs the seed to hold one.
    const qint64 others = m_api->store()
                              .scalar(QStringLiteral("SELECT id FROM events WHERE user_id != 1001"
                                                     " ORDER BY id LIMIT 1"))
                              .toLongLong();
    ASSERT_GT(others, 0);
    // The text mixes a full-width comma, "&" and "%" so the stored report can be compared with
    // what was written, character for character.
    const QString text = QStringLiteral("这是一条不良信息，我要举报 & 100%");
    const auto report = [&](qint64 id) {
        return send("POST", QStringLiteral("events/%1/reviews.cn.json").arg(id), m_member,
            body("review", { { QStringLiteral("description"), text } }));
    };
    ASSERT_EQ(report(others).status, 200);
    // The report is read back from the reviews table with target_id bound as a parameter.
    EXPECT_EQ(m_api->store()
                  .scalar(QStringLiteral("SELECT description FROM reviews WHERE kind = 'event'"
                                         " AND target_id = ? AND reporter_id = 1001"),
                      { others })
                  .toString(),
        text);

    const qint64 own = m_api->store()
                           .scalar(QStringLiteral("SELECT id FROM events WHERE user_id = 1001"
                                                  " ORDER BY id LIMIT 1"))
                           .toLongLong();
    // An id of 0 or less means no own event was found, and the own-event check is skipped.
    if (own > 0) {
        // Reporting one's own event answers code 401, and an event id that does not exist answers
        // code 400.
        EXPECT_EQ(errorCode(report(own)), 401);
    }
    EXPECT_EQ(errorCode(report(999999)), 400);
    const qint64 reviews = m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM reviews"));
    // A guest report is refused with 403, and the count of reviews must not change.
    EXPECT_EQ(send("POST", QStringLiteral("events/%1/reviews.cn.json").arg(others),
                  QStringLiteral("anonymitySession=") + guest(),
                  body("review", { { QStringLiteral("description"), text } }))
                  .status,
        403);
    EXPECT_EQ(m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM reviews")), reviews);
}

} // namespace
