// Recommended applications: the product's own list ("systems/applications.cn.json") and
// the recommendation service the square's "应用推荐" asks ("recommend/..."), which
// counts the applications members choose. The catalogue is kept in the demo's store
// and filled on first use.
#include "tools/demoserver/DemoConfig.h"
#include "tools/demoserver/DemoImageGenerator.h"
#include "tools/demoserver/DemoImages.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUsers.h"

#include <QJsonArray>
#include <QSqlQuery>

namespace {

// App keys must be 1 to 64 characters long; appKey rejects anything else.
constexpr int kMaxKey = 64;

// One catalogue entry: the display name, the short advertising words, the longer description, and
// the pictogram its icon is drawn with.
struct Catalogued
{
    const char* name;
    const char* words;
    const char* description;
    DemoPictogram icon;
};

// The array order becomes the stored `position`, and both lists are sorted by position.
constexpr Catalogued kCatalogue[] = {
    { "拾光相册", "把每天的照片排成一本小书", "自动按日期整理照片，一键生成相册。",
        DemoPictogram::Album },
    { "晨跑记", "记录路线，约上附近的跑友", "跑步轨迹、配速与周边跑团活动。",
        DemoPictogram::Running },
    { "小饭桌", "附近的好馆子，朋友都说好", "看看朋友们常去的餐馆和评价。", DemoPictogram::Dining },
    { "单词闪卡", "每天五分钟，轻松记单词", "间隔复习，离线可用。", DemoPictogram::Cards },
    { "城市公交", "实时到站，不再苦等", "公交、地铁到站时间与换乘方案。", DemoPictogram::Bus },
    { "记账本", "一笔一笔，心里有数", "收支分类统计，月底自动生成报表。", DemoPictogram::Ledger },
};

// Creates both tables if they are missing and fills the catalogue only while `applications` is
// empty. Each route calls it first, so whichever request comes first fills the catalogue, and the
// ids stay fixed after that.
void ensureCatalogue(DemoCall& call)
{
    DemoStore& store = call.store();
    store.run(QStringLiteral("CREATE TABLE IF NOT EXISTS applications ("
                             " id INTEGER PRIMARY KEY, name TEXT NOT NULL, words TEXT NOT NULL,"
                             " description TEXT NOT NULL, icon TEXT NOT NULL,"
                             " position INTEGER NOT NULL)"));
    store.run(QStringLiteral("CREATE TABLE IF NOT EXISTS application_clicks ("
                             " application_id INTEGER NOT NULL, app_key TEXT NOT NULL,"
                             " position INTEGER NOT NULL, created INTEGER NOT NULL)"));
    if (store.count(QStringLiteral("SELECT COUNT(*) FROM applications")) > 0)
        return;
    int position = 0;
    for (const Catalogued& app : kCatalogue) {
        const QString name = QString::fromUtf8(app.name);
        // Icons are named "app-icon-1" to "app-icon-6" in catalogue order.
        const QString icon = QStringLiteral("app-icon-%1").arg(position + 1);
        // An icon already among the stored images is not drawn again, so a catalogue rebuilt over
        // the same images keeps its pictures.
        if (!call.images().exists(icon))
            call.drawnImages().save(
                icon, DemoImageGenerator::appIcon(quint32(position + 1) * 2654435761u, app.icon));
        store.run(QStringLiteral("INSERT INTO applications (name, words, description, icon,"
                                 " position) VALUES (?, ?, ?, ?, ?)"),
            { name, QString::fromUtf8(app.words), QString::fromUtf8(app.description), icon,
                position });
        ++position;
    }
}

QString downloadUrl(const DemoCall& call, qint64 id)
{
    // The id is the row id in `applications`, so the link follows the stored row rather than the
    // array index.
    return QStringLiteral("http://%1/apps/%2").arg(call.config().mediaHost).arg(id);
}

// {"@count": n, "application": [{"iconUrl", "name", "description", "downloadUrl"}]}
DemoReply applications(DemoCall& call)
{
    call.session();
    ensureCatalogue(call);
    QSqlQuery rows = call.store().run(
        QStringLiteral("SELECT id, name, description, icon FROM applications ORDER BY position"));
    QJsonArray items;
    while (rows.next()) {
        items.append(QJsonObject {
            { QStringLiteral("iconUrl"), DemoUsers::imagePath(rows.value(3).toString()) },
            { QStringLiteral("name"), rows.value(1).toString() },
            { QStringLiteral("description"), rows.value(2).toString() },
            { QStringLiteral("downloadUrl"), downloadUrl(call, rows.value(0).toLongLong()) } });
    }
    // The whole catalogue is one page, so the count is simply the number of items.
    return DemoReply::list(QStringLiteral("application"), items.size(), items);
}

// An empty key or one longer than 64 characters fails with 400; otherwise the key is returned
// unchanged.
QString appKey(const QString& key)
{
    if (key.isEmpty() || key.size() > kMaxKey)
        demoFail(400);
    return key;
}

// {"records": [{"id", "title", "ad_words", "icon", "url"}]}, for the app key asked.
DemoReply recommendations(DemoCall& call)
{
    // The key is only checked here; the same records are returned for every valid key.
    appKey(call.queryText(QStringLiteral("appKey")));
    ensureCatalogue(call);
    QSqlQuery rows = call.store().run(
        QStringLiteral("SELECT id, name, words, icon FROM applications ORDER BY position"));
    QJsonArray records;
    while (rows.next()) {
        const qint64 id = rows.value(0).toLongLong();
        records.append(QJsonObject { { QStringLiteral("id"), id },
            { QStringLiteral("title"), rows.value(1).toString() },
            { QStringLiteral("ad_words"), rows.value(2).toString() },
            { QStringLiteral("icon"),
                QStringLiteral("http://%1%2")
                    .arg(call.config().mediaHost, DemoUsers::imagePath(rows.value(3).toString())) },
            { QStringLiteral("url"), downloadUrl(call, id) } });
    }
    return DemoReply::json(QJsonObject { { QStringLiteral("records"), records } });
}

// {"appKey", "id", "index"}: one choice, counted.
DemoReply click(DemoCall& call)
{
    const QJsonObject body = call.bodyObject();
    const QString key = appKey(body.value(QStringLiteral("appKey")).toString());
    // A missing "index" defaults to −1, so it fails the check below; a missing "id" defaults to 0.
    const qint64 id = body.value(QStringLiteral("id")).toInteger(0);
    const qint64 index = body.value(QStringLiteral("index")).toInteger(-1);
    ensureCatalogue(call);
    // Rejects a negative position or an id that is not in the catalogue. The catalogue is filled
    // first, so a click sent before any listing is still checked against real rows.
    if (index < 0
        || !call.store().count(
            QStringLiteral("SELECT COUNT(*) FROM applications WHERE id = ?"), { id }))
        demoFail(400);
    // Each click is its own row with the key, the position shown and the time, so repeated clicks
    // are all counted.
    call.store().run(QStringLiteral("INSERT INTO application_clicks (application_id, app_key,"
                                    " position, created) VALUES (?, ?, ?, ?)"),
        { id, key, index, DemoStore::nowMs() });
    return DemoReply::empty();
}

} // namespace

void installApplicationRoutes(DemoRouter& router)
{
    router.add("GET", QStringLiteral("systems/applications.cn.json"), applications);
    router.add("GET", QStringLiteral("recommend/applications.json"), recommendations);
    router.add("POST", QStringLiteral("recommend/clicks.json"), click);
}
