/*
 * Requests the server's application list and merges each reply's entries into m_applicationList,
 * skipping ones already held. requestForLoad resets the list and page number on a fresh load and
 * only counts pages on a more load. didReceiveResponse records the announced total, which hasMore
 * compares with the list's size.
 */
#include "content/apps/ApplicationListModel.h"

#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"

#include <QJsonObject>
#include <limits>

ApplicationListModel::ApplicationListModel(QObject* parent)
    : QXUrlRequestModel(parent)
{ }

ApplicationListModel::~ApplicationListModel() = default;

std::optional<QXBaseRequestHandler::RequestSpec> ApplicationListModel::requestForLoad(
    int, bool more)
{
    if (more) {
        ++m_pageNumber;
    } else {
        m_pageNumber = 1;
        m_applicationList.clear();
    }
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("systems/applications.cn.json");
    spec.query.add(QStringLiteral("pageFilter"), QStringLiteral("type==0"))
        .add(QStringLiteral("session"), AppAccount::account().backendToken());
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

bool ApplicationListModel::didReceiveResponse(const QJsonValue& response, bool)
{
    // A reply that is not an object is rejected and leaves both list and count as they were.
    if (!response.isObject())
        return false;
    const QJsonObject reply = response.toObject();
    // The count is clamped to 0 through INT_MAX, so a negative or oversized total still fits an
    // int.
    m_maxApplicationCount
        = int(qBound(qint64(0), QXJson::count(reply), qint64(std::numeric_limits<int>::max())));
    for (const QJsonObject& object : QXJson::listItems(reply, u"application")) {
        const QXApplicationPtr application = QXApplication::objectWithDictionary(object);
        // Two entries are the same application when both name and download link match, so a reply
        // that repeats a held one adds nothing.
        const bool held = std::any_of(m_applicationList.cbegin(), m_applicationList.cend(),
            [&](const QXApplicationPtr& other) {
                return other->appName() == application->appName()
                    && other->appDownLink() == application->appDownLink();
            });
        if (!held)
            m_applicationList.append(application);
    }
    return true;
}
