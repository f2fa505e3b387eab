/*
 * Runs the banner widget. The constructor wires the picture, tap area, close button, request
 * handler and three timers. requestDidFinishLoad fills m_promoters and calls updateAdBanner, which
 * shows one entry and arms m_rotation for the next. Closing and reopening go through user defaults
 * (storeEnabled, closedUntil), read back by isEnabled, so all banners and later runs share one
 * closed state. While isEnabled is false, layoutSubviews collapses every child to an empty
 * rectangle.
 */
#include "content/banner/AdView.h"

#include "content/banner/AdBannerRequestHandler.h"
#include "content/banner/AdLink.h"
#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"
#include "core/model/QXUtilities.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/Clock.h"
#include "platform/kit/Control.h"
#include "platform/kit/ScreenDriverSettle.h"
#include "platform/kit/Timer.h"
#include "platform/store/UserDefaults.h"

#include <QJsonObject>
#include <limits>

namespace {

// Timers take an int of milliseconds: longer waits are taken in steps.
int timerMs(qint64 ms)
{
    // Negative waits become 0, and anything past an int's range becomes its maximum, about 24.8
    // days; the reappearance callback then re-checks and waits again.
    return int(qBound(qint64(0), ms, qint64(std::numeric_limits<int>::max())));
}

// An entry's time on screen: its "retain" seconds after the fade in. Never shorter than
// the fade itself, so a zero or negative "retain" cannot turn the rotation into a spin.
int rotationMs(double retainSeconds, int fadeMs)
{
    const double ms = retainSeconds * 1000 + fadeMs;
    // Also catches NaN. Example: retain 5 gives 7000 ms, while retain 0 or -3 gives 2000.
    if (!(ms > fadeMs))
        return fadeMs;
    return timerMs(ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                 : qint64(ms));
}

} // namespace

AdView::AdView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_bannerView = new UrlImageView(this);
    m_bannerView->setContentMode(ContentMode::ScaleToFill);
    // Taps pass through the picture to m_bannerLink, which covers it except for the close area.
    m_bannerView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bannerLink = new Control(this);
    connect(m_bannerLink, &Control::touchUpInside, this, &AdView::clickAdBanner);
    m_removeButton = new Button(this);
    m_removeButton->setImage(ImageLoader::shared().pixmap(kCloseImage));
    m_removeButton->setAccessibleName(QStringLiteral("关闭"));
    connect(m_removeButton, &Control::touchUpInside, this, &AdView::hideAdBanner);

    // The callbacks capture this; the handler is a child, destroyed with the banner.
    m_request = new AdBannerRequestHandler(
        [this](const QJsonValue& reply) { requestDidFinishLoad(reply); },
        [this](const QXError& error) { requestDidFailLoadWithError(error); }, this);

    m_rotation = new Timer(this);
    // Single-shot: each updateAdBanner call rearms it with that entry's time, so when nothing
    // rearms it the rotation simply lapses.
    m_rotation->setSingleShot(true);
    m_rotation->setCallback([this] { updateAdBanner(); });
    // The rotation and its fade go on while the user reads: a script never waits them out.
    ScreenDriverSettle::setSelfPaced(m_rotation);
    ScreenDriverSettle::setSelfPaced(m_bannerView);
    m_reappearance = new Timer(this);
    m_reappearance->setSingleShot(true);
    m_reappearance->setCallback([this] {
        // A wait longer than a timer takes goes on in steps.
        const QDateTime until = closedUntil();
        if (until.isValid() && Clock::now() < until)
            scheduleReappearance(Clock::now().msecsTo(until));
        else
            showAdBanner();
    });
    // Every kRefreshSeconds (10,800,000 ms, within an int) the cached reply is dropped and asked
    // for again.
    Timer::repeating(kRefreshSeconds * 1000, this, [this] { clearCache(); });

    // Closed in an earlier run: back when that closing ends.
    const QDateTime until = closedUntil();
    if (until.isValid() && Clock::now() < until)
        scheduleReappearance(Clock::now().msecsTo(until));
    resize(parent ? parent->width() : 320, kHeight);
    layoutSubviews();
}

AdView::~AdView() = default;

QDateTime AdView::closedUntil()
{
    const UserDefaults& defaults = UserDefaults::standard();
    if (!defaults.contains(kEnabledKey) || defaults.boolValue(kEnabledKey))
        return {};
    return defaults.dateValue(kReappearKey);
}

bool AdView::isEnabled() const
{
    const UserDefaults& defaults = UserDefaults::standard();
    // With no stored choice, the state the last reply set applies.
    if (!defaults.contains(kEnabledKey))
        return m_enabled;
    if (defaults.boolValue(kEnabledKey))
        return true;
    // Closed: until the stored time (a closing without one never ends by itself).
    const QDateTime until = closedUntil();
    return until.isValid() && Clock::now() >= until;
}

void AdView::storeEnabled(bool enabled, const QDateTime& until)
{
    UserDefaults::standard().setValues({ { kEnabledKey, enabled },
        { kReappearKey, enabled || !until.isValid() ? QVariant() : QVariant(until) } });
}

void AdView::scheduleReappearance(qint64 ms)
{
    m_reappearance->start(timerMs(ms));
}

void AdView::requestPromoterDataInBackground()
{
    // A closing that ended while no banner was up to end it.
    const QDateTime until = closedUntil();
    // The closing time has passed: reopen here and bypass the cache so the entries are fresh.
    if (until.isValid() && Clock::now() >= until) {
        m_reappearance->stop();
        m_enabled = true;
        m_needReload = true;
        storeEnabled(true);
    }
    m_request->send(m_needReload);
}

void AdView::requestDidFinishLoad(const QJsonValue& reply)
{
    m_promoters.clear();
    const QJsonObject object = reply.toObject();
    const QList<QJsonObject> entries = QXJson::listItems(object, u"banner");
    // No entries, whatever the count says: nothing to show.
    if (QXJson::count(object) == 0 || entries.isEmpty()) {
        m_enabled = false;
        m_rotation->stop();
        layoutSubviews();
        return;
    }
    m_enabled = true;
    // Without "reappear" the server asks for no pause: a closed banner comes back at once.
    const qint64 hours = QXJson::integer(object, u"reappear", 0);
    // Capping at INT_MAX/3600 hours keeps hours * 3600 within an int; hideAdBanner takes the
    // millisecond product in 64 bits.
    m_intervalDuration
        = int(qBound(qint64(0), hours, qint64(std::numeric_limits<int>::max() / 3600)));
    for (const QJsonObject& entry : entries)
        m_promoters.append(AdInfo::parserAdInfoWithAdsDic(entry));
    // A new reply restarts at its first entry and cancels the pending rotation before showing it.
    m_promoterIndex = 0;
    m_rotation->stop();
    layoutSubviews();
    updateAdBanner();
    if (AdBannerViewDelegate* delegate = m_delegate.get())
        delegate->AdBannerViewDidLoadDataFinish(this, int(m_promoters.size()));
}

void AdView::requestDidFailLoadWithError(const QXError& error)
{
    m_enabled = false;
    layoutSubviews();
    if (AdBannerViewDelegate* delegate = m_delegate.get())
        delegate->AdBannerViewDidLoadDataFailWithError(this, error);
}

void AdView::updateAdBanner()
{
    if (m_promoterIndex >= m_promoters.size())
        return;
    const AdInfoPtr info = m_promoters.at(m_promoterIndex);
    // A closed banner shows nothing and does not rearm the rotation; the next reply restarts it.
    if (!isEnabled())
        return;
    // Each entry starts fully transparent and fades in linearly over kFadeMs.
    Animator::setOpacity(m_bannerView, 0);
    AnimationOptions fade = AnimationOptions::lasting(kFadeMs);
    fade.easing = QEasingCurve(QEasingCurve::Linear);
    Animator::fadeTo(m_bannerView, 1, fade);
    m_bannerView->setUrlPath(info->photoUrl().isEmpty()
            ? QString()
            : QXUtilities::imageFullPathWithoutTrafficControl(info->photoUrl()));
    // The link is rebuilt on each showing with the current token, so it follows a change of
    // account.
    m_linkUrl = AdLink::linkUrl(info->webUrl(), AppAccount::account().backendToken());
    // Advanced after showing, wrapping: with 3 entries, index 2 shows the third entry and sets 0.
    m_promoterIndex = int((m_promoterIndex + 1) % m_promoters.size());
    m_rotation->start(rotationMs(info->durationTime(), kFadeMs));
}

void AdView::clickAdBanner()
{
    // Empty when the entry's target had no host, so the tap is ignored.
    if (m_linkUrl.isEmpty())
        return;
    if (AdBannerViewDelegate* delegate = m_delegate.get())
        delegate->AdBannerViewDidClickedPromoter(this, m_linkUrl);
}

void AdView::hideAdBanner()
{
    m_enabled = false;
    m_needReload = false;
    // Example: 24 hours gives 86,400,000 ms.
    const qint64 ms = qint64(m_intervalDuration) * 3600 * 1000;
    storeEnabled(false, Clock::now().addMSecs(ms));
    // No banner's later cached request can be answered by this reply.
    AdBannerRequestHandler::removeCachedReply();
    m_rotation->stop();
    scheduleReappearance(ms);
    layoutSubviews();
    if (AdBannerViewDelegate* delegate = m_delegate.get())
        delegate->AdBannerViewDidDeletedPromoter(this, m_linkUrl);
}

void AdView::showAdBanner()
{
    m_reappearance->stop();
    m_enabled = true;
    // A reopened banner fetches over the network, not from the cache.
    m_needReload = true;
    storeEnabled(true);
    layoutSubviews();
    requestPromoterDataInBackground();
}

void AdView::clearCache()
{
    AdBannerRequestHandler::removeCachedReply();
    requestPromoterDataInBackground();
}

void AdView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void AdView::layoutSubviews()
{
    //  +--------------------------------------------+------+
    //  | picture (the link covers it)               |  x   |   50 high; the close
    //  +--------------------------------------------+------+   button 20 x 20 in the last 30
    if (!isEnabled()) {
        m_bannerView->setGeometry(QRect());
        m_bannerLink->setGeometry(QRect());
        m_removeButton->setGeometry(QRect());
        return;
    }
    const int w = width();
    const int h = kHeight;
    m_bannerView->setGeometry(0, 0, w, h);
    // Example: width 320 gives a 290-wide tap area and the button at (290, 15), 20 x 20.
    m_bannerLink->setGeometry(0, 0, qMax(0, w - kCloseArea), h);
    m_removeButton->setGeometry(w - kCloseArea, (h - kCloseSize) / 2, kCloseSize, kCloseSize);
    // Resizing back to kHeight raises a second resizeEvent, which finds the height right and
    // stops.
    if (height() != h)
        resize(w, h);
}
