/*
 * Builds the editor screen and keeps a PhotoEdit in step with the user's taps. Every change goes
 * through setCropAspect() or setFrame(), which end in refreshPreview(); that pushes the turned
 * preview, the crop and a frame rendered for the kept size to the canvas. The canvas reports drags
 * back through cropMoved. Work happens on a preview of at most kPreviewSide, while done() renders
 * the full photo on a worker thread with copies of the edit and the frame. Widgets exist only
 * after viewDidLoad(), so resizeEvent(), showTool() and refreshPreview() return early until then.
 */
#include "platform/services/PhotoEditor.h"

#include "platform/services/ModalTopBar.h"
#include "platform/services/PhotoEditorCanvas.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace {

struct CropChoice
{
    const char* title;
    double aspect; // width / height; 0 keeps the whole photo
};
// The titles are UTF-8 bytes, read with QString::fromUtf8 in showTool(); an aspect of 0 makes
// setCropAspect() drop the crop.
constexpr CropChoice kCropChoices[]
    = { { "原图", 0 }, { "1:1", 1.0 }, { "4:3", 4.0 / 3 }, { "3:4", 3.0 / 4 } };

// A cut of aspect a keeps min(a, 1) of the shorter side across, turned either way.
constexpr bool noCropNarrowerThanTheNarrowest()
{
    for (const CropChoice& choice : kCropChoices) {
        if (choice.aspect > 0 && choice.aspect < PhotoEditor::kNarrowestCrop)
            return false;
    }
    return true;
}
// Fails the build if a crop choice is narrower than kNarrowestCrop, the bound sourceSize() relies
// on for the pixels it keeps.
static_assert(noCropNarrowerThanTheNarrowest());

constexpr int kToolsHeight = 44;
constexpr int kOptionsHeight = 76;

const QString kToolStyle = QStringLiteral(
    "QPushButton { color: white; background: rgb(60,60,60); border: none; font-size: 15px; }"
    "QPushButton:pressed { background: rgb(90,90,90); }");
const QString kOptionStyle = QStringLiteral(
    "QPushButton { color: white; background: rgb(70,70,70); border: 1px solid rgb(110,110,110);"
    " border-radius: 4px; font-size: 13px; padding: 2px 6px; }"
    "QPushButton:checked { border: 2px solid rgb(120,200,110); }");

QPushButton* makeButton(const QString& title, const QString& style, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(style);
    return button;
}

} // namespace

PhotoEditor::PhotoEditor(const QImage& image, const QList<FramePack>& packs, QWidget* parent)
    : Screen(parent)
    , m_image(image)
    , m_packs(packs)
{
    setTitle(QStringLiteral("编辑照片"));
    setHidesNavigationBar(true);
    // Only photos larger than kPreviewSide on a side are scaled down, keeping the aspect ratio, so
    // fractions worked out on the preview also fit the full photo.
    m_preview = image.width() > kPreviewSide || image.height() > kPreviewSide
        ? image.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : image;
}

PhotoEditor::~PhotoEditor() = default;

void PhotoEditor::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(40, 40, 40));
    setPalette(p);
    setupTopBar();
    m_canvas = new PhotoEditorCanvas(this);
    // A drag only moves the rectangle, so storing it is enough; the preview is not rebuilt.
    connect(m_canvas, &PhotoEditorCanvas::cropMoved, this,
        [this](const QRectF& crop) { m_edit.crop = crop; });
    setupTools();
    refreshPreview();
    showTool(Tool::Crop);
}

void PhotoEditor::setupTopBar()
{
    m_topBar = new ModalTopBar(QStringLiteral("取消"), title(), QStringLiteral("完成"), this);
    m_doneButton = m_topBar->rightButton();
    connect(m_topBar, &ModalTopBar::leftTapped, this, &PhotoEditor::cancel);
    connect(m_topBar, &ModalTopBar::rightTapped, this, &PhotoEditor::done);
}

void PhotoEditor::setupTools()
{
    m_tools = new QWidget(this);
    auto* layout = new QHBoxLayout(m_tools);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    const auto add = [&](const QString& title, std::function<void()> action) {
        auto* button = makeButton(title, kToolStyle, m_tools);
        button->setMinimumHeight(kToolsHeight);
        connect(button, &QPushButton::clicked, this, std::move(action));
        layout->addWidget(button);
    };
    add(QStringLiteral("左转"), [this] { rotateCounterClockwise(); });
    add(QStringLiteral("右转"), [this] { rotateClockwise(); });
    add(QStringLiteral("裁剪"), [this] { showTool(Tool::Crop); });
    add(QStringLiteral("相框"), [this] { showTool(Tool::Frame); });

    m_options = new QWidget(this);
    m_optionsLayout = new QHBoxLayout(m_options);
    m_optionsLayout->setContentsMargins(8, 8, 8, 8);
    m_optionsLayout->setSpacing(6);
}

void PhotoEditor::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    // Resize events can arrive before viewDidLoad() has created the children.
    if (!m_canvas)
        return;
    const int w = width();
    const int h = height();
    m_topBar->setGeometry(0, 0, w, ModalTopBar::kHeight);
    m_options->setGeometry(0, h - kOptionsHeight, w, kOptionsHeight);
    m_tools->setGeometry(0, h - kOptionsHeight - kToolsHeight, w, kToolsHeight);
    m_canvas->setGeometry(
        0, ModalTopBar::kHeight, w, h - ModalTopBar::kHeight - kToolsHeight - kOptionsHeight);
}

QPushButton* PhotoEditor::addOption(const QString& title, std::function<void()> action)
{
    auto* button = makeButton(title, kOptionStyle, m_options);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setMinimumHeight(kOptionsHeight - 16);
    connect(button, &QPushButton::clicked, this, std::move(action));
    m_optionsLayout->addWidget(button);
    button->show(); // a layout would only show it on the next turn of the loop
    return button;
}

void PhotoEditor::showTool(Tool tool)
{
    if (!m_options)
        return;
    // Deletes the previous tool's buttons, together with their layout items, before adding the new
    // set.
    while (QLayoutItem* item = m_optionsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (tool == Tool::Crop) {
        for (const CropChoice& choice : kCropChoices) {
            const double aspect = choice.aspect;
            QPushButton* button = addOption(
                QString::fromUtf8(choice.title), [this, aspect] { setCropAspect(aspect); });
            // Adding 1 to both sides avoids qFuzzyCompare's failure at zero, so the whole-photo
            // choice (aspect 0) can be matched.
            button->setChecked(qFuzzyCompare(aspect + 1, m_cropAspect + 1));
        }
        return;
    }
    // -1 fails the range check in setFrame(), which clears the choice.
    QPushButton* none = addOption(QStringLiteral("无相框"), [this] { setFrame(-1, -1); });
    none->setChecked(m_frameIndex < 0);
    const QSize thumb(44, 44);
    for (int p = 0; p < m_packs.size(); ++p) {
        for (int f = 0; f < m_packs.at(p).frames().size(); ++f) {
            QPushButton* button
                = addOption(m_packs.at(p).frames().at(f).title, [this, p, f] { setFrame(p, f); });
            // Each option shows its frame rendered at 44×44, drawn as a 28×28 icon.
            button->setIcon(QIcon(QPixmap::fromImage(m_packs.at(p).render(f, thumb))));
            button->setIconSize(QSize(28, 28));
            button->setChecked(p == m_framePack && f == m_frameIndex);
        }
    }
}

void PhotoEditor::rotateClockwise()
{
    m_edit.rotateClockwise();
    // Re-derives the crop for the new orientation, so a moved rectangle goes back to the centre
    // after each turn.
    setCropAspect(m_cropAspect);
}

void PhotoEditor::rotateCounterClockwise()
{
    m_edit.rotateCounterClockwise();
    setCropAspect(m_cropAspect);
}

void PhotoEditor::setCropAspect(double aspect)
{
    m_cropAspect = aspect;
    // An odd number of turns swaps width and height; a 640×480 preview cut to 1:1 after one turn
    // keeps (0, 0.125, 1, 0.75).
    const QSize turned = m_edit.quarterTurns % 2 ? m_preview.size().transposed() : m_preview.size();
    if (aspect > 0)
        m_edit.crop = PhotoEdit::centredCrop(turned, aspect);
    else
        m_edit.crop.reset();
    refreshPreview();
}

void PhotoEditor::setFrame(int pack, int frame)
{
    const bool valid = pack >= 0 && pack < m_packs.size() && frame >= 0
        && frame < m_packs.at(pack).frames().size();
    m_framePack = valid ? pack : -1;
    m_frameIndex = valid ? frame : -1;
    refreshPreview();
}

const FramePack::Frame* PhotoEditor::chosenFrame() const
{
    if (m_framePack < 0)
        return nullptr;
    return &m_packs.at(m_framePack).frames().at(m_frameIndex);
}

void PhotoEditor::refreshPreview()
{
    if (!m_canvas)
        return;
    const QImage turned = PhotoEdit::rotated(m_preview, m_edit.quarterTurns);
    m_canvas->setImage(turned);
    m_canvas->setCrop(m_edit.crop);
    const FramePack::Frame* frame = chosenFrame();
    const QSize kept
        = m_edit.crop ? PhotoEdit::pixelRect(turned.size(), *m_edit.crop).size() : turned.size();
    m_canvas->setFrame(frame ? FramePack::render(*frame, kept) : QImage());
}

QSize PhotoEditor::sourceSize(const QSize& full, int outputWidth)
{
    if (full.isEmpty() || outputWidth <= 0)
        return full;
    const double shorter = std::min(full.width(), full.height());
    // The shorter side only needs outputWidth / kNarrowestCrop pixels: 4000×3000 for 1080 gives
    // ceil(1440) / 3000 = 0.48, i.e. 1920×1440, unless the pixel cap lowers it further.
    double factor = std::min(1.0, std::ceil(outputWidth / kNarrowestCrop) / shorter);
    const double pixels = double(full.width()) * full.height() * factor * factor;
    if (pixels > double(kMaxSourcePixels))
        factor *= std::sqrt(double(kMaxSourcePixels) / pixels);
    // A factor of 1 or more would enlarge the photo, so the full size is returned instead.
    if (factor >= 1.0)
        return full;
    return QSize(std::max(1, int(std::lround(full.width() * factor))),
        std::max(1, int(std::lround(full.height() * factor))));
}

QImage PhotoEditor::render(
    const QImage& image, const PhotoEdit& edit, const FramePack::Frame* frame)
{
    PhotoEdit full = edit;
    // The edit's own frame is cleared so apply() draws nothing; the chosen frame is rendered at
    // the final output size instead.
    full.frame = QImage();
    QImage out = full.apply(image);
    if (frame)
        out = PhotoEdit::framed(out, FramePack::render(*frame, out.size()));
    return out;
}

void PhotoEditor::done()
{
    // Ignores taps while a render runs; the done button is also disabled until it finishes.
    if (m_working)
        return;
    m_working = true;
    m_doneButton->setEnabled(false);
    // The frame is copied so the worker does not point into m_packs while the screen keeps
    // running.
    std::optional<FramePack::Frame> frame;
    if (const FramePack::Frame* chosen = chosenFrame())
        frame = *chosen;
    // The watcher is the screen's child: once the screen is gone nobody hears back.
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const QImage result = watcher->result();
        watcher->deleteLater();
        m_working = false;
        m_doneButton->setEnabled(true);
        if (m_finished)
            m_finished(result);
    });
    // The photo, edit and frame are captured by value, so later taps on the screen do not change
    // the render in flight.
    watcher->setFuture(QtConcurrent::run([image = m_image, edit = m_edit, frame] {
        return render(image, edit, frame ? &*frame : nullptr);
    }));
}

void PhotoEditor::cancel()
{
    if (m_cancelled)
        m_cancelled();
}
