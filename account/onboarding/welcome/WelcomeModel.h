#pragma once

#include "shell/list/QXPagedPhotoModel.h"
#include "shell/photowall/WelcomePhoto.h"
#include "shell/photowall/WelcomePhotoSource.h"

// The wall's photos: the server's public home-page photos, newest first, 25 a page,
// paged as every photo grid is (QXPagedPhotoModel): a photo added on top between pages
// pushes the next page down, and the photo it repeats is not added again.
class WelcomeModel final : public QXPagedPhotoModel<WelcomePhoto>, public WelcomePhotoSource
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 25;

    explicit WelcomeModel(QObject* parent = nullptr);
    ~WelcomeModel() override;

    /// The photo held at `index`, else a new empty frame with that index.
    [[nodiscard]] WelcomePhotoPtr photoAtIndex(int index) override;

protected:
    [[nodiscard]] QXBaseRequestHandler::RequestSpec pageRequest(int pageNumber) const override;
    [[nodiscard]] WelcomePhotoPtr makePhoto(const QXMediaPtr& media) override;
};
