#pragma once

#include "content/feed/FeedListModel.h"
#include "shell/base/QXTableViewController.h"

#include <QPointer>
#include <functional>

// One tab of the feed: the notices of one scope (0 latest, 1 of interest, 2 friends'),
// 25 a page, with pull-to-refresh. A touch on a row opens the row's link (the table's
// delegate does that for every linked row); a touch on a link inside the row's text
// opens only that link (the text takes such a touch and the row is not selected).
//
// The promotion banner shows as the table's header. The banner code registers a maker
// (setBannerMaker) that each list screen calls once when its view loads; the banner
// then shows or hides itself with setBannerShown() and loads again whenever the list
// is about to appear (bannerWillAppear).
class FeedListViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    /// Makes the banner of `list`, or null for none. The screen owns what it returns.
    using BannerMaker = std::function<QWidget*(FeedListViewController* list)>;

    explicit FeedListViewController(QXFeedScope type, QWidget* parent = nullptr);
    ~FeedListViewController() override;

    /// The banner every feed list screen makes from now on (an empty maker: none).
    static void setBannerMaker(BannerMaker maker);

    [[nodiscard]] QXFeedScope type() const { return m_type; }

    /// The banner of this screen, shown or not; null without one.
    [[nodiscard]] QWidget* bannerView() const { return m_bannerView; }
    /// Takes `banner` as this screen's banner (owned; the previous one goes), not shown.
    void setBannerView(QWidget* banner);
    /// Puts the banner on top of the list as the table's header, or takes it away (the
    /// banner stays this screen's). The header is a holder of the banner's size with the
    /// banner inside.
    void setBannerShown(bool shown);
    [[nodiscard]] bool isBannerShown() const;

signals:
    /// The list is about to appear, its banner taken away: the banner may load again.
    void bannerWillAppear();

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QXFeedScope m_type;
    QPointer<QWidget> m_bannerView;
    QPointer<QWidget> m_bannerHolder;
};
