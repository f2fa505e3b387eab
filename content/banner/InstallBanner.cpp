/*
 * Registers a maker with the feed lists that builds each list's banner together with the
 * controller wiring them.
 */
#include "content/banner/InstallBanner.h"

#include "content/banner/AdView.h"
#include "content/banner/FeedBannerController.h"
#include "content/feed/FeedListViewController.h"

void installBanner()
{
    FeedListViewController::setBannerMaker([](FeedListViewController* list) -> QWidget* {
        return FeedBannerController::bannerForList(list);
    });
}
