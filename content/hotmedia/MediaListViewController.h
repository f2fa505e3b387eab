#pragma once

#include "shell/base/QXTableViewController.h"

class MediaDataSource;

// The hot media of all members as a list ("qx://square/media/<type>"): 0 the feelings
// ("咕来说"), 1 the photos ("咕来看", with a button to the grid). The bar's left button
// goes back to the root of the stack, not to the screen before. A row opens its medium.
class MediaListViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    explicit MediaListViewController(int type, QWidget* parent = nullptr);
    ~MediaListViewController() override;

    /// The title of a list type; empty for others.
    [[nodiscard]] static QString titleForType(int type);
    /// The route of a medium of a list type.
    [[nodiscard]] static QString routeForMedium(int type, qint64 id);

    [[nodiscard]] int type() const { return m_type; }
    [[nodiscard]] MediaDataSource* mediaDataSource() const;

    /// Back to the root of the stack.
    void cancel();
    /// The grid of the hot photos.
    void toThumbs();

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewWillAppear(bool animated) override;

private:
    int m_type;
};
