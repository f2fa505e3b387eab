#pragma once

#include "platform/framework/table/TableView.h"
#include "platform/base/WeakDelegate.h"
#include "platform/services/AppRecommendations/AppRecommendationService.h"

#include <QJsonObject>
#include <QPointer>
#include <memory>

class AppRecommendationTable;
class Screen;

// Hears how a request of the recommendation table ended.
class AppRecommendationTableLoadDelegate
{
public:
    virtual ~AppRecommendationTableLoadDelegate() = default;
    virtual void recommendationTableDidFinishLoad(
        AppRecommendationTable* table, const QList<QJsonObject>& records)
    { }
    virtual void recommendationTableDidFailLoad(
        AppRecommendationTable* table, const AppRecommendationService::Failure& failure)
    { }
};

// The table of recommended applications: a plain table whose rows its user supplies
// (data source and delegate as for any table), which fetches the records from the
// recommendation service and hands a chosen record back to it.
//
//   auto* table = new AppRecommendationTable(view->rect(), TableView::Style::Plain,
//                                            appKey, QString(), screen, view);
//   table->setDataLoadDelegate(screen);
//   table->requestDataInBackground();    // -> recommendationTableDidFinishLoad(records)
//   table->didSelectRecord(record, row); // counted, then dealt with by the service
//
// One request at a time: a new one drops the one running without a callback, and so
// does the table's destruction.
class AppRecommendationTable final : public TableView
{
    Q_OBJECT

public:
    /// The service every table uses from now on (null: the one installed at start-up).
    static void setService(std::shared_ptr<AppRecommendationService> service);
    [[nodiscard]] static std::shared_ptr<AppRecommendationService> service();

    AppRecommendationTable(const QRect& frame, Style style, QString appKey, QString slotId,
        Screen* currentViewController, QWidget* parent = nullptr);
    ~AppRecommendationTable() override;

    [[nodiscard]] const QString& appKey() const { return m_appKey; }
    [[nodiscard]] const QString& slotId() const { return m_slotId; }
    [[nodiscard]] Screen* currentViewController() const { return m_currentViewController; }

    /// Not owned; a QObject delegate is never called after its destruction.
    void setDataLoadDelegate(AppRecommendationTableLoadDelegate* delegate);

    void requestDataInBackground();
    [[nodiscard]] bool isLoading() const { return m_loading != nullptr; }

    /// The member chose `record`, shown at row `index`.
    void didSelectRecord(const QJsonObject& record, int index);

private:
    void finish(const AppRecommendationService::Result& result);

    QString m_appKey;
    QString m_slotId;
    QPointer<Screen> m_currentViewController;
    WeakDelegate<AppRecommendationTableLoadDelegate> m_loadDelegate;
    // Owns the running request's callbacks: deleting it drops them.
    QPointer<QObject> m_loading;
};
