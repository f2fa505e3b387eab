#pragma once

#include "content/hotmedia/MediaGongGePhoto.h"
#include "shell/list/QXPagedPhotoModel.h"
#include "shell/photowall/WelcomePhotoSource.h"

// The hot photos as a grid, most popular first, 25 a page, paged as every photo grid is
// (QXPagedPhotoModel): the order of hot photos moves between pages, and a photo held
// already is not added again.
class MediaGongGeModel final : public QXPagedPhotoModel<MediaGongGePhoto>, public WelcomePhotoSource
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 25;

    explicit MediaGongGeModel(QObject* parent = nullptr);
    ~MediaGongGeModel() override;

    /// The held photo at `index`, else a new empty frame with that index.
    [[nodiscard]] WelcomePhotoPtr photoAtIndex(int index) override;

protected:
    [[nodiscard]] QXBaseRequestHandler::RequestSpec pageRequest(int pageNumber) const override;
    [[nodiscard]] MediaGongGePhotoPtr makePhoto(const QXMediaPtr& media) override;
    /// A medium without an id could not be opened: it is left out.
    [[nodiscard]] bool mayJoin(const QXMedia& media) const override { return media.id() > 0; }
};
