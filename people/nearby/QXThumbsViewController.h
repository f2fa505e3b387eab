#pragma once

#include "people/nearby/QXThumbsTableViewCell.h"
#include "shell/base/QXTableViewController.h"

#include <QPointer>

class NearByUserSource;

// The nearby grid: the users around as square avatars, nearest first, four a row, for
// one nearby type (0 women, 1 men, any other value everyone). A touched tile opens the
// user's profile; pulling down reloads from the first page and the last row loads the
// next one. The title is the type's tab label ("女", "男", "全部") and stays so.
class QXThumbsViewController final : public QXTableViewController,
                                     public QXThumbsTableViewCellDelegate
{
    Q_OBJECT

public:
    explicit QXThumbsViewController(int type, QWidget* parent = nullptr);
    ~QXThumbsViewController() override;

    [[nodiscard]] int type() const { return m_type; }
    /// The users shown; made when the view loads.
    [[nodiscard]] NearByUserSource* photoSource() const;

    void thumbsTableViewCellDidSelectPhoto(
        QXThumbsTableViewCell* cell, const NearByUserPtr& photo) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didShowModel(bool firstTime) override;

private:
    void suspendThumbs(bool suspended);

    int m_type;
    QPointer<NearByUserSource> m_photoSource;
};
