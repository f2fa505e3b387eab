#pragma once

#include "shell/base/QXTableViewController.h"

// "活动站": the member's way into events. "发起活动" organises a new one; each summary
// row (own, friends', nearby) opens the whole list of its kind. Loads when first shown
// and on pull-to-refresh only.
class MainActivityViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("活动站");

    explicit MainActivityViewController(QWidget* parent = nullptr);
    ~MainActivityViewController() override;

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
};
