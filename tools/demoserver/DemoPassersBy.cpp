// The passers-by: users around the demo city who never sign in on this machine. They
// fill the nearby grid and list beyond two pages.
#include "tools/demoserver/DemoImageGenerator.h"
#include "tools/demoserver/DemoSeedData.h"
#include "tools/demoserver/DemoSeeder.h"
#include "tools/demoserver/DemoStore.h"

#include <QRandomGenerator>

namespace {

constexpr qint64 kMinute = 60 * 1000;

const char* const kHabits[] = {
    "爱跑步的",
    "喝咖啡的",
    "弹吉他的",
    "不吃香菜的",
    "会画画的",
    "早起的",
    "夜跑的",
    "看海的",
};
const char* const kNames[] = { "小林", "阿杰", "木木", "小七", "豆豆" };
constexpr int kNameCount = int(std::size(kNames));

} // namespace

void DemoSeeder::seedPassersBy()
{
    // Nicknames combine a habit (index i / kNameCount) with a name (index i % kNameCount), so
    // habits × names must cover every passer-by or the habit index would run past the array.
    static_assert(int(std::size(kHabits)) * kNameCount >= kPasserByCount);
    // Their own generator: the rest of the world stays as it was seeded before them.
    QRandomGenerator rng(20121213u);
    for (int i = 0; i < kPasserByCount; ++i) {
        // Ids continue right after the regular users.
        const qint64 id = kFirstUserId + kUserCount + i;
        // Passers-by take turns among the first six places.
        const DemoSeedData::Place& place = DemoSeedData::kPlaces[i % 6];
        // rng.bounded(6000) gives 0 to 5999, so the offset runs from -0.03 to +0.02999 degrees,
        // roughly three kilometres either way.
        const double latitude = place.latitude + (rng.bounded(6000) - 3000) / 100000.0;
        const double longitude = place.longitude + (rng.bounded(6000) - 3000) / 100000.0;
        const int gender = int(rng.bounded(2));
        // For example, i = 7 takes habit index 1 and name index 2.
        const QString nickname = QString::fromUtf8(kHabits[i / kNameCount])
            + QString::fromUtf8(kNames[i % kNameCount]);
        // The second tag index is (7i + 3) mod kTagCount, so both tags can coincide when the two
        // indices meet.
        const QStringList tags { QString::fromUtf8(
                                     DemoSeedData::kTags[i % DemoSeedData::kTagCount]),
            QString::fromUtf8(DemoSeedData::kTags[(i * 7 + 3) % DemoSeedData::kTagCount]) };
        const QString avatar = QStringLiteral("avatar-%1").arg(id);
        picture(avatar, [=] { return DemoImageGenerator::avatar(quint32(id), gender, nickname); });
        // login_time lies 5 minutes to 10 days plus 5 minutes before m_now, created is 100 + i
        // days back, and every fourth passer-by (i % 4 == 0) gets primary_auth 1.
        m_store.run(
            QStringLiteral(
                "INSERT INTO users (id, nickname, gender, score, tags, login_time, latitude,"
                " longitude, country, state, city, district, street, avatar, primary_auth,"
                " created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { id, nickname, gender, int(rng.bounded(3000)), tags.join(u','),
                m_now - qint64(rng.bounded(10 * 24 * 60) + 5) * kMinute, latitude, longitude,
                QStringLiteral("中国"), QString::fromUtf8(place.state),
                QString::fromUtf8(place.city), QString::fromUtf8(place.district),
                QString::fromUtf8(place.street), avatar, i % 4 == 0 ? 1 : 0,
                m_now - qint64(100 + i) * 24 * 60 * kMinute });
    }
}
