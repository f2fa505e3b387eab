#pragma once

#include "shell/base/QXViewController.h"

class Button;
class QLabel;

// One page of the help tour: its picture ("bg_1001.jpg" for page 0 up to "bg_1007.jpg"
// for page 6) and, drawn above it, the picture of the tour's button: "跳过" at the top
// right of pages 0 to 5, "开始体验" at the bottom of the last page. The picture
// button does nothing; the tour's own buttons lie over it.
class QXHelpPhotoViewController final : public QXViewController
{
    Q_OBJECT

public:
    static constexpr int kLastPage = 6;

    explicit QXHelpPhotoViewController(int pageNumber, QWidget* parent = nullptr);
    ~QXHelpPhotoViewController() override;

    [[nodiscard]] int pageNumber() const { return m_pageNumber; }
    [[nodiscard]] QLabel* imageView() const { return m_imageView; }
    [[nodiscard]] Button* pictureButton() const { return m_pictureButton; }

    /// "bg_100<n+1>.jpg".
    [[nodiscard]] static QString imageName(int pageNumber);

private:
    int m_pageNumber;
    QLabel* m_imageView = nullptr;
    Button* m_pictureButton = nullptr;
};
