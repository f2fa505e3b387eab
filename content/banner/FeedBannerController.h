#pragma once

#include "content/banner/AdBannerViewDelegate.h"

#include <QObject>
#include <QPointer>

class AdView;
class FeedListViewController;

// What a feed list does with its banner: the banner loads whenever the list is about to
// appear, and shows as the list's header once it has entries and is not closed; a
// failure or a closing takes it away; a tap on the picture opens where it leads. One
// per banner, living as long as it.
class FeedBannerController final : public QObject, public AdBannerViewDelegate
{
    Q_OBJECT

public:
    FeedBannerController(AdView* banner, FeedListViewController* list);
    ~FeedBannerController() override;

    /// A banner for `list`, wired to it.
    [[nodiscard]] static AdView* bannerForList(FeedListViewController* list);

    void AdBannerViewDidLoadDataFinish(AdView* banner, int count) override;
    void AdBannerViewDidLoadDataFailWithError(AdView* banner, const QXError& error) override;
    void AdBannerViewDidClickedPromoter(AdView* banner, const QString& url) override;
    void AdBannerViewDidDeletedPromoter(AdView* banner, const QString& url) override;

private:
    void setShown(bool shown);

    QPointer<FeedListViewController> m_list;
};
