/*
 * Fills DemoStore with a demo world of users, friendships and requests, photos and moods,
 * comments, events, visits, banners, wall posts, footprints, blocks and invitations, all timed
 * against one m_now. seed() sets m_now and runs each step in a fixed order, because later steps
 * read what earlier ones wrote. For example, comments use the ids in m_mediumIds, and invitations
 * join participants with friendships. Random values come from m_rng in call order, so any extra
 * draw in an early step changes everything seeded after it. Pictures are only queued as closures
 * while rows are written. They are drawn and encoded in parallel once, at the end.
 */
#include "tools/demoserver/DemoSeeder.h"

#include "tools/demoserver/DemoAlbum.h"
#include "tools/demoserver/DemoChatEvents.h"
#include "tools/demoserver/DemoFeed.h"
#include "tools/demoserver/DemoImageGenerator.h"
#include "tools/demoserver/DemoImages.h"
#include "tools/demoserver/DemoMsnDirectory.h"
#include "tools/demoserver/DemoSeedData.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/PasswordHasher.h"

#include <QDate>
#include <QtConcurrent>
#include <numeric>

namespace {

// Times are milliseconds, like m_now: a minute is 60000 and a day is 86400000.
constexpr qint64 kDemoSeederMinute = 60 * 1000;
constexpr qint64 kDay = 24 * 60 * kDemoSeederMinute;

// The zodiac index the profile shows: 0 Capricorn ... 11 Sagittarius.
int zodiac(const QDate& date)
{
    // kStartDay[m - 1] is the first day of month m that belongs to the next sign. January 25 gives
    // index 1. January 10 gives 0. December 25 gives 12, which % 12 folds back to 0.
    static const int kStartDay[] = { 20, 19, 21, 20, 21, 22, 23, 23, 23, 24, 23, 22 };
    const int month = date.month();
    const int index = date.day() >= kStartDay[month - 1] ? month : month - 1;
    return index % 12;
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

DemoSeeder::DemoSeeder(DemoStore& store, DemoImages& images, Options options)
    : m_store(store)
    , m_images(images)
    , m_options(options)
{ }

QString DemoSeeder::seedEmail(int index)
{
    if (index == 0)
        return QStringLiteral("demo@duv.local");
    if (index == 1)
        return QStringLiteral("demo2@duv.local");
    return QStringLiteral("user%1@duv.local").arg(kFirstUserId + index);
}

QString DemoSeeder::seedPassword(int index)
{
    if (index < 2)
        return QStringLiteral("secret%1").arg(index + 1);
    return QStringLiteral("demo%1").arg(kFirstUserId + index);
}

// Pairs each seeded id with the chat form of the same password seedUsers hashes. Both therefore
// depend on seedPassword alone and stay in step.
QList<QPair<qint64, QString>> DemoSeeder::chatAccounts()
{
    QList<QPair<qint64, QString>> accounts;
    for (int i = 0; i < kUserCount; ++i)
        accounts.append({ kFirstUserId + i, DemoChatEvents::chatPassword(seedPassword(i)) });
    return accounts;
}

// Returns a moment between minMinutes and maxMinutes before m_now, both ends included. bounded(n)
// yields 0 to n - 1, so the + 1 makes maxMinutes reachable. ago(3, 20) gives 3 to 20 minutes back.
// It needs maxMinutes >= minMinutes and an m_now already set by seed().
qint64 DemoSeeder::ago(qint64 minMinutes, qint64 maxMinutes)
{
    return m_now
        - (minMinutes + qint64(m_rng.bounded(quint32(maxMinutes - minMinutes + 1))))
        * kDemoSeederMinute;
}

// Redraws until the id differs from except. When except is a seeded id, this needs at least two
// users or it never returns.
qint64 DemoSeeder::randomUser(qint64 except)
{
    for (;;) {
        const qint64 id = kFirstUserId + m_rng.bounded(kUserCount);
        if (id != except)
            return id;
    }
}

// m_now must be set first because ago() and every timestamp read it. Users come before anything
// that reads their rows. Media come before comments. Events come before the crowd, the comment
// picture and the invitations. seedInvitations follows seedFarEvent so the far event counts too.
// drawPictures runs last so every queued picture is drawn.
void DemoSeeder::seed()
{
    m_now = DemoStore::nowMs();
    seedUsers();
    seedRelations();
    seedMedia();
    seedComments();
    seedEvents();
    seedVisits();
    seedBanners();
    seedWallPosts();
    seedPassersBy();
    seedFootprints();
    seedBlocks();
    seedEventCrowd();
    DemoFeed::seedEventComments(m_store, m_now);
    seedCommentPicture();
    DemoMsnDirectory::seed(m_store);
    DemoAlbum::seed(m_store, m_now);
    seedFarEvent();
    seedInvitations();
    drawPictures();
}

// With images off the closure is dropped, but the rows still name the picture.
void DemoSeeder::picture(const QString& name, std::function<QImage()> draw)
{
    if (m_options.images)
        m_pictures.append({ name, std::move(draw) });
}

void DemoSeeder::drawPictures()
{
    // Drawn and encoded side by side, written one after the other.
    const QList<QByteArray> encoded = QtConcurrent::blockingMapped(
        m_pictures, [](const Picture& picture) { return DemoImages::encode(picture.draw()); });
    for (qsizetype i = 0; i < m_pictures.size(); ++i)
        m_images.saveEncoded(m_pictures.at(i).name, encoded.at(i));
    // Clearing the queue keeps a later drawPictures from drawing the same pictures again.
    m_pictures.clear();
}

void DemoSeeder::seedUsers()
{
    Q_ASSERT(DemoSeedData::kNicknameCount >= kUserCount);
    // Zero iterations in the options means the hasher's default count.
    const int iterations
        = m_options.hashIterations ? m_options.hashIterations : PasswordHasher::kIterations;
    // Hashing is most of the seeding time; the passwords hash side by side.
    QList<int> indexes(kUserCount);
    std::iota(indexes.begin(), indexes.end(), 0);
    // Hashing runs before the loop that draws random numbers, and the results come back in index
    // order, so hashes.at(i) is user i's.
    const QList<PasswordHasher::Hash> hashes = QtConcurrent::blockingMapped(
        indexes, [iterations](int i) { return PasswordHasher::hash(seedPassword(i), iterations); });
    for (int i = 0; i < kUserCount; ++i) {
        const qint64 id = kFirstUserId + i;
        // The members sign in near central Beijing; the rest spread over both cities.
        const int placeIndex = i < 2 ? i : (i < 32 ? (i % 6) : 6 + (i % 6));
        const DemoSeedData::Place& place = DemoSeedData::kPlaces[placeIndex];
        // bounded(4000) - 2000 gives -2000 to 1999. Divided by 100000, that moves the user by up
        // to about 0.02 degrees.
        const double latitude = place.latitude + (m_rng.bounded(4000) - 2000) / 100000.0;
        const double longitude = place.longitude + (m_rng.bounded(4000) - 2000) / 100000.0;
        // The first member gets gender 0 and the second gets 1. Everyone else is random.
        const int gender = i == 0 ? 0 : (i == 1 ? 1 : int(m_rng.bounded(2)));
        // Years run from 1980 to 2002 and days from 1 to 28. Any month therefore gives a valid
        // date.
        const QDate birthday(
            1980 + m_rng.bounded(23), 1 + m_rng.bounded(12), 1 + m_rng.bounded(28));
        QStringList tags;
        // The loop condition draws a fresh random number each time it is checked. The target of
        // two or three can change between passes, and the number of draws varies with it.
        while (tags.size() < 2 + int(m_rng.bounded(2))) {
            const QString tag = text(DemoSeedData::kTags[m_rng.bounded(DemoSeedData::kTagCount)]);
            if (!tags.contains(tag))
                tags.append(tag);
        }
        const QString nickname = text(DemoSeedData::kNicknames[i]);
        const PasswordHasher::Hash& hash = hashes.at(i);
        const bool member = i < 2;
        QString avatar = QStringLiteral("avatar-%1").arg(id);
        // Only members and every third user get a background. For everyone else the column stays
        // NULL.
        QString background
            = (member || i % 3 == 0) ? QStringLiteral("background-%1").arg(id) : QString();
        picture(avatar, [=] { return DemoImageGenerator::avatar(quint32(id), gender, nickname); });
        if (!background.isEmpty())
            picture(background, [=] { return DemoImageGenerator::background(quint32(id) * 7); });
        // Members get a phone, a real name, a score of 236 + i * 500 and a login 5 or 10 minutes
        // ago. Creation dates step one day per index from 400 days back, so later users are newer.
        // primary_auth goes to members and even indexes, advance_auth to members and multiples of
        // 5, set_encounter to i % 7 == 3, and set_footprint is i % 3.
        m_store.run(
            QStringLiteral(
                "INSERT INTO users (id, email, phone, pw_hash, pw_salt, pw_iterations, nickname,"
                " signature, gender, birthday, constellation, score, tags, login_time, latitude,"
                " longitude, country, state, city, district, street, avatar, background,"
                " primary_auth, advance_auth, set_encounter, set_footprint, real_name, created)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                " ?, ?, ?, ?, ?)"),
            { id, seedEmail(i), member ? QStringLiteral("1380000000%1").arg(i + 1) : QString(),
                hash.hash, hash.salt, hash.iterations, nickname,
                text(DemoSeedData::kSignatures[i % DemoSeedData::kSignatureCount]), gender,
                birthday.toString(QStringLiteral("yyyy-MM-dd")), zodiac(birthday),
                member ? 236 + i * 500 : int(m_rng.bounded(6000)), tags.join(u','),
                member ? m_now - (i + 1) * 5 * kDemoSeederMinute : ago(3, 20 * 24 * 60), latitude,
                longitude, QStringLiteral("中国"), text(place.state), text(place.city),
                text(place.district), text(place.street), avatar,
                background.isEmpty() ? QVariant() : QVariant(background),
                member || i % 2 == 0 ? 1 : 0, member || i % 5 == 0 ? 1 : 0, i % 7 == 3 ? 1 : 0,
                i % 3, member ? nickname : QVariant(), m_now - 400 * kDay + i * kDay });
    }
}

// Writes both directions, each with its own random age. Self-pairs are skipped, and INSERT OR
// IGNORE lets repeated random pairs pass without error.
void DemoSeeder::befriend(qint64 a, qint64 b)
{
    if (a == b)
        return;
    m_store.run(QStringLiteral("INSERT OR IGNORE INTO relations (from_id, to_id, kind, created)"
                               " VALUES (?, ?, 'friend', ?), (?, ?, 'friend', ?)"),
        { a, b, ago(60, 200 * 24 * 60), b, a, ago(60, 200 * 24 * 60) });
}

void DemoSeeder::request(qint64 from, qint64 to)
{
    m_store.run(QStringLiteral("INSERT OR IGNORE INTO relations (from_id, to_id, kind, created)"
                               " VALUES (?, ?, 'request', ?)"),
        { from, to, ago(30, 3 * 24 * 60) });
    // The notice is a plain INSERT, so requesting the same pair twice leaves two type-11 notices.
    m_store.run(QStringLiteral("INSERT INTO notices (type, sender_id, receiver_id, created)"
                               " VALUES (11, ?, ?, ?)"),
        { from, to, ago(30, 3 * 24 * 60) });
}

// The first member befriends the second and ids 2 to 11. The second befriends 5 to 9 and 32 to 36.
void DemoSeeder::seedRelations()
{
    const qint64 demo = kFirstUserId;
    const qint64 demo2 = kFirstUserId + 1;
    befriend(demo, demo2);
    for (qint64 id = demo + 2; id < demo + 12; ++id)
        befriend(demo, id);
    for (qint64 id = demo + 5; id < demo + 10; ++id)
        befriend(demo2, id);
    for (qint64 id = demo + 32; id < demo + 37; ++id)
        befriend(demo2, id);
    // Pending: three ask the first member, who asked two others.
    request(demo + 19, demo);
    request(demo + 20, demo);
    request(demo + 21, demo);
    request(demo, demo + 24);
    request(demo, demo + 25);
    request(demo + 29, demo2);
    // Each user from 12 up befriends three random users from 12 up, so these links never touch ids
    // 0 to 11. A duplicate or a self-pair adds nothing, so some users gain fewer than three.
    for (qint64 id = demo + 12; id < demo + kUserCount; ++id) {
        for (int n = 0; n < 3; ++n) {
            const qint64 other = demo + 12 + m_rng.bounded(kUserCount - 12);
            befriend(id, other);
        }
    }
}

void DemoSeeder::seedMedia()
{
    for (int i = 0; i < kUserCount; ++i) {
        const qint64 user = kFirstUserId + i;
        // The user row supplies the location each medium is placed near.
        QSqlQuery row = m_store.run(
            QStringLiteral(
                "SELECT latitude, longitude, city, district, street FROM users WHERE id = ?"),
            { user });
        row.next();
        // The first member gets 6 photos and 4 moods, and the second gets 4 and 3. Other users get
        // 0 to 3 photos and 0 to 2 moods.
        const int photos = i < 2 ? 6 - i * 2 : int(m_rng.bounded(4));
        const int moods = i < 2 ? 4 - i : int(m_rng.bounded(3));
        // Photos take the first indexes and moods follow, so n < photos picks the type.
        for (int n = 0; n < photos + moods; ++n) {
            const bool photo = n < photos;
            const qint64 created = ago(20, 30 * 24 * 60);
            const DemoSeedData::PhotoText* caption
                = photo ? &DemoSeedData::kPhotoTexts[m_rng.bounded(DemoSeedData::kPhotoTextCount)] : nullptr;
            const qint64 id = m_store.insert(
                QStringLiteral("INSERT INTO media (user_id, type, description, latitude, longitude,"
                               " city, district, street, hot, home_page, created, updated)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                { user, photo ? 1 : 0,
                    caption ? text(caption->text)
                            : text(DemoSeedData::kMoods[m_rng.bounded(DemoSeedData::kMoodCount)]),
                    row.value(0).toDouble() + (m_rng.bounded(400) - 200) / 100000.0,
                    row.value(1).toDouble() + (m_rng.bounded(400) - 200) / 100000.0, row.value(2),
                    row.value(3), row.value(4), int(m_rng.bounded(100)),
                    photo && m_rng.bounded(3) > 0 ? 1 : 0, created, created });
            if (photo) {
                const QString name = QStringLiteral("photo-%1").arg(id);
                // The picture shows what its caption says.
                const DemoImageGenerator::Scene scene = caption->scene;
                const bool evening = caption->evening;
                picture(name, [=] {
                    // The seed comes from the row id, so the same id always draws the same
                    // picture.
                    return DemoImageGenerator::photo(quint32(id) * 2654435761u, scene, evening);
                });
                // The url is written after the insert because the picture's name contains the new
                // id.
                m_store.run(QStringLiteral("UPDATE media SET url = ? WHERE id = ?"), { name, id });
            }
            m_mediumIds.append(id);
        }
    }
    // Eighty random favourites. INSERT OR IGNORE drops repeats, so fewer rows can result.
    // m_mediumIds is never empty here because both members always get media.
    for (int n = 0; n < 80; ++n) {
        m_store.run(QStringLiteral("INSERT OR IGNORE INTO favorites (user_id, medium_id, created)"
                                   " VALUES (?, ?, ?)"),
            { randomUser(), m_mediumIds.at(m_rng.bounded(int(m_mediumIds.size()))),
                ago(10, 10 * 24 * 60) });
    }
}

void DemoSeeder::seedComments()
{
    for (qint64 medium : std::as_const(m_mediumIds)) {
        QSqlQuery row = m_store.run(
            QStringLiteral("SELECT user_id, created FROM media WHERE id = ?"), { medium });
        row.next();
        const qint64 owner = row.value(0).toLongLong();
        const qint64 created = row.value(1).toLongLong();
        const int count = int(m_rng.bounded(4));
        qint64 previous = 0;
        for (int n = 0; n < count; ++n) {
            const qint64 author = randomUser(owner);
            // The n-th comment falls (n + 1) times 1 to 239 minutes after the medium. With n = 2
            // and a draw of 100, that is 300 minutes after. Times are clamped to m_now below.
            const qint64 when
                = created + (n + 1) * qint64(m_rng.bounded(1, 240)) * kDemoSeederMinute;
            // Every third comment answers the one before it.
            const qint64 replyTo = previous && n % 3 == 2 ? previous : 0;
            previous = m_store.insert(
                QStringLiteral("INSERT INTO comments (medium_id, user_id, body, reply_to, created)"
                               " VALUES (?, ?, ?, ?, ?)"),
                { medium, author,
                    text(DemoSeedData::kComments[m_rng.bounded(DemoSeedData::kCommentCount)]),
                    replyTo, qMin(when, m_now) });
            // A type-2 notice tells the owner, and it carries the new comment's id.
            m_store.run(
                QStringLiteral("INSERT INTO notices (type, sender_id, receiver_id, medium_id,"
                               " comment_id, created) VALUES (2, ?, ?, ?, ?, ?)"),
                { author, owner, medium, previous, qMin(when, m_now) });
        }
    }
}

void DemoSeeder::seedEvents()
{
    for (int e = 0; e < DemoSeedData::kEventCount; ++e) {
        const DemoSeedData::Event& event = DemoSeedData::kEvents[e];
        const DemoSeedData::Place& place = DemoSeedData::kPlaces[event.place];
        const bool shanghai = event.place >= 6;
        // The first member organises the second event; others fall to a local user.
        const qint64 creator
            = e == 1 ? kFirstUserId : kFirstUserId + (shanghai ? 32 : 2) + m_rng.bounded(25);
        // Rounds m_now down to a whole day since the epoch, shifts it by startInDays and adds two
        // hours. A start of 3 lands three days on, at 02:00 UTC.
        const qint64 start = (m_now / kDay + event.startInDays) * kDay + 2 * 60 * kDemoSeederMinute;
        const qint64 id = m_store.insert(
            QStringLiteral("INSERT INTO events (user_id, description, latitude, longitude, city,"
                           " district, street, mark, start_time, end_time, user_limit, created)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { creator, text(event.description), place.latitude, place.longitude, text(place.city),
                text(place.district), text(place.street), text(event.mark), start,
                start + event.days * kDay, 20, ago(3 * 24 * 60, 10 * 24 * 60) });
        const QString cover = QStringLiteral("event-%1").arg(id);
        picture(cover, [=] { return DemoImageGenerator::photo(quint32(id) * 40503u + 7); });
        m_store.run(QStringLiteral("UPDATE events SET url = ? WHERE id = ?"), { cover, id });
        QList<qint64> joined { creator };
        if (e == 0)
            joined.append(kFirstUserId);
        // The target of 4 to 9 is redrawn on every check. The pool of 26 ids holds the creator's
        // range, and repeats are skipped.
        while (joined.size() < 4 + int(m_rng.bounded(6))) {
            const qint64 user = kFirstUserId + (shanghai ? 32 : 2) + m_rng.bounded(26);
            if (!joined.contains(user))
                joined.append(user);
        }
        for (qint64 user : joined) {
            m_store.run(QStringLiteral("INSERT INTO participants (event_id, user_id, checked_in,"
                                       " score, created) VALUES (?, ?, ?, ?, ?)"),
                { id, user, event.startInDays < 0 ? 1 : 0,
                    event.startInDays < 0 ? 3 + int(m_rng.bounded(3)) : 0, ago(60, 3 * 24 * 60) });
        }
    }
}

// Tops the first event up to 30 participants and raises its limit to 50. It takes users from id 12
// up and skips 32 to 37. INSERT OR IGNORE skips anyone already in, so the count is read again
// after each insert. n also advances on skipped ids, so join times step 10 minutes per id from 20
// days back.
void DemoSeeder::seedEventCrowd()
{
    constexpr int kCrowd = 30;
    QSqlQuery first = m_store.run(QStringLiteral("SELECT MIN(id) FROM events"));
    if (!first.next() || first.value(0).isNull())
        return;
    const qint64 event = first.value(0).toLongLong();
    // A crowd fits its event: the limit leaves room for a few more.
    m_store.run(
        QStringLiteral("UPDATE events SET user_limit = ? WHERE id = ?"), { kCrowd + 20, event });
    // Strangers to both demo members, long ago: their feeds stay as they were.
    qint64 user = kFirstUserId + 12;
    qint64 count = m_store.count(
        QStringLiteral("SELECT COUNT(*) FROM participants WHERE event_id = ?"), { event });
    for (int n = 0; count < kCrowd && user < kFirstUserId + kUserCount; ++user, ++n) {
        if (user >= kFirstUserId + 32 && user < kFirstUserId + 38)
            continue;
        m_store.run(QStringLiteral("INSERT OR IGNORE INTO participants (event_id, user_id, created)"
                                   " VALUES (?, ?, ?)"),
            { event, user, m_now - 20 * kDay + n * 10 * kDemoSeederMinute });
        count = m_store.count(
            QStringLiteral("SELECT COUNT(*) FROM participants WHERE event_id = ?"), { event });
    }
}

void DemoSeeder::seedVisits()
{
    for (int n = 0; n < 150; ++n) {
        // The first six visits go to the two members in turn. The visitor is never the visited
        // user.
        const qint64 user = n < 6 ? kFirstUserId + (n % 2) : randomUser();
        m_store.run(QStringLiteral("INSERT OR REPLACE INTO visits (user_id, visitor_id, visited)"
                                   " VALUES (?, ?, ?)"),
            { user, randomUser(user), ago(5, 7 * 24 * 60) });
    }
}

void DemoSeeder::seedFootprints()
{
    // Its own generator: the rest of the world stays as it was seeded before.
    QRandomGenerator rng(20130101u);
    for (int i = 0; i < kUserCount; ++i) {
        const qint64 user = kFirstUserId + i;
        // Places in the user's own city: the members have been about more.
        const int first = i < 32 ? 0 : DemoSeedData::kPlaceCount / 2;
        // Members get 8 footprints and others 0 to 4, each in their own city's half of kPlaces.
        // Footprint n is about 3(n + 1) hours back, less up to 59 minutes.
        const int count = i < 2 ? 8 : int(rng.bounded(5));
        for (int n = 0; n < count; ++n) {
            const DemoSeedData::Place& place
                = DemoSeedData::kPlaces[first + int(rng.bounded(DemoSeedData::kPlaceCount / 2))];
            m_store.run(QStringLiteral("INSERT INTO footprints (user_id, latitude, longitude, city,"
                                       " district, street, created) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                { user, place.latitude + (int(rng.bounded(2000)) - 1000) / 100000.0,
                    place.longitude + (int(rng.bounded(2000)) - 1000) / 100000.0, text(place.city),
                    text(place.district), text(place.street),
                    m_now - (n + 1) * 3 * 60 * kDemoSeederMinute
                        - qint64(rng.bounded(60)) * kDemoSeederMinute });
        }
    }
}

void DemoSeeder::seedBlocks()
{
    // The first member has blocked two strangers.
    for (const qint64 other : { kFirstUserId + 44, kFirstUserId + 45 }) {
        m_store.run(QStringLiteral("INSERT OR IGNORE INTO relations (from_id, to_id, kind, created)"
                                   " VALUES (?, ?, 'block', ?)"),
            { kFirstUserId, other, m_now - 2 * 24 * 60 * kDemoSeederMinute });
    }
}

void DemoSeeder::seedBanners()
{
    for (int b = 0; b < DemoSeedData::kBannerCount; ++b) {
        const DemoSeedData::Banner& banner = DemoSeedData::kBanners[b];
        // The picture name and seed follow the position. Entry 0 becomes banner-1 drawn from seed
        // 11, and a tile at index 2 becomes tile-3 drawn from seed 25.
        const bool wide = QByteArray(banner.kind) == "banner";
        const QString name = QStringLiteral("%1-%2")
                                 .arg(wide ? QStringLiteral("banner") : QStringLiteral("tile"))
                                 .arg(b + 1);
        const QString title = text(banner.title);
        const DemoPictogram pictogram = banner.pictogram;
        picture(name, [=] {
            return wide ? DemoImageGenerator::banner(quint32(b) + 11, title)
                        : DemoImageGenerator::tile(quint32(b) + 23, title, pictogram);
        });
        m_store.run(QStringLiteral("INSERT INTO banners (kind, title, url, link, position)"
                                   " VALUES (?, ?, ?, ?, ?)"),
            { QString::fromLatin1(banner.kind), text(banner.title), name,
                QString::fromLatin1(banner.link), b });
    }
}

// Fixed posts, drawn from no random numbers: what came before seeds as it always did.
void DemoSeeder::seedWallPosts()
{
    for (int p = 0; p < DemoSeedData::kWallPostCount; ++p) {
        const DemoSeedData::WallPost& post = DemoSeedData::kWallPosts[p];
        const qint64 owner = kFirstUserId + post.owner;
        const qint64 writer = kFirstUserId + post.writer;
        const qint64 created = m_now - post.minutesAgo * kDemoSeederMinute;
        // INSERT ... SELECT copies the writer's location from the users row. If the writer's id
        // has no users row, nothing is inserted.
        const qint64 id = m_store.insert(
            QStringLiteral("INSERT INTO media (user_id, type, owner_id, description, latitude,"
                           " longitude, city, district, street, from_client, created, updated)"
                           " SELECT id, 2, ?, ?, latitude, longitude, city, district, street, ?,"
                           " ?, ? FROM users WHERE id = ?"),
            { owner, text(post.text), post.fromClient, created, created, writer });
        // A type-3 notice tells the wall's owner about the post.
        m_store.run(QStringLiteral("INSERT INTO notices (type, sender_id, receiver_id, medium_id,"
                                   " created) VALUES (3, ?, ?, ?, ?)"),
            { writer, owner, id, created });
        for (int n = 0; n < post.comments; ++n) {
            // Commenters other than the writer, in turn.
            const qint64 author = kFirstUserId + (post.writer + 2 + n) % kUserCount;
            m_store.insert(QStringLiteral("INSERT INTO comments (medium_id, user_id, body, created)"
                                          " VALUES (?, ?, ?, ?)"),
                { id, author, text(DemoSeedData::kComments[(p + n) % DemoSeedData::kCommentCount]),
                    qMin(created + (n + 1) * kDemoSeederMinute, m_now) });
        }
    }
}

void DemoSeeder::seedFarEvent()
{
    // 2^32 + 2: cut to 32 bits it would name the second seeded event.
    constexpr qint64 kFarEventId = (qint64(1) << 32) + 2;
    const DemoSeedData::Place& place = DemoSeedData::kPlaces[0];
    const qint64 creator = kFirstUserId + 5;
    // Two days on at 11:00 UTC, lasting one day.
    const qint64 start = (m_now / kDay + 2) * kDay + 11 * 60 * kDemoSeederMinute;
    m_store.run(QStringLiteral("INSERT INTO events (id, user_id, description, latitude, longitude,"
                               " city, district, street, mark, start_time, end_time, user_limit,"
                               " created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { kFarEventId, creator, QStringLiteral("国贸楼顶露天电影，自带坐垫"),
            place.latitude + 0.004, place.longitude + 0.006, text(place.city), text(place.district),
            text(place.street), QStringLiteral("国贸三期北侧天台"), start, start + kDay, 30,
            m_now - 26 * 60 * kDemoSeederMinute });
    const QString cover = QStringLiteral("event-%1").arg(kFarEventId);
    picture(cover,
        [] { return DemoImageGenerator::photo(quint32(kFarEventId % 100000) * 40503u + 7); });
    m_store.run(QStringLiteral("UPDATE events SET url = ? WHERE id = ?"), { cover, kFarEventId });
    // Three joiners come 20, 19 and 18 hours back. Joiner offset 6 comments 18 hours back.
    const qint64 joined[] = { creator, kFirstUserId + 6, kFirstUserId + 7 };
    for (int n = 0; n < 3; ++n) {
        m_store.run(QStringLiteral("INSERT INTO participants (event_id, user_id, created)"
                                   " VALUES (?, ?, ?)"),
            { kFarEventId, joined[n], m_now - (20 - n) * 60 * kDemoSeederMinute });
    }
    m_store.run(QStringLiteral("INSERT INTO comments (event_id, user_id, body, created)"
                               " VALUES (?, ?, ?, ?)"),
        { kFarEventId, kFirstUserId + 6, QStringLiteral("放什么片子？我想看老电影"),
            m_now - 18 * 60 * kDemoSeederMinute });
}

void DemoSeeder::seedInvitations()
{
    // The participants who are friends of an event's organiser were invited by him and
    // signed up as they were asked; the others found the event by themselves.
    m_store.run(QStringLiteral(
        "INSERT OR IGNORE INTO invitations (event_id, inviter_id, user_id, created)"
        " SELECT participants.event_id, events.user_id, participants.user_id, participants.created"
        " FROM participants JOIN events ON events.id = participants.event_id"
        " JOIN relations ON relations.from_id = events.user_id"
        " AND relations.to_id = participants.user_id AND relations.kind = 'friend'"
        " ORDER BY participants.event_id, participants.user_id"));
    // One still unanswered, of an hour and a half ago, between two members with no
    // relation to the demo members: the first organiser of an event to come who has a
    // friend outside it.
    const qint64 demo = kFirstUserId;
    // known holds both members and everyone with a relation to either, in either direction. The
    // query picks the lowest future event id whose organiser and friend are outside known and
    // whose friend has not joined.
    QSqlQuery row = m_store.run(
        QStringLiteral("WITH known AS (SELECT ? AS id UNION SELECT ? UNION SELECT to_id FROM"
                       " relations WHERE from_id IN (?, ?) UNION SELECT from_id FROM relations"
                       " WHERE to_id IN (?, ?))"
                       " SELECT events.id, events.user_id, relations.to_id FROM events"
                       " JOIN relations ON relations.from_id = events.user_id AND"
                       " relations.kind = 'friend' WHERE events.start_time > ? AND"
                       " events.user_id NOT IN (SELECT id FROM known) AND"
                       " relations.to_id NOT IN (SELECT id FROM known) AND relations.to_id NOT IN"
                       " (SELECT user_id FROM participants WHERE event_id = events.id)"
                       " ORDER BY events.id, relations.to_id LIMIT 1"),
        { demo, demo + 1, demo, demo + 1, demo, demo + 1, m_now });
    if (!row.next())
        return;
    const QVariantList invitation { row.value(0), row.value(1), row.value(2),
        m_now - 95 * kDemoSeederMinute };
    // finish() closes the open SELECT before the store runs the insert.
    row.finish();
    m_store.run(QStringLiteral("INSERT OR IGNORE INTO invitations (event_id, inviter_id, user_id,"
                               " created) VALUES (?, ?, ?, ?)"),
        invitation);
}

void DemoSeeder::seedCommentPicture()
{
    // A view from the summit, on a comment that is not the first member's own.
    QSqlQuery row = m_store.run(
        QStringLiteral("SELECT id FROM comments WHERE event_id = (SELECT MIN(id) FROM events)"
                       " AND user_id != ? ORDER BY id LIMIT 1"),
        { kFirstUserId });
    if (!row.next())
        return;
    const qint64 comment = row.value(0).toLongLong();
    row.finish();
    const QString name = QStringLiteral("comment-%1").arg(comment);
    picture(name, [=] {
        return DemoImageGenerator::photo(
            quint32(comment) * 7919u, DemoImageGenerator::Scene::Mountains, true);
    });
    m_store.run(QStringLiteral("INSERT INTO comment_pictures (comment_id, url) VALUES (?, ?)"),
        { comment, name });
}
