#pragma once

#include "platform/kit/Screen.h"
#include "platform/services/FramePack.h"
#include "platform/services/PhotoEdit.h"
#include "platform/services/UploadImage.h"

#include <QImage>
#include <QList>
#include <functional>

class ModalTopBar;
class PhotoEditorCanvas;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The photo editor: turn the photo in quarter turns, crop it (whole, 1:1, 4:3,
// 3:4; drag the rectangle to move it) and lay a frame from the frame packs over
// it. "完成" hands the edited photo to the finished handler, "取消" calls the
// cancelled handler; both on the main thread, the finished one once the
// full-size photo is worked out off the main thread. Nothing is called after
// the screen is gone. The caller presents and dismisses the screen.
//
//   +----------------------------------+  top bar 44, grey (0.5) with white text
//   | 取消        编辑照片        完成 |
//   |            preview               |  canvas 44 .. 340
//   | [左转] [右转] [裁剪] [相框]       |  tools 340 .. 384
//   | [choices of the tool ...]        |  options 384 .. 460
//   +----------------------------------+
class PhotoEditor final : public Screen
{
    Q_OBJECT

public:
    enum class Tool { Crop, Frame };
    // Longest side of the photo the preview works on.
    static constexpr int kPreviewSide = 640;
    // The narrowest cut offered (3:4) keeps this much of a photo's shorter side across.
    static constexpr double kNarrowestCrop = 3.0 / 4;
    // The most pixels sourceSize() asks of a photo, for a panorama's long strip.
    static constexpr qint64 kMaxSourcePixels = UploadImage::kMaxReadPixels;

    explicit PhotoEditor(
        const QImage& image, const QList<FramePack>& packs = {}, QWidget* parent = nullptr);
    ~PhotoEditor() override;

    void setFinishedHandler(std::function<void(const QImage& image)> handler)
    {
        m_finished = std::move(handler);
    }
    void setCancelledHandler(std::function<void()> handler) { m_cancelled = std::move(handler); }

    [[nodiscard]] const PhotoEdit& edit() const { return m_edit; }
    [[nodiscard]] PhotoEditorCanvas* canvas() const { return m_canvas; }
    [[nodiscard]] bool isWorking() const { return m_working; }

    void rotateClockwise();
    void rotateCounterClockwise();
    /// 0 for the whole photo, else the width / height the crop keeps.
    void setCropAspect(double aspect);
    /// Frame `frame` of pack `pack`; -1 for none.
    void setFrame(int pack, int frame);
    void showTool(Tool tool);
    void done();
    void cancel();

    /// The size the editor needs of a photo of `full` (a Fit for reading it), so that
    /// whatever it is turned and cut to still has `outputWidth` pixels across where the
    /// whole photo had them: the shorter side held to outputWidth / kNarrowestCrop, and
    /// the whole to kMaxSourcePixels. Never larger than `full`.
    [[nodiscard]] static QSize sourceSize(const QSize& full, int outputWidth);

    /// The edit applied to `image` at full size (any thread).
    [[nodiscard]] static QImage render(
        const QImage& image, const PhotoEdit& edit, const FramePack::Frame* frame);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupTopBar();
    void setupTools();
    void refreshPreview();
    [[nodiscard]] const FramePack::Frame* chosenFrame() const;
    QPushButton* addOption(const QString& title, std::function<void()> action);

    QImage m_image;
    QImage m_preview;
    QList<FramePack> m_packs;
    PhotoEdit m_edit;
    double m_cropAspect = 0;
    int m_framePack = -1;
    int m_frameIndex = -1;
    bool m_working = false;
    std::function<void(const QImage&)> m_finished;
    std::function<void()> m_cancelled;

    ModalTopBar* m_topBar = nullptr;
    PhotoEditorCanvas* m_canvas = nullptr;
    QWidget* m_tools = nullptr;
    QWidget* m_options = nullptr;
    QHBoxLayout* m_optionsLayout = nullptr;
    QPushButton* m_doneButton = nullptr;
};
