#include "account/onboarding/welcome/WelcomeModel.h"

#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"

#include <QJsonObject>
#include <limits>

WelcomeModel::WelcomeModel(QObject* parent)
    : QXUrlRequestModel(parent)
{ }

WelcomeModel::~WelcomeModel() = default;

WelcomePhotoPtr WelcomeModel::photoAtIndex(int index)
{
    if (index >= 0 && index < m_items.size())
        return m_items.at(index);
    auto empty = std::make_shared<WelcomePhoto>();
    empty->setIndex(index);
    empty->setPhotoSource(this);
    return empty;
}

void WelcomeModel::load(int cachePolicy, bool more)
{
    // Past the last page the server has nothing to give.
    if (more && !hasMore())
        return;
    QXUrlRequestModel::load(cachePolicy, more);
}

std::optional<QXBaseRequestHandler::RequestSpec> WelcomeModel::requestForLoad(int, bool more)
{
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("media/photos.cn.json");
    spec.query.add(QStringLiteral("pageNumber"), more ? m_pageNumber + 1 : 1);
    spec.query.add(QStringLiteral("pageSize"), m_pageSize);
    spec.query.add(QStringLiteral("pageFilter"), QStringLiteral("type==homePage"));
    spec.query.add(QStringLiteral("pageOrder"), QStringLiteral("createTime==desc"));
    spec.query.add(QStringLiteral("anonymitySession"), AppAccount::account().backendToken());
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

bool WelcomeModel::didReceiveResponse(const QJsonValue& response, bool more)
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
    // A lone object instead of a list is a list of one.
    const QList<QJsonObject> media = QXJson::listItems(reply, u"medium");
    const int first = int(m_items.size());
    for (int i = 0; i < media.size(); ++i) {
        auto photo = std::make_shared<WelcomePhoto>(QXMedia::objectWithDictionary(media.at(i)));
        photo->setIndex(first + i);
        photo->setPhotoSource(this);
        m_items.append(photo);
    }
    m_numberOfPhotos = int(qMin<qint64>(QXJson::count(reply), std::numeric_limits<int>::max()));
    // A next page with nothing on it ends the wall, whatever the count still says.
    if (more && media.isEmpty())
        m_numberOfPhotos = int(m_items.size());
    m_maxPhotoIndex = int(m_items.size()) - 1;
    return true;
}
