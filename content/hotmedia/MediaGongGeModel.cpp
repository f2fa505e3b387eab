#include "content/hotmedia/MediaGongGeModel.h"

#include "content/hotmedia/MediaModel.h"
#include "core/model/QXJson.h"

#include <QSet>
#include <limits>

MediaGongGeModel::MediaGongGeModel(QObject* parent)
    : QXUrlRequestModel(parent)
{ }

MediaGongGeModel::~MediaGongGeModel() = default;

WelcomePhotoPtr MediaGongGeModel::photoAtIndex(int index)
{
    if (index >= 0 && index < m_items.size())
        return m_items.at(index);
    auto empty = std::make_shared<MediaGongGePhoto>();
    empty->setIndex(index);
    empty->setPhotoSource(this);
    return empty;
}

void MediaGongGeModel::load(int cachePolicy, bool more)
{
    // Past the last page the server has nothing to give.
    if (more && !hasMore())
        return;
    QXUrlRequestModel::load(cachePolicy, more);
}

std::optional<QXBaseRequestHandler::RequestSpec> MediaGongGeModel::requestForLoad(int, bool more)
{
    return MediaModel::hotPageRequest(
        QStringLiteral("photos"), more ? m_pageNumber + 1 : 1u, m_pageSize);
}

bool MediaGongGeModel::didReceiveResponse(const QJsonValue& response, bool more)
{
    if (!response.isObject())
        return false;
    const QJsonObject reply = response.toObject();
    if (more) {
        ++m_pageNumber;
    } else {
        m_pageNumber = 1;
        m_items.clear();
    }
    QSet<qint64> held;
    for (const MediaGongGePhotoPtr& photo : std::as_const(m_items))
        held.insert(photo->media()->id());
    const qsizetype before = m_items.size();
    for (const QXMediaPtr& medium : MediaModel::unheldMedia(reply, held)) {
        auto photo = std::make_shared<MediaGongGePhoto>(medium);
        photo->setIndex(int(m_items.size()));
        photo->setPhotoSource(this);
        m_items.append(photo);
    }
    m_numberOfPhotos = int(qMin<qint64>(QXJson::count(reply), std::numeric_limits<int>::max()));
    // A next page with nothing new ends the grid, whatever the count still says.
    if (more && m_items.size() == before)
        m_numberOfPhotos = int(m_items.size());
    m_maxPhotoIndex = int(m_items.size()) - 1;
    return true;
}
