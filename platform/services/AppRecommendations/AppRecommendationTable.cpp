#include "platform/services/AppRecommendations/AppRecommendationTable.h"

#include "platform/kit/Screen.h"

namespace {

std::shared_ptr<AppRecommendationService>& installedService()
{
    static std::shared_ptr<AppRecommendationService> service;
    return service;
}

} // namespace

void AppRecommendationTable::setService(std::shared_ptr<AppRecommendationService> service)
{
    installedService() = std::move(service);
}

std::shared_ptr<AppRecommendationService> AppRecommendationTable::service()
{
    return installedService();
}

AppRecommendationTable::AppRecommendationTable(const QRect& frame, Style style, QString appKey,
    QString slotId, Screen* currentViewController, QWidget* parent)
    : TableView(style, parent)
    , m_appKey(std::move(appKey))
    , m_slotId(std::move(slotId))
    , m_currentViewController(currentViewController)
{
    setGeometry(frame);
}

AppRecommendationTable::~AppRecommendationTable()
{
    // Deleting the context at once drops any running request's callbacks before the table's
    // members go.
    delete m_loading.data();
}

void AppRecommendationTable::setDataLoadDelegate(AppRecommendationTableLoadDelegate* delegate)
{
    m_loadDelegate.reset(delegate);
}

void AppRecommendationTable::requestDataInBackground()
{
    delete m_loading.data();
    auto* loading = new QObject(this);
    m_loading = loading;
    // The local copy keeps the service alive for the fetch call, even if setService replaces it
    // meanwhile.
    const std::shared_ptr<AppRecommendationService> service = installedService();
    if (!service) {
        // Reported like any failure, once the caller has returned.
        QMetaObject::invokeMethod(
            loading,
            [this] {
                finish(AppRecommendationService::Failure { 0, QStringLiteral("no service") });
            },
            Qt::QueuedConnection);
        return;
    }
    service->fetch(m_appKey, m_slotId, loading,
        [this](const AppRecommendationService::Result& result) { finish(result); });
}

void AppRecommendationTable::finish(const AppRecommendationService::Result& result)
{
    // The request's context goes once control returns to the event loop.
    if (m_loading)
        m_loading->deleteLater();
    m_loading = nullptr;
    AppRecommendationTableLoadDelegate* delegate = m_loadDelegate.get();
    // A delegate that was never set, or a QObject delegate that is gone, means the result is
    // dropped.
    if (!delegate)
        return;
    if (const auto* records = std::get_if<AppRecommendationService::Records>(&result))
        delegate->recommendationTableDidFinishLoad(this, *records);
    else
        delegate->recommendationTableDidFailLoad(
            this, std::get<AppRecommendationService::Failure>(result));
}

void AppRecommendationTable::didSelectRecord(const QJsonObject& record, int index)
{
    // With no service installed, a choice is ignored.
    if (const std::shared_ptr<AppRecommendationService> service = installedService())
        service->choose(m_appKey, record, index);
}
