#pragma once

#include "shell/photowall/WelcomePhoto.h"
#include "platform/framework/table/TableScreen.h"

class WelcomeDataSource;
class WelcomeModel;

// A guest's first screen ("qx://welcome"): the server's public photos as an endless
// wall of thumbnails, three a row, with the sign-in and sign-up buttons after the
// third row. The navigation bar stays hidden while the wall shows.
//
// While the wall lives, "qx://welcome/<medium id>" opens the guest's photo detail;
// the route goes with the wall. A tapped photo opens it; an empty frame opens nothing.
// A failed load keeps what the wall shows (the footer stops turning) and offers a
// retry in a strip at the top.
class QXWelcomeViewController final : public TableScreen
{
    Q_OBJECT

public:
    explicit QXWelcomeViewController(QWidget* parent = nullptr);
    ~QXWelcomeViewController() override;

    [[nodiscard]] WelcomeModel* welcomeModel();
    [[nodiscard]] WelcomeDataSource* welcomeDataSource();

    /// A thumbnail was tapped.
    void thumbnailSelected(const WelcomePhotoPtr& photo);

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewDidLoad() override;
    void didShowModel(bool firstTime) override;
};
