#pragma once

#include "shell/photowall/WelcomeFooterView.h"
#include "platform/framework/table/TableViewDelegate.h"

#include <QPointer>

// The hot photo grid's table delegate: rows of 105 points, no pull-to-refresh, and
// endless scrolling: once the grid is scrolled to its end the next page is asked for
// (while none loads and the server has more), and the footer's indicator turns until
// the page has arrived or failed. Rows too few to fill the table leave nothing to
// scroll: the next page is read at once.
class MediaGongDelegate final : public TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 105;

    explicit MediaGongDelegate(TableScreen* controller);
    ~MediaGongDelegate() override;

    [[nodiscard]] WelcomeFooterView* footerView() const { return m_footer; }

    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(TableView* tableView) override;
    void attachToTableView(TableView* tableView) override;
    /// The rows were rebuilt: while they do not fill the table there is nothing to scroll,
    /// so the next page is read at once (while none loads and the server has more).
    void readOnWhileShort(TableView* tableView);

protected:
    void modelDidFinishLoad(RequestModel* model) override;
    void modelDidFailLoadWithError(RequestModel* model, const ModelError& error) override;
    void modelDidCancelLoad(RequestModel* model) override;

private:
    void stopIndicator();

    QPointer<WelcomeFooterView> m_footer;
};
