// The seeded world: the members the README names, and the same world every time.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoImageGenerator.h"
#include "tools/demoserver/DemoImages.h"
#include "tools/demoserver/DemoSeedData.h"
#include "tools/demoserver/DemoSeeder.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Nicknames ordered by id, so two stores give equal lists only when they hold the same names in
// the same id order.
QStringList nicknames(DemoStore& store)
{
    QStringList names;
    QSqlQuery rows = store.run(QStringLiteral("SELECT nickname FROM users ORDER BY id"));
    while (rows.next())
        names.append(rows.value(0).toString());
    return names;
}

TEST_F(DemoServerTest, SeedHoldsTheMembersAndABelievableWorld)
{
    DemoStore& store = m_api->store();
    // The users table holds the full members plus the passers-by and nobody else.
    EXPECT_EQ(store.count(QStringLiteral("SELECT COUNT(*) FROM users")),
        DemoSeeder::kUserCount + DemoSeeder::kPasserByCount);
    EXPECT_FALSE(signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1")).isEmpty());
    EXPECT_FALSE(signIn(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2")).isEmpty());
    // Member 1001 holds a friend row towards 1002, the friendship other tests rely on.
    EXPECT_EQ(store.count(QStringLiteral("SELECT COUNT(*) FROM relations WHERE from_id = 1001 AND"
                                         " to_id = 1002 AND kind = 'friend'")),
        1);
    EXPECT_EQ(store.count(QStringLiteral("SELECT COUNT(*) FROM users WHERE id IN (1001, 1002) AND"
                                         " advance_auth = 1")),
        2);
    // At least one pending request waits for member 1001.
    EXPECT_GE(store.count(QStringLiteral(
                  "SELECT COUNT(*) FROM relations WHERE to_id = 1001 AND kind = 'request'")),
        1);
    // The checks are lower bounds, so the seed data may grow without breaking this test.
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM media WHERE type = 1")), 30);
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM media WHERE type = 0")), 20);
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM comments")), 50);
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM events")), 3);
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM banners WHERE kind = 'banner'")), 1);
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM banners WHERE kind = 'square'")), 4);
    // Both cities, positions apart from each other.
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM users WHERE city = '北京市'")), 20);
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM users WHERE city = '上海市'")), 20);
    // Latitudes rounded to three decimals and counted as distinct: at least 50 members must stand
    // at different positions instead of on one point.
    EXPECT_GE(
        store.count(QStringLiteral("SELECT COUNT(DISTINCT round(latitude, 3)) FROM users")), 50);
}

TEST_F(DemoServerTest, SeededEventsLastWholeDays)
{
    // The app tells an event's length in whole days: none may come out as "0 days".
    constexpr qint64 kDayMs = 24LL * 3600 * 1000;
    DemoStore& store = m_api->store();
    // ASSERT first, so an empty events table cannot pass the zero count below trivially.
    ASSERT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM events")), 3);
    EXPECT_EQ(
        store.count(QStringLiteral("SELECT COUNT(*) FROM events WHERE end_time - start_time < ?"),
            { kDayMs }),
        0);
}

TEST_F(DemoServerTest, TheFirstEventHasACommentWithAPicture)
{
    const QString member = QStringLiteral("session=")
        + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    const QJsonValue listed
        = json(send("GET", QStringLiteral("events/1/comments.cn.json"), member)).value(u"comment");
    // A list of one item comes bare, as an object instead of an array, so it is wrapped to be
    // walked the same way.
    const QJsonArray comments = listed.isArray() ? listed.toArray() : QJsonArray { listed };
    QStringList urls;
    for (const QJsonValue& comment : comments) {
        if (comment.toObject().contains(u"url"))
            urls.append(comment.toObject().value(u"url").toString());
    }
    // A path that serves it, as every other picture's.
    ASSERT_EQ(urls.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/media/[a-z0-9-]+/origin\\.jpg$"))
                    .match(urls.first())
                    .hasMatch())
        << urls.first().toStdString();
}

TEST_F(DemoServerTest, SeedIsTheSameEveryTime)
{
    // A second store in its own temporary folder, seeded with the fixture's options, must come out
    // as the same world.
    QTemporaryDir other;
    DemoStore store;
    ASSERT_TRUE(store.open(other.filePath(QStringLiteral("s.sqlite"))));
    DemoImages images(other.filePath(QStringLiteral("media")));
    // No pictures and 1000 hash iterations, the same options the fixture opens with.
    DemoSeeder seeder(store, images, { .images = false, .hashIterations = 1000 });
    seeder.seed();
    EXPECT_EQ(nicknames(store), nicknames(m_api->store()));
    // Packs two counts into one number: 40 media and 120 comments give 40,120. Equal numbers mean
    // equal counts only while comments stay under 1000.
    const auto media = [](DemoStore& s) {
        return s.count(QStringLiteral("SELECT COUNT(*) FROM media")) * 1000
            + s.count(QStringLiteral("SELECT COUNT(*) FROM comments"));
    };
    EXPECT_EQ(media(store), media(m_api->store()));
}

TEST_F(DemoServerTest, ResetStartsTheWorldOver)
{
    // A change that a reseed would undo.
    m_api->store().run(QStringLiteral("UPDATE users SET nickname = '改过的' WHERE id = 1001"));
    DemoConfig config = m_api->config();
    // The fixture's api is released before another one opens the same data folder.
    m_api.reset();
    DemoApi kept(config);
    // open(false) keeps the data, so the change made above is still there.
    ASSERT_TRUE(kept.open(false, { .images = false, .hashIterations = 1000 }));
    EXPECT_EQ(kept.store()
                  .scalar(QStringLiteral("SELECT nickname FROM users WHERE id = 1001"))
                  .toString(),
        QStringLiteral("改过的"));
    DemoApi fresh(config);
    // open(true) starts the world over, and the nickname is the seeded one again.
    ASSERT_TRUE(fresh.open(true, { .images = false, .hashIterations = 1000 }));
    EXPECT_EQ(fresh.store()
                  .scalar(QStringLiteral("SELECT nickname FROM users WHERE id = 1001"))
                  .toString(),
        QStringLiteral("林小满"));
}

TEST(DemoSeederTest, ChatPasswordsAreTheMd5OfTheAccountPasswords)
{
    // One pair per full member, id first; the first pair is member 1001.
    const auto accounts = DemoSeeder::chatAccounts();
    ASSERT_EQ(accounts.size(), DemoSeeder::kUserCount);
    EXPECT_EQ(accounts.first().first, 1001);
    // The second text is the hex MD5 of the plain password, checked for the first two members.
    EXPECT_EQ(accounts.first().second,
        QString::fromLatin1(QCryptographicHash::hash("secret1", QCryptographicHash::Md5).toHex()));
    EXPECT_EQ(accounts.at(1).second,
        QString::fromLatin1(QCryptographicHash::hash("secret2", QCryptographicHash::Md5).toHex()));
}

} // namespace

namespace {

TEST(DemoImageGeneratorTest, SameSeedSamePictureOtherSeedAnother)
{
    // The picture depends only on its arguments: the same seed twice gives equal images.
    EXPECT_EQ(DemoImageGenerator::photo(7), DemoImageGenerator::photo(7));
    EXPECT_NE(DemoImageGenerator::photo(7), DemoImageGenerator::photo(8));
    EXPECT_EQ(DemoImageGenerator::avatar(1001, 0, QStringLiteral("林")),
        DemoImageGenerator::avatar(1001, 0, QStringLiteral("林")));
    EXPECT_NE(DemoImageGenerator::avatar(1001, 0, QStringLiteral("林")),
        DemoImageGenerator::avatar(1002, 1, QStringLiteral("陈")));
    const QImage banner = DemoImageGenerator::banner(1, QStringLiteral("周末去哪儿"));
    // Banners come out 640 by 100.
    EXPECT_EQ(banner.size(), QSize(640, 100));
}

TEST(DemoImageGeneratorTest, EachCaptionGetsThePictureItSpeaksOf)
{
    // The top corner tells a table from a sky, and a day's sky from an evening's.
    for (int i = 0; i < DemoSeedData::kPhotoTextCount; ++i) {
        const DemoSeedData::PhotoText& caption = DemoSeedData::kPhotoTexts[i];
        SCOPED_TRACE(caption.text);
        // Three seeds per caption, so the hue rule must hold whatever the seed and not by chance.
        for (const quint32 seed : { 1u, 77u, 4096u }) {
            const QImage picture = DemoImageGenerator::photo(seed, caption.scene, caption.evening);
            ASSERT_EQ(picture.size(), QSize(800, 600));
            // The hue of a pixel near the top-left corner decides which scene was drawn.
            const int hue = picture.pixelColor(3, 3).hsvHue();
            // Hue windows in degrees: coffee scenes 15 to 40, evening skies 225 to 265, day skies
            // 195 to 220; evening only matters when the scene is not coffee.
            const auto [low, high] = caption.scene == DemoImageGenerator::Scene::Coffee
                ? std::pair(15, 40)
                : caption.evening ? std::pair(225, 265)
                                  : std::pair(195, 220);
            EXPECT_TRUE(hue >= low && hue <= high) << hue;
        }
    }
    const auto sea = [](bool evening) {
        return DemoImageGenerator::photo(5, DemoImageGenerator::Scene::Sea, evening);
    };
    // Open water fills the lower quarter.
    EXPECT_GE(sea(true).pixelColor(400, 590).hsvHue(), 190);
    // Evening changes the picture for the same seed and scene.
    EXPECT_NE(sea(true), sea(false));
}

TEST(DemoSeederImagesTest, SeedingDrawsEveryPictureTheRowsName)
{
    QTemporaryDir dir;
    DemoStore store;
    ASSERT_TRUE(store.open(dir.filePath(QStringLiteral("s.sqlite"))));
    DemoImages images(dir.filePath(QStringLiteral("media")));
    // images = true, so the seeder draws the picture files, unlike the fixture's world.
    DemoSeeder seeder(store, images, { .images = true, .hashIterations = 1000 });
    seeder.seed();
    QStringList names;
    // Collects picture names from every column that names one; users.avatar is read without a NULL
    // filter, so every member must have one.
    for (const char* sql :
        { "SELECT avatar FROM users", "SELECT background FROM users WHERE background IS NOT NULL",
            "SELECT url FROM media WHERE url IS NOT NULL", "SELECT url FROM events",
            "SELECT url FROM banners", "SELECT url FROM comment_pictures" }) {
        QSqlQuery rows = store.run(QString::fromLatin1(sql));
        while (rows.next())
            names.append(rows.value(0).toString());
    }
    // More than 100 names, so an empty result cannot pass the loop below vacuously.
    EXPECT_GT(names.size(), 100);
    for (const QString& name : std::as_const(names))
        EXPECT_TRUE(images.exists(name)) << name.toStdString();
    // A size in the path picks a variant: 64 serves a 64 by 64 JPEG.
    const DemoReply served = images.serve(QStringLiteral("/media/avatar-1001/64.jpg"));
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(QImage::fromData(served.body).size(), QSize(64, 64));
}

TEST(DemoPictogramTest, EachPictogramIsAPictureOfItsOwn)
{
    // Tiles and application icons must be told apart at a glance: every pictogram puts
    // real ink on its box, and no two come out the same.
    QList<QImage> drawn;
    // Draws each pictogram value from 0 up to Ledger, cast from its number.
    for (int i = 0; i <= int(DemoPictogram::Ledger); ++i) {
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            // The painter sits in its own block so it is destroyed, ending the painting, before
            // the pixels are read.
            QPainter painter(&image);
            DemoPictograms::draw(painter, DemoPictogram(i), QRectF(0, 0, 100, 100), Qt::white);
        }
        // Counts pixels brighter than mid-grey; of the 10,000 pixels, more than 300 and fewer than
        // 7000 must be ink.
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) > 128 ? 1 : 0;
        EXPECT_GT(ink, 300) << i;
        EXPECT_LT(ink, 7000) << i << ": a picture, not a filled box";
        // Each picture is compared with all earlier ones, so any two equal pictograms fail.
        for (qsizetype j = 0; j < drawn.size(); ++j)
            EXPECT_NE(image, drawn.at(j)) << i << " looks like " << j;
        drawn.append(image);
    }
}

} // namespace
