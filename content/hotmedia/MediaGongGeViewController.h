#pragma once

#include "shell/photowall/WelcomePhoto.h"
#include "platform/framework/table/TableScreen.h"

class MediaGongGeDataSource;
class MediaGongGeModel;

// The hot photos as a grid of thumbnails, three a row ("qx://square/mediathumbs",
// "咕来看"), scrolling on endlessly. The bar's left button goes back to the root of the
// stack, the right one to the hot photos list; a thumbnail opens its medium (an empty
// frame opens nothing). A failed page leaves the grid as it was.
class MediaGongGeViewController final : public TableScreen
{
    Q_OBJECT

public:
    explicit MediaGongGeViewController(QWidget* parent = nullptr);
    ~MediaGongGeViewController() override;

    [[nodiscard]] MediaGongGeModel* photoSource();
    [[nodiscard]] MediaGongGeDataSource* gridDataSource();

    /// Back to the root of the stack.
    void cancel();
    /// The hot photos as a list.
    void toList();
    /// A thumbnail was tapped.
    void thumbsTableViewCellDidSelectPhoto(const WelcomePhotoPtr& photo);

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewDidLoad() override;
    void didShowModel(bool firstTime) override;
    void viewWillAppear(bool animated) override;
};
