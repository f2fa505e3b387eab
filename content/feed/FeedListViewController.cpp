#include "content/feed/FeedListViewController.h"

#include "content/feed/FeedListDataSource.h"
#include "content/rows/QXCommentCountFollower.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"

#include <QResizeEvent>

namespace {

// The table's header while the banner shows: the banner's height, the table's width.
class BannerHolder final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->resize(width(), child->height());
    }
};

FeedListViewController::BannerMaker& bannerMaker()
{
    static FeedListViewController::BannerMaker maker;
    return maker;
}

} // namespace

FeedListViewController::FeedListViewController(QXFeedScope type, QWidget* parent)
    : QXTableViewController(parent)
    , m_type(type)
{
    setTitle(FeedListModel::titleForType(type));
    QXCommentCountFollower::follow(this);
}

// The banner is a child of the screen or of the table's header holder: it goes with us.
FeedListViewController::~FeedListViewController() = default;

void FeedListViewController::setBannerMaker(BannerMaker maker)
{
    bannerMaker() = std::move(maker);
}

void FeedListViewController::setBannerView(QWidget* banner)
{
    if (banner == m_bannerView)
        return;
    setBannerShown(false);
    delete m_bannerView.data();
    m_bannerView = banner;
    if (banner) {
        banner->setParent(this);
        banner->hide();
    }
}

bool FeedListViewController::isBannerShown() const
{
    return m_bannerView && m_bannerHolder && m_bannerView->parentWidget() == m_bannerHolder;
}

void FeedListViewController::setBannerShown(bool shown)
{
    if (!m_bannerView || shown == isBannerShown())
        return;
    if (shown) {
        // The table deletes a header it lets go of: the banner sits in a holder of its
        // own size, and only the holder is handed over.
        auto* holder = new BannerHolder;
        holder->resize(m_bannerView->size());
        m_bannerView->setParent(holder);
        m_bannerView->move(0, 0);
        m_bannerView->show();
        m_bannerHolder = holder;
        tableView()->setTableHeaderView(holder);
        return;
    }
    m_bannerView->hide();
    m_bannerView->setParent(this);
    if (tableView()->tableHeaderView() == m_bannerHolder)
        tableView()->setTableHeaderView(nullptr);
    m_bannerHolder = nullptr;
}

void FeedListViewController::createModel()
{
    setDataSource(new FeedListDataSource(m_type, this));
}

TableViewDelegate* FeedListViewController::createDelegate()
{
    return new QXBaseTableViewDragRefreshDelegate(this);
}

void FeedListViewController::viewDidLoad()
{
    QXTableViewController::viewDidLoad();
    if (bannerMaker() && !m_bannerView)
        setBannerView(bannerMaker()(this));
}

void FeedListViewController::viewWillAppear(bool animated)
{
    QXTableViewController::viewWillAppear(animated);
    if (!m_bannerView)
        return;
    // The banner comes back once it says what it has to show.
    setBannerShown(false);
    emit bannerWillAppear();
}
