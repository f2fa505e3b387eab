#pragma once

#include "platform/framework/table/TableCell.h"
#include "shell/photowall/WelcomePhoto.h"

#include <QList>
#include <functional>

class WelcomePhotoView;

// A row of the wall: one thumbnail per column, showing the row's photo and the ones
// after it from the same source. A tap on a thumbnail reaches the tap handler with
// that thumbnail's photo (an empty frame's photo has no medium).
class WelcomePhotosCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr int kThumbSize = 100;
    static constexpr int kOrigin = 5;
    static constexpr int kRowHeight = 105;

    using PhotoTapped = std::function<void(const WelcomePhotoPtr& photo)>;

    WelcomePhotosCell();
    ~WelcomePhotosCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    [[nodiscard]] int columnCount() const { return int(m_views.size()); }
    /// Makes one thumbnail per column (only when the count changes).
    void setColumnCount(int count);
    void setPhotoTapHandler(PhotoTapped tapped) { m_tapped = std::move(tapped); }

    [[nodiscard]] const QList<WelcomePhotoView*>& photoViews() const { return m_views; }
    /// The photo column `column` shows, or null.
    [[nodiscard]] WelcomePhotoPtr photoAt(int column) const;

    void layoutSubviews() override;

private:
    void assignPhotos();
    void assign(WelcomePhotoView* view, const WelcomePhotoPtr& photo);

    QList<WelcomePhotoView*> m_views;
    QList<WelcomePhotoPtr> m_photos; // per column
    PhotoTapped m_tapped;
};
