#pragma once

#include "platform/services/ImagePicker.h"
#include "platform/services/PhotoEditor.h"
#include "publishing/compose/QXPhotoItem.h"
#include "publishing/compose/QXPostControllerDelegate.h"
#include "shell/base/QXViewController.h"

#include <QImage>
#include <QPointer>

class QLabel;
class StyledButton;

// The photo pane: choose a photo from the library, edit it (turn, crop, frame), and see
// a preview; its value is the photo in upload form. Two states: no photo (the library
// button) and photo (the preview with a clear button at its corner). There is no
// camera on this platform, so the pane offers no camera button.
//
// The chosen photo is read at the size the editor needs for the upload, not the
// camera's; it is at most 640 pixels wide for upload (and held to a sane height); the
// preview shows its top part in the proportions 264:199 (the left part of a photo wider
// than 4:3). The upload form is worked out off the main thread; the photo tab is marked
// once it is ready.
class QXPhotoPaneController final : public QXViewController, public QXPostControllerDelegate
{
    Q_OBJECT

public:
    static inline const QString kCameraTitle = QStringLiteral("摄像头拍摄");
    static inline const QString kLibraryTitle = QStringLiteral("从照片库选取");
    static inline const QString kMaskImage = QStringLiteral("common-mask-264X199.png");
    static constexpr QSize kPreviewSize { 264, 199 };

    explicit QXPhotoPaneController(QXPostController* controller, QWidget* parent = nullptr);
    ~QXPhotoPaneController() override;

    [[nodiscard]] QXPostItemPtr getSelectedValue() const override { return m_item; }
    [[nodiscard]] QXPhotoItemPtr item() const { return m_item; }

    [[nodiscard]] StyledButton* cameraButton() const { return m_cameraButton; }
    [[nodiscard]] StyledButton* pickerButton() const { return m_pickerButton; }
    [[nodiscard]] StyledButton* clearButton() const { return m_clearButton; }
    [[nodiscard]] QLabel* photoView() const { return m_photoView; }
    /// The picture the preview shows.
    [[nodiscard]] QImage previewImage() const { return m_preview; }
    /// The editor open over the compose screen, or null.
    [[nodiscard]] PhotoEditor* editor() const { return m_editor; }
    [[nodiscard]] ImagePicker* picker() const { return m_picker; }

    void onPickerButtonTapped();
    void onClearButtonTapped();
    /// The edited photo: sized for upload, previewed, encoded.
    void editorDidFinish(const QImage& image);

    /// Where the preview sits in a pane of `pane`'s size: 15 from the top, centred,
    /// shrunk in proportion when the pane has less than its height to spare.
    [[nodiscard]] static QRect previewFrame(const QSize& pane);

    /// The upload-sized photo's part in the preview's proportions: its top, or for a
    /// photo wider than 4:3 its left part at its whole height.
    [[nodiscard]] static QImage previewPart(const QImage& scaled);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void switchView();
    void layoutViews();
    void pickerDidChoose(const QImage& image);

    QXPhotoItemPtr m_item;
    QImage m_preview;
    quint64 m_generation = 0;
    StyledButton* m_cameraButton = nullptr;
    StyledButton* m_pickerButton = nullptr;
    StyledButton* m_clearButton = nullptr;
    QLabel* m_photoView = nullptr;
    QLabel* m_overlayView = nullptr;
    QPointer<ImagePicker> m_picker;
    QPointer<PhotoEditor> m_editor;
};
