#pragma once

#include "content/banner/AdBannerViewDelegate.h"
#include "content/banner/AdInfo.h"
#include "platform/base/WeakDelegate.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

class AdBannerRequestHandler;
class Button;
class Control;
class Timer;
class UrlImageView;

// The promotion banner the feed's lists show as their table header: the pictures the
// server promotes, one after another with a fade, each for its own time; a tap on the
// picture reports where it leads, the small button on the right closes the banner.
//
// A closed banner stays away for the hours the server's reply gave ("reappear"; 24
// before any reply, none when a reply leaves it out: then it comes back at once). The
// closing is kept under "adbanner" (false) with the time it ends ("adbannerReappear"),
// so every banner of the app stays closed, also after a restart, until that time: then
// the banner that is up reloads without the reply cache, and one made later finds the
// time passed and comes back by itself.
//
// The reply is kept in the reply cache; every three hours the banner drops it and asks
// again. A failed request, an empty reply or one without entries disables the banner
// (the delegate hears only of a failure and of replies with entries).
class AdView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 50;
    static constexpr int kCloseSize = 20;
    static constexpr int kCloseArea = 30;
    static constexpr int kFadeMs = 2000;
    static constexpr int kDefaultIntervalHours = 24;
    static constexpr int kRefreshSeconds = 10800;
    static inline const QString kEnabledKey = QStringLiteral("adbanner");
    static inline const QString kReappearKey = QStringLiteral("adbannerReappear");
    static inline const QString kCloseImage = QStringLiteral("btn_guanggaotiao-.png");

    explicit AdView(QWidget* parent = nullptr);
    ~AdView() override;

    /// Not owned.
    void setDelegate(AdBannerViewDelegate* delegate) { m_delegate.reset(delegate); }
    [[nodiscard]] AdBannerViewDelegate* delegate() const { return m_delegate.get(); }
    [[nodiscard]] int promoterIndex() const { return m_promoterIndex; }
    [[nodiscard]] const QList<AdInfoPtr>& promoters() const { return m_promoters; }
    [[nodiscard]] int intervalDuration() const { return m_intervalDuration; }
    [[nodiscard]] bool needReload() const { return m_needReload; }

    /// The stored choice when there is one (a closing whose time has passed counts as
    /// none), else whether the last reply gave entries.
    [[nodiscard]] bool isEnabled() const;

    /// Asks the server for the entries (the cached reply may answer).
    void requestPromoterDataInBackground();
    /// Shows the next entry and plans the one after it.
    void updateAdBanner();
    /// The picture was tapped.
    void clickAdBanner();
    /// The close button: away for the reply's hours.
    void hideAdBanner();
    /// Back after the closing time.
    void showAdBanner();
    /// Drops the cached reply and asks again.
    void clearCache();

    /// The URL the picture leads to now.
    [[nodiscard]] const QString& linkUrl() const { return m_linkUrl; }
    [[nodiscard]] UrlImageView* bannerView() const { return m_bannerView; }
    [[nodiscard]] Control* bannerLink() const { return m_bannerLink; }
    [[nodiscard]] Button* removeButton() const { return m_removeButton; }

    void layoutSubviews();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestDidFinishLoad(const QJsonValue& reply);
    void requestDidFailLoadWithError(const QXError& error);
    /// The stored closing time, when the banner is closed now.
    [[nodiscard]] static QDateTime closedUntil();
    void storeEnabled(bool enabled, const QDateTime& until = {});
    void scheduleReappearance(qint64 ms);

    UrlImageView* m_bannerView = nullptr;
    Control* m_bannerLink = nullptr;
    Button* m_removeButton = nullptr;
    int m_intervalDuration = kDefaultIntervalHours;
    bool m_needReload = false;
    WeakDelegate<AdBannerViewDelegate> m_delegate;
    int m_promoterIndex = 0;
    QList<AdInfoPtr> m_promoters;
    bool m_enabled = true;
    QString m_linkUrl;
    AdBannerRequestHandler* m_request = nullptr;
    QPointer<Timer> m_rotation;
    QPointer<Timer> m_reappearance;
};
