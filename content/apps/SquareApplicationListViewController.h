#pragma once

#include "platform/framework/table/TableErrorView.h"
#include "platform/framework/table/TableLoadingView.h"
#include "platform/services/AppRecommendations/AppRecommendationTable.h"
#include "shell/base/QXViewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

// "应用推荐": the applications the recommendation service recommends, one row each
// (icon, name, promotion line); a chosen row goes back to the service. The records are
// asked for when the view loads and again from the error view's reload button.
//
// A load covers the screen with a loading label that fades out (1 s) once the records
// are in; a failure shows the error view instead, with nothing left underneath. A load
// that brings no record shows an empty list.
class SquareApplicationListViewController final : public QXViewController,
                                                  public AppRecommendationTableLoadDelegate
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("应用推荐");
    static constexpr int kFadeMs = 1000;

    explicit SquareApplicationListViewController(QWidget* parent = nullptr);
    ~SquareApplicationListViewController() override;

    [[nodiscard]] AppRecommendationTable* tableView() const { return m_tableView; }
    [[nodiscard]] const QList<QJsonObject>& items() const { return m_items; }
    void setItems(const QList<QJsonObject>& items);
    [[nodiscard]] TableLoadingView* loadingView() const { return m_loadingView; }
    [[nodiscard]] TableErrorView* errorView() const { return m_errorView; }

    void reload();
    /// Takes the loading label away at once.
    void removeMaskView();
    /// Fades the loading label out and takes it away when it has faded.
    void removeMaskViewWithAnimation();

    void recommendationTableDidFinishLoad(
        AppRecommendationTable* table, const QList<QJsonObject>& records) override;
    void recommendationTableDidFailLoad(
        AppRecommendationTable* table, const AppRecommendationService::Failure& failure) override;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadView();
    void removeErrorView();

    AppRecommendationTable* m_tableView = nullptr;
    QList<QJsonObject> m_items;
    QPointer<TableLoadingView> m_loadingView;
    QPointer<TableErrorView> m_errorView;
};
