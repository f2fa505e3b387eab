/*
 * Photo pane. The library button opens an image picker, and a chosen image opens a photo editor,
 * presented modally. The edited image is scaled, cut for the preview and encoded on a worker
 * thread; when that ends, the result becomes the pane's item and preview, the clear button shows
 * and the photo tab is marked. A generation counter ties each result to the latest edit or clear,
 * so a late result is dropped. Clearing drops the item at once and fades the preview, going back
 * to the button only if no new photo came during the fade.
 */
#include "publishing/compose/QXPhotoPaneController.h"

#include "platform/framework/ImageLoader.h"
#include "platform/framework/StyledButton.h"
#include "platform/kit/Animator.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/services/FramePack.h"
#include "platform/services/ImagePicker.h"
#include "platform/services/PhotoEditor.h"
#include "publishing/compose/QXPostController.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QtConcurrent>
#include <cmath>

namespace {

constexpr int kButtonX = 9;
constexpr int kButtonWidth = 302;
constexpr int kButtonHeight = 45;
// The preview and the clear button on its corner fit the keyboard's 216 points, with
// room under the preview as above it.
constexpr int kPreviewTop = 15;
constexpr int kPreviewBottom = 12;
constexpr int kClearSide = 30;
// Length of the preview's fade after the clear button is tapped.
constexpr int kFallOutMs = 300;

// What the worker thread hands back: the preview cut and the upload encoding, both made from the
// same scaled image.
struct PreparedPhoto
{
    QImage preview;
    UploadImage::Body body;
};

// Camera and library buttons share one style selector; only the title differs.
StyledButton* photoButton(const QString& title, QWidget* parent)
{
    auto* button = new StyledButton(parent);
    button->setStylesWithSelector(QStringLiteral("postPhotoButton:"));
    button->setTitle(title);
    return button;
}

} // namespace

QXPhotoPaneController::QXPhotoPaneController(QXPostController* controller, QWidget* parent)
    : QXViewController(parent)
{
    setTitle(QXPostTypes::tabStyle(QXPostPanePhoto));
    setPostController(controller);
}

QXPhotoPaneController::~QXPhotoPaneController() = default;

void QXPhotoPaneController::viewDidLoad()
{
    // No camera can be driven on this platform (ImagePicker::isCameraAvailable()), so
    // the library button stands alone at the top; m_cameraButton stays null.
    m_pickerButton = photoButton(kLibraryTitle, this);
    connect(m_pickerButton, &Control::touchUpInside, this,
        &QXPhotoPaneController::onPickerButtonTapped);

    m_photoView = new QLabel(this);
    m_photoView->setObjectName(QStringLiteral("photoPreview"));
    m_photoView->setScaledContents(true);
    m_photoView->hide();
    // The mask is a child of the preview, so it moves, scales and hides with it; touches pass
    // through it to the preview.
    m_overlayView = new QLabel(m_photoView);
    m_overlayView->setScaledContents(true);
    m_overlayView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlayView->setPixmap(ImageLoader::shared().pixmap(kMaskImage, QSizeF(kPreviewSize)));

    m_clearButton = new StyledButton(this);
    m_clearButton->setStylesWithSelector(QStringLiteral("postClearButton:"));
    m_clearButton->hide();
    connect(
        m_clearButton, &Control::touchUpInside, this, &QXPhotoPaneController::onClearButtonTapped);

    layoutViews();
    QXViewController::viewDidLoad();
}

void QXPhotoPaneController::resizeEvent(QResizeEvent* event)
{
    QXViewController::resizeEvent(event);
    // Before viewDidLoad none of the views exist; the picker button is checked as the sign that
    // they all do.
    if (m_pickerButton)
        layoutViews();
}

void QXPhotoPaneController::layoutViews()
{
    if (m_cameraButton) {
        m_cameraButton->setGeometry(kButtonX, 20, kButtonWidth, kButtonHeight);
        m_pickerButton->setGeometry(kButtonX, 75, kButtonWidth, kButtonHeight);
    } else {
        m_pickerButton->setGeometry(kButtonX, 20, kButtonWidth, kButtonHeight);
    }
    const QRect preview = previewFrame(size());
    m_photoView->setGeometry(preview);
    m_overlayView->setGeometry(m_photoView->rect());
    // The clear button's centre sits on the preview's top-right corner: right() + 1 is the right
    // edge, and half the side is taken off each way.
    m_clearButton->setGeometry(preview.right() + 1 - kClearSide / 2, preview.top() - kClearSide / 2,
        kClearSide, kClearSide);
}

QRect QXPhotoPaneController::previewFrame(const QSize& pane)
{
    // In a pane too short for the whole preview, a smaller one of the same proportions.
    QSize size = kPreviewSize;
    const int room = pane.height() - kPreviewTop - kPreviewBottom;
    // Example: a pane 320 x 200 leaves room 200 - 15 - 12 = 173 < 199, so the size is lround(173 *
    // 264 / 199) = 230 by 173, at x = (320 - 230) / 2 = 45. With room of 0 or less, the full 264 x
    // 199 is kept.
    if (room > 0 && room < size.height())
        size = QSize(
            int(std::lround(double(room) * kPreviewSize.width() / kPreviewSize.height())), room);
    return QRect(QPoint((pane.width() - size.width()) / 2, kPreviewTop), size);
}

void QXPhotoPaneController::switchView()
{
    // The clear button's visibility is the pane's state: shown means a photo is in place.
    const bool hasPhoto = !m_clearButton->isHidden();
    if (m_cameraButton)
        m_cameraButton->setHidden(hasPhoto);
    m_pickerButton->setHidden(hasPhoto);
    m_photoView->setHidden(!hasPhoto);
}

// --- choosing ---------------------------------------------------------------------

void QXPhotoPaneController::onPickerButtonTapped()
{
    // Only one picker or editor at a time. Both are QPointers, so they read null once closed and
    // deleted.
    if (m_picker || m_editor)
        return;
    // The editor gets what its cuts need for a 640-wide upload, not the camera's pixels.
    m_picker = ImagePicker::presentFrom(
        this,
        [](const QSize& full) { return PhotoEditor::sourceSize(full, UploadImage::kMaxWidth); },
        [this](const QImage& image) { pickerDidChoose(image); });
}

void QXPhotoPaneController::pickerDidChoose(const QImage& image)
{
    ModalPresenter* presenter = ModalPresenter::forWidget(this);
    // Without a modal presenter for this widget, or with a null image, no editor opens and the
    // choice is dropped.
    if (!presenter || image.isNull())
        return;
    auto owned
        = std::make_unique<PhotoEditor>(image, FramePack::loadAll(FramePack::bundledDirectory()));
    PhotoEditor* editor = owned.get();
    m_editor = editor;
    // The handler can outlive the pane: the editor is dismissed either way, and the QPointer
    // decides whether the pane still hears of the result.
    QPointer<QXPhotoPaneController> self(this);
    editor->setFinishedHandler([self, editor](const QImage& edited) {
        ModalPresenter::dismissModal(editor, true);
        if (self)
            self->editorDidFinish(edited);
    });
    editor->setCancelledHandler([editor] { ModalPresenter::dismissModal(editor, true); });
    // The presenter takes ownership of the editor; m_editor only watches it.
    presenter->present(std::move(owned), { false, {} });
}

QImage QXPhotoPaneController::previewPart(const QImage& scaled)
{
    const int w = scaled.width();
    const int h = scaled.height();
    const QSize box = kPreviewSize;
    // A photo at least as tall as 4:3 shows its top in the preview's proportions (the
    // preview, 264 x 199, is 4:3 give or take its last point, so a 4:3 photo fills it). A
    // wider one shows its left part at its whole height: the part the preview stretches
    // keeps the preview's shape, so nothing in the photo changes its own.
    if (qint64(h) * 4 >= qint64(w) * 3) {
        const int top = int(std::lround(double(w) * box.height() / box.width()));
        return scaled.copy(0, 0, w, std::min(h, top));
    }
    const int left = int(std::lround(double(h) * box.width() / box.height()));
    // max(1, ...) keeps at least one column when the height rounds the width to zero.
    return scaled.copy(0, 0, std::max(1, left), h);
}

void QXPhotoPaneController::editorDidFinish(const QImage& image)
{
    if (image.isNull())
        return;
    // Each edit takes a new generation; the lambda compares its own against the member when the
    // result lands.
    const quint64 generation = ++m_generation;
    auto* watcher = new QFutureWatcher<PreparedPhoto>(this);
    // The watcher is a child of this pane, so the connection goes with the pane. The work on the
    // worker thread is not cancelled by that.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        const PreparedPhoto prepared = watcher->result();
        watcher->deleteLater();
        // A result from an older edit or from before a clear changes nothing, and neither does an
        // empty encoding.
        if (generation != m_generation || prepared.body.isEmpty())
            return;
        m_item = QXPhotoItem::itemWithBody(prepared.body);
        m_preview = prepared.preview;
        m_photoView->setPixmap(QPixmap::fromImage(m_preview));
        // Opacity goes back to 1 because a clear fades the view to 0.
        Animator::setOpacity(m_photoView, 1);
        m_clearButton->show();
        // Raised so the clear button lies over the preview at its corner.
        m_clearButton->raise();
        switchView();
        if (QXPostController* controller = postController())
            controller->setStatus(QXPostTabMark, QXPostPanePhoto);
    });
    // The image is captured by value, and scaling, cutting and encoding use nothing of the pane,
    // so they can run off the main thread.
    watcher->setFuture(QtConcurrent::run([image] {
        const QImage scaled = UploadImage::scaled(image);
        return PreparedPhoto { previewPart(scaled), UploadImage::encode(scaled) };
    }));
}

void QXPhotoPaneController::onClearButtonTapped()
{
    // Bumping the generation discards any result still being prepared.
    ++m_generation;
    m_item.reset();
    m_clearButton->hide();
    if (QXPostController* controller = postController())
        controller->setStatus(QXPostTabUnmark, QXPostPanePhoto);
    QPointer<QXPhotoPaneController> self(this);
    // The item and the tab change at once; only the view waits for the fade.
    Animator::fadeTo(m_photoView, 0, AnimationOptions::lasting(kFallOutMs, [self] {
        // A photo that arrived during the fade has shown the clear button again, so its preview
        // and state are left alone.
        if (self && self->m_clearButton->isHidden()) {
            self->m_preview = QImage();
            self->switchView();
        }
    }));
}
