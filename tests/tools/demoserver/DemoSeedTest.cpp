// The seeded world: the members the README names, and the same world every time.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoImages.h"
#include "tools/demoserver/DemoSeeder.h"

#include <QCryptographicHash>

namespace {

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
    EXPECT_EQ(store.count(QStringLiteral("SELECT COUNT(*) FROM users")), DemoSeeder::kUserCount);
    EXPECT_FALSE(signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1")).isEmpty());
    EXPECT_FALSE(signIn(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2")).isEmpty());
    EXPECT_EQ(store.count(QStringLiteral("SELECT COUNT(*) FROM relations WHERE from_id = 1001 AND"
                                         " to_id = 1002 AND kind = 'friend'")),
        1);
    EXPECT_EQ(store.count(QStringLiteral("SELECT COUNT(*) FROM users WHERE id IN (1001, 1002) AND"
                                         " advance_auth = 1")),
        2);
    EXPECT_GE(store.count(QStringLiteral(
                  "SELECT COUNT(*) FROM relations WHERE to_id = 1001 AND kind = 'request'")),
        1);
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM media WHERE type = 1")), 30);
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM media WHERE type = 0")), 20);
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM comments")), 50);
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM events")), 3);
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM banners WHERE kind = 'banner'")), 1);
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM banners WHERE kind = 'square'")), 4);
    // Both cities, positions apart from each other.
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM users WHERE city = '北京市'")), 20);
    EXPECT_GE(store.count(QStringLiteral("SELECT COUNT(*) FROM users WHERE city = '上海市'")), 20);
    EXPECT_GE(
        store.count(QStringLiteral("SELECT COUNT(DISTINCT round(latitude, 3)) FROM users")), 50);
}

TEST_F(DemoServerTest, SeedIsTheSameEveryTime)
{
    QTemporaryDir other;
    DemoStore store;
    ASSERT_TRUE(store.open(other.filePath(QStringLiteral("s.sqlite"))));
    DemoImages images(other.filePath(QStringLiteral("media")));
    DemoSeeder seeder(store, images, { .images = false, .hashIterations = 1000 });
    seeder.seed();
    EXPECT_EQ(nicknames(store), nicknames(m_api->store()));
    const auto media = [](DemoStore& s) {
        return s.count(QStringLiteral("SELECT COUNT(*) FROM media")) * 1000
            + s.count(QStringLiteral("SELECT COUNT(*) FROM comments"));
    };
    EXPECT_EQ(media(store), media(m_api->store()));
}

TEST_F(DemoServerTest, ResetStartsTheWorldOver)
{
    m_api->store().run(QStringLiteral("UPDATE users SET nickname = '改过的' WHERE id = 1001"));
    DemoConfig config = m_api->config();
    m_api.reset();
    DemoApi kept(config);
    ASSERT_TRUE(kept.open(false, { .images = false, .hashIterations = 1000 }));
    EXPECT_EQ(kept.store()
                  .scalar(QStringLiteral("SELECT nickname FROM users WHERE id = 1001"))
                  .toString(),
        QStringLiteral("改过的"));
    DemoApi fresh(config);
    ASSERT_TRUE(fresh.open(true, { .images = false, .hashIterations = 1000 }));
    EXPECT_EQ(fresh.store()
                  .scalar(QStringLiteral("SELECT nickname FROM users WHERE id = 1001"))
                  .toString(),
        QStringLiteral("林小满"));
}

TEST(DemoSeederTest, ChatPasswordsAreTheMd5OfTheAccountPasswords)
{
    const auto accounts = DemoSeeder::chatAccounts();
    ASSERT_EQ(accounts.size(), DemoSeeder::kUserCount);
    EXPECT_EQ(accounts.first().first, 1001);
    EXPECT_EQ(accounts.first().second,
        QString::fromLatin1(QCryptographicHash::hash("secret1", QCryptographicHash::Md5).toHex()));
    EXPECT_EQ(accounts.at(1).second,
        QString::fromLatin1(QCryptographicHash::hash("secret2", QCryptographicHash::Md5).toHex()));
}

} // namespace
