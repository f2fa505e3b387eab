#pragma once

#include "content/detail/MediaDetailContentImageItem.h"
#include "platform/framework/table/TableCell.h"
#include "shell/widgets/QXProgressImageView.h"
#include "shell/widgets/QXProgressImageViewDelegate.h"

#include <QPointer>

// The picture of a medium, 300 wide, at first 200 high with its loading bar. Once the
// image is in, the view takes the image's height at that width and the screen is told,
// so that the row grows to it; a picture that cannot be measured (no width, no height)
// keeps the first height, and a very tall one is cut to kMaxPhotoHeight.
class MediaDetailContentImageCell final : public TableCell, public QXProgressImageViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kPhotoLeft = 10;
    static constexpr int kPhotoWidth = 300;
    static constexpr int kDefaultPhotoHeight = 200;
    static constexpr int kMaxPhotoHeight = 1200;
    static constexpr int kBottomSpace = 10;
    static constexpr int kImageQuality = 6;

    explicit MediaDetailContentImageCell(
        CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~MediaDetailContentImageCell() override;

    /// The screen's image height + 10 once known, else 210; the base's for other items.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);
    /// The height at the row's width of an image of `size`: kDefaultPhotoHeight when it
    /// has no usable size, at most kMaxPhotoHeight.
    [[nodiscard]] static int photoHeightForImage(const QSize& size);

    /// Shows the picture of an image item; other items change nothing.
    void setObject(const TableItemPtr& object) override;

    [[nodiscard]] QXProgressImageView* photoView() const { return m_photoView; }
    void setPhotoView(QXProgressImageView* view);
    [[nodiscard]] MediaDetailContentImageItemPtr imageItem() const { return m_imageItem; }

    /// The image arrived: the view takes its height and the screen is told (once per
    /// change of height, so a redrawn row that gets its image again asks nothing).
    void progressImageView(QXProgressImageView* view, const QImage& image) override;

private:
    MediaDetailContentImageItemPtr m_imageItem;
    QPointer<QXProgressImageView> m_photoView;
};
