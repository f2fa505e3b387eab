#pragma once

#include "messaging/notify/QXPageControlView.h"
#include "messaging/notify/QXPageControlViewDelegate.h"
#include "platform/framework/table/TableScreen.h"

#include <QPointer>

class ChattingHistoryDataSource;
class ChattingHistroyModel;

// "聊天记录": the conversation with one peer, 25 messages a page, the newest page
// first, with the page control under the list. A page that cannot be read leaves the
// page on show (and the control's numbers) as they were.
class ChattingHistoryViewController final : public TableScreen, public QXPageControlViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kPageControlHeight = 44;

    explicit ChattingHistoryViewController(qint64 userId, QWidget* parent = nullptr);
    ~ChattingHistoryViewController() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] QXPageControlView* pageControlView() const { return m_pageControlView; }
    [[nodiscard]] ChattingHistroyModel* historyModel();

    // The page on show reached the list: the control shows its number, the list its top.
    void finishLoadPageData();

    /// A message cut short in its row opens its whole text.
    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

    void firstPageControl() override;
    void lastPageControl() override;
    void forwardPageControl() override;
    void backwardsPageControl() override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void didShowModel(bool firstTime) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPage(unsigned pageIndex);

    qint64 m_userId = 0;
    QPointer<QXPageControlView> m_pageControlView;
};
