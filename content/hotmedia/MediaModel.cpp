/*
 * Loads the hot media of one list type page by page and keeps them in m_items with each id once.
 * requestForLoad turns the type into the server's word through typeString and builds the page
 * request with hotPageRequest. The page number comes from m_cursor. didReceiveResponse lets the
 * cursor record the arrival, clears the list when arrived() says so, and appends only media whose
 * ids are not yet held. m_hasNoMore follows the reply's count, and is also set when a next page
 * adds nothing, which ends paging through hasMore().
 */
#include "content/hotmedia/MediaModel.h"

#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"
#include "platform/net/CachePolicy.h"

#include <QSet>

namespace {

// The media of `reply` whose ids are not in `held`, in reply order; their ids join `held`
// (the order of hot media moves between pages, so pages overlap).
QList<QXMediaPtr> unheldMedia(const QJsonObject& reply, QSet<qint64>& held)
{
    QList<QXMediaPtr> media;
    for (const QJsonObject& entry : QXJson::listItems(reply, u"medium")) {
        const QXMediaPtr medium = QXMedia::objectWithDictionary(entry);
        // A medium that fails to parse, has no positive id, or repeats a held id is dropped; a
        // page whose first three media were on the last page adds only the rest.
        if (!medium || medium->id() <= 0 || held.contains(medium->id()))
            continue;
        // Inserting at once also drops a repeat inside the same reply.
        held.insert(medium->id());
        media.append(medium);
    }
    return media;
}

} // namespace

MediaModel::MediaModel(int type, QObject* parent)
    : QXUrlRequestModel(parent)
    , m_type(type)
{ }

MediaModel::~MediaModel() = default;

QString MediaModel::typeString(int type)
{
    static const QStringList words { QStringLiteral("emotions"), QStringLiteral("photos") };
    // Only 0 and 1 have a word; type 2 or -1 gives an empty string.
    return type >= 0 && type < words.size() ? words.at(type) : QString();
}

std::optional<QXBaseRequestHandler::RequestSpec> MediaModel::requestForLoad(int, bool more)
{
    const QString word = typeString(m_type);
    // With no word for the type there is no request to make.
    if (word.isEmpty())
        return std::nullopt;
    // The cursor moves on only in didReceiveResponse, so a failed next load asks for the same page
    // again.
    return hotPageRequest(word, m_cursor.pageFor(more), m_pageSize);
}

QXBaseRequestHandler::RequestSpec MediaModel::hotPageRequest(
    const QString& word, unsigned pageNumber, unsigned pageSize)
{
    QXBaseRequestHandler::RequestSpec spec;
    // The word "photos" gives the path "media/photos.cn.json".
    spec.path = QStringLiteral("media/%1.cn.json").arg(word);
    spec.query.add(QStringLiteral("pageOrder"), QStringLiteral("hot==desc"))
        .add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), pageSize)
        .add(QStringLiteral("session"), AppAccount::account().backendToken());
    // The policy is fixed here; the cachePolicy handed to requestForLoad is not used.
    spec.cachePolicy = CachePolicy::kNetwork;
    return spec;
}

bool MediaModel::didReceiveResponse(const QJsonValue& response, bool more)
{
    // A reply that is not an object fails before anything is cleared, so the old list stays.
    if (!response.isObject())
        return false;
    const QJsonObject reply = response.toObject();
    if (m_cursor.arrived(more))
        m_items.clear();
    // held is rebuilt from m_items on every reply, so items given through setItems also count as
    // held.
    QSet<qint64> held;
    for (const QXMediaPtr& medium : std::as_const(m_items))
        held.insert(medium->id());
    const qsizetype before = m_items.size();
    m_items.append(unheldMedia(reply, held));
    // With a count of 60, 50 held media mean more to load and 60 mean none.
    m_hasNoMore = m_items.size() >= QXJson::count(reply);
    // A next page with nothing new ends the list, whatever the count still says.
    if (more && m_items.size() == before)
        m_hasNoMore = true;
    return true;
}
