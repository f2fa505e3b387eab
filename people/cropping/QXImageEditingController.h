#pragma once

#include "people/cropping/QXImageEditingDelegate.h"
#include "people/cropping/QXImageEditingType.h"
#include "platform/kit/ImageOrientation.h"
#include "platform/kit/Screen.h"
#include "platform/base/WeakDelegate.h"

#include <QImage>
#include <QPointer>

class Label;
class Toolbar;
class ZoomScrollView;

// The move-and-scale cropper of the own avatar and profile background, presented
// modally over the profile. The member moves and zooms the picture under a mask whose
// window is the crop frame; "完成" turns what the frame shows into JPEG data of the
// type's size and hands it to the delegate, then shows the busy bar until the delegate
// closes the cropper (dismiss()) or gives the action bar back
// (showToolbarActionButton(true)). "取消" closes it.
//
//   +------------- 320 x 460 (below the status bar) -------------+
//   | mask            crop frame (window coordinates):           |
//   |   avatar      (0, 64, 320, 320)  -> 640 x 640              |
//   |   background  (0, 165, 320, 117) -> 960 x 351              |
//   | toolbar 53:  [取消]        移动和缩放         [完成]        |
//   |          or        正在处理，请稍等...                        |
//   +-------------------------------------------------------------+
//
// The zoom starts where the picture just covers the frame and goes to at least 2; the
// picture starts centred on the frame and can be moved until an edge meets the
// matching edge of the frame. The delegate is not owned (the profile that shows the
// cropper holds it). A type other than the two is refused: its bar has no "完成" and
// no data is ever made for it.
//
// The profile hands it scaledForCropping() of the picked picture, presents it with
// ModalPresenter::forWidget(profile)->present(cropper) (the modal then owns it) and
// keeps a QPointer to it for the upload's answer.
class QXImageEditingController final : public Screen
{
    Q_OBJECT

public:
    static constexpr int kToolbarHeight = 53;
    static constexpr qreal kMaximumZoom = 2;

    QXImageEditingController(
        const QImage& image, QXImageEditingDelegate* delegate, int type, QWidget* parent = nullptr);
    ~QXImageEditingController() override;

    [[nodiscard]] static bool isValidType(int type);
    /// The crop frame of `type` in the window (status bar included); empty for others.
    [[nodiscard]] static QRect cropFrameInWindow(int type);
    /// The pixel size of the data; empty for other types.
    [[nodiscard]] static QSize outputSize(int type);
    /// The mask's bundle image name; empty for other types.
    [[nodiscard]] static QString maskImageName(int type);

    [[nodiscard]] int editingType() const { return m_editingType; }
    /// The crop frame in this view's coordinates.
    [[nodiscard]] QRect cropRect() const;
    [[nodiscard]] const QImage& image() const { return m_image; }
    [[nodiscard]] QXImageEditingDelegate* delegate() const { return m_delegate.get(); }
    [[nodiscard]] ZoomScrollView* scrollView() const { return m_scrollView; }
    [[nodiscard]] Toolbar* toolbar() const { return m_toolbar; }
    /// Whether the action bar shows (else the busy bar, the picture frozen).
    [[nodiscard]] bool isShowingActionButtons() const { return m_showsActions; }

    /// True: the action bar, the picture movable. False: the busy bar, frozen.
    void showToolbarActionButton(bool show);
    /// "完成": tells the delegate the crop of what the frame shows now.
    void done();
    /// "取消": closes the cropper, sliding down.
    void dismiss();

    /// The crop frame in picture points at the present zoom and offset.
    [[nodiscard]] QRectF editingCropRect() const;
    /// The JPEG data of `rect` (points of the shown picture) at this type's output size;
    /// shows the busy bar. Empty, with the bar left as it is, without a picture or for a
    /// refused type.
    [[nodiscard]] QByteArray imageDataFromEditingImage(const QImage& image, qreal scale,
        const QRectF& rect, ImageOrientation orientation = ImageOrientation::Up);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupScrollView();
    void setupMask();
    void layoutViews();
    void applyInsets();
    void showActionBar();
    void showBusyBar();

    QImage m_image;
    WeakDelegate<QXImageEditingDelegate> m_delegate;
    int m_editingType = 0;
    bool m_showsActions = false;
    ZoomScrollView* m_scrollView = nullptr;
    QWidget* m_mask = nullptr;
    Toolbar* m_toolbar = nullptr;
};
