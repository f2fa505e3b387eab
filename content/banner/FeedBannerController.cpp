/*
 * Connects one banner to one feed list. The controller is the banner's child and delegate, and the
 * list's bannerWillAppear starts each load. The delegate calls then set the list's header shown or
 * hidden.
 */
#include "content/banner/FeedBannerController.h"

#include "content/banner/AdView.h"
#include "content/feed/FeedListViewController.h"
#include "core/navigation/AppMap.h"

FeedBannerController::FeedBannerController(AdView* banner, FeedListViewController* list)
    : QObject(banner)
    , m_list(list)
{
    banner->setDelegate(this);
    connect(list, &FeedListViewController::bannerWillAppear, banner,
        &AdView::requestPromoterDataInBackground);
}

FeedBannerController::~FeedBannerController() = default;

AdView* FeedBannerController::bannerForList(FeedListViewController* list)
{
    auto* banner = new AdView();
    banner->resize(320, AdView::kHeight);
    // Not kept: the controller is parented to the banner and goes with it.
    new FeedBannerController(banner, list);
    return banner;
}

void FeedBannerController::setShown(bool shown)
{
    // The list may be gone by now; the QPointer then reads null.
    if (m_list)
        m_list->setBannerShown(shown);
}

void FeedBannerController::AdBannerViewDidLoadDataFinish(AdView* banner, int count)
{
    // A reply with entries still leaves the header hidden if some banner has closed it.
    setShown(count > 0 && banner->isEnabled());
}

void FeedBannerController::AdBannerViewDidLoadDataFailWithError(AdView*, const QXError&)
{
    setShown(false);
}

void FeedBannerController::AdBannerViewDidClickedPromoter(AdView*, const QString& url)
{
    AppMap::map()->openUrl(url);
}

void FeedBannerController::AdBannerViewDidDeletedPromoter(AdView*, const QString&)
{
    setShown(false);
}
