#pragma once

#include "core/server/QXError.h"

#include <QString>

class AdView;

// Listener of a promotion banner; every operation is optional.
class AdBannerViewDelegate
{
public:
    virtual ~AdBannerViewDelegate() = default;

    /// A reply with `count` (at least one) entries was read.
    virtual void AdBannerViewDidLoadDataFinish(AdView* banner, int count) { }
    /// The request failed; the banner is disabled.
    virtual void AdBannerViewDidLoadDataFailWithError(AdView* banner, const QXError& error) { }
    /// The picture was tapped; `url` is where it leads.
    virtual void AdBannerViewDidClickedPromoter(AdView* banner, const QString& url) { }
    /// The member closed the banner showing the entry that leads to `url`.
    virtual void AdBannerViewDidDeletedPromoter(AdView* banner, const QString& url) { }
};
