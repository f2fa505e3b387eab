#pragma once

#include "account/onboarding/welcome/WelcomeActionView.h"
#include "shell/photowall/WelcomeFooterView.h"
#include "platform/framework/table/TableViewDelegate.h"

#include <QPointer>

// The wall's table delegate: rows of 105 points, the button block as the header of the
// second section, and endless scrolling: once the content is scrolled past half of its
// scrollable height, the next page is asked for (while none loads and the server has
// more) and the footer's indicator turns until the page has arrived or failed. Rows
// too few to fill the table leave nothing to scroll: the next page is read at once.
class WelocmeDelegate final : public TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 105;
    static constexpr qreal kLoadMoreRatio = 0.5;

    explicit WelocmeDelegate(TableScreen* controller);
    ~WelocmeDelegate() override;

    [[nodiscard]] WelcomeFooterView* footerView() const { return m_footer; }
    [[nodiscard]] WelcomeActionView* actionView() const { return m_actionView; }

    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
    qreal heightForHeaderInSection(TableView* tableView, int section) override;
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
    QPointer<WelcomeActionView> m_actionView;
};
