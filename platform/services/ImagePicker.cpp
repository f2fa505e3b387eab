/*
 * Shows the image files of one folder as a grid of square buttons and turns a tap into a decoded
 * photo for the caller. viewDidLoad() builds the top bar, then the grid from a single listing of
 * the folder, then starts one pooled task that decodes every thumbnail in list order and sets all
 * the icons together on the main thread. choose() reads the tapped file on another pooled task at
 * the set fit, and m_loading lets only one such read run at a time. presentFrom() wires both
 * handlers so that they dismiss the screen through the owner's modal presenter.
 */
#include "platform/services/ImagePicker.h"

#include "platform/kit/AlertView.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/services/ModalTopBar.h"
#include "platform/services/UploadImage.h"
#include "platform/store/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

namespace {

// What a thumbnail's reader may hold when the format cannot cut before it decodes.
constexpr qint64 kMaxThumbnailReadPixels = 4 * 1024 * 1024;

// The centred square of a photo, the part a square thumbnail shows, is cut first and then
// scaled: scaling the whole photo until it covers the square would make a strip of
// 1 x 20,000 pixels 300 x 6,000,000. The square is the same whichever way the photo
// is turned, so it is cut from the grid as stored.
QImage thumbnailOf(const QString& path, int side)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // size() is the size as stored, before the orientation is applied; an unreadable or empty file
    // gives an empty size and so a null thumbnail.
    const QSize full = reader.size();
    if (full.isEmpty())
        return {};
    const int square = std::min(full.width(), full.height());
    // No more than four times the thumbnail side is decoded: with side 75, a 4000 x 3000 photo has
    // a 3000 square but is read at 300 x 300.
    const int read = std::min(square, side * 4);
    if (reader.supportsOption(QImageIOHandler::ClipRect)) {
        // JPEG cuts and scales while it decodes.
        reader.setClipRect(
            QRect((full.width() - square) / 2, (full.height() - square) / 2, square, square));
        reader.setScaledSize(QSize(read, read));
    } else {
        // Decoded scaled (an 8-bit PNG row by row) so that the square comes out at `read`,
        // within kMaxThumbnailReadPixels, then cut.
        double f = double(read) / square;
        // The pixels the whole photo would have at scale f. For 4000 x 3000, f is 0.1, giving 400
        // x 300 and 120,000 pixels, well under the cap; only above the cap is f shrunk by the
        // square root of the ratio.
        const double pixels = double(full.width()) * full.height() * f * f;
        if (pixels > double(kMaxThumbnailReadPixels))
            f *= std::sqrt(double(kMaxThumbnailReadPixels) / pixels);
        // The max(1, ...) keeps a very thin side from rounding to zero; a 1 x 20,000 strip keeps f
        // at 1 and stays 1 x 20,000.
        const QSize scaled(std::max(1, int(std::lround(full.width() * f))),
            std::max(1, int(std::lround(full.height() * f))));
        const int cut = std::min(scaled.width(), scaled.height());
        // A size equal to the stored one is not set, so an unscaled read stays a plain read.
        if (scaled != full)
            reader.setScaledSize(scaled);
        // The clip is in scaled coordinates: for 400 x 300 it is the 300 square at (50, 0).
        reader.setScaledClipRect(
            QRect((scaled.width() - cut) / 2, (scaled.height() - cut) / 2, cut, cut));
    }
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // Whatever the reader ignored, the result is cut to its centred square here, so the scale
    // below to side x side never distorts it.
    const int cut = std::min(image.width(), image.height());
    if (image.width() != image.height())
        image = image.copy((image.width() - cut) / 2, (image.height() - cut) / 2, cut, cut);
    return image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// With no presenter nothing is created and null is returned. Ownership goes to the presenter; the
// returned pointer is only a handle.
ImagePicker* ImagePicker::presentFrom(
    QWidget* owner, UploadImage::Fit fit, std::function<void(const QImage& image)> chosen)
{
    ModalPresenter* presenter = ModalPresenter::forWidget(owner);
    if (!presenter)
        return nullptr;
    auto owned = std::make_unique<ImagePicker>();
    ImagePicker* picker = owned.get();
    picker->setFit(std::move(fit));
    // The guard lets `chosen` run only while `owner` still exists; the picker is dismissed either
    // way, before `chosen` is called.
    const QPointer<QWidget> guard(owner);
    picker->setChosenHandler(
        [guard, picker, chosen = std::move(chosen)](const QString&, const QImage& image) {
            ModalPresenter::dismissModal(picker, false);
            if (guard)
                chosen(image);
        });
    picker->setCancelledHandler([picker] { ModalPresenter::dismissModal(picker, true); });
    presenter->present(std::move(owned), { true, {} });
    return picker;
}

ImagePicker::ImagePicker(const QString& folder, QWidget* parent)
    : Screen(parent)
    , m_folder(folder.isEmpty() ? libraryPath() : folder)
{
    setTitle(QStringLiteral("照片库"));
    setHidesNavigationBar(true);
}

QString ImagePicker::libraryPath()
{
    const QString path = AppPaths::dataDirectory() + QLatin1Char('/') + kLibraryFolder;
    // mkpath runs on every call; the path is returned whether or not it could be created.
    QDir().mkpath(path);
    return path;
}

QStringList ImagePicker::imageFiles(const QString& folder)
{
    const QDir dir(folder);
    // Regular, readable files only, listed by name first.
    QFileInfoList infos = dir.entryInfoList(
        { QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
            QStringLiteral("*.JPG"), QStringLiteral("*.JPEG"), QStringLiteral("*.PNG") },
        QDir::Files | QDir::Readable, QDir::Name);
    // The stable sort puts the newest first and keeps name order among files with the same
    // modification time.
    std::stable_sort(infos.begin(), infos.end(),
        [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    QStringList files;
    for (const QFileInfo& info : std::as_const(infos))
        files.append(info.absoluteFilePath());
    return files;
}

void ImagePicker::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // Order matters: loadThumbnails() reads m_files and m_thumbs, which setupGrid() fills.
    setupTopBar();
    setupGrid();
    loadThumbnails();
}

void ImagePicker::setupTopBar()
{
    m_topBar = new ModalTopBar(QStringLiteral("取消"), title(), QString(), this);
    connect(m_topBar, &ModalTopBar::leftTapped, this, &ImagePicker::cancel);
}

void ImagePicker::setupGrid()
{
    // The listing is taken once, so files added later do not appear until a new picker is made.
    m_files = imageFiles(m_folder);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(m_scroll);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    grid->setSpacing(kSpacing);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    for (int i = 0; i < m_files.size(); ++i) {
        auto* thumb = new QPushButton(content);
        thumb->setFixedSize(kThumbSide, kThumbSide);
        thumb->setFocusPolicy(Qt::NoFocus);
        thumb->setIconSize(QSize(kThumbSide, kThumbSide));
        thumb->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: rgb(225,225,225); }"));
        thumb->setAccessibleName(QFileInfo(m_files.at(i)).fileName());
        // The index is captured by value, so button i always chooses m_files[i].
        connect(thumb, &QPushButton::clicked, this, [this, i] { choose(i); });
        // Four per row: file 5 goes to row 1, column 1.
        grid->addWidget(thumb, i / kColumns, i % kColumns);
        m_thumbs.append(thumb);
    }
    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    m_empty = new QLabel(QStringLiteral("照片库里没有照片"), this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: rgb(135,135,135); font-size: 16px;"));
    // The label sits over the scroll area and is shown only when the folder had no images.
    m_empty->setVisible(m_files.isEmpty());
}

void ImagePicker::loadThumbnails()
{
    // With no files no worker is started.
    if (m_files.isEmpty())
        return;
    auto* watcher = new QFutureWatcher<QList<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const QList<QImage> images = watcher->result();
        watcher->deleteLater();
        // Bound by both lists, so a shorter result sets only the icons it has.
        for (int i = 0; i < images.size() && i < m_thumbs.size(); ++i)
            m_thumbs.at(i)->setIcon(QIcon(QPixmap::fromImage(images.at(i))));
    });
    // The worker gets its own copy of the list and touches no widget; the icons are set only in
    // the finished handler on the main thread.
    watcher->setFuture(QtConcurrent::run([files = m_files] {
        QList<QImage> images;
        for (const QString& file : files)
            images.append(thumbnailOf(file, kThumbSide));
        return images;
    }));
}

void ImagePicker::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    // Resizes can come before viewDidLoad() has built the children; until then there is nothing to
    // lay out.
    if (!m_scroll)
        return;
    m_topBar->setGeometry(0, 0, width(), ModalTopBar::kHeight);
    m_scroll->setGeometry(0, ModalTopBar::kHeight, width(), height() - ModalTopBar::kHeight);
    // The label is an 80-point band under the top bar, over the top of the grid.
    m_empty->setGeometry(0, ModalTopBar::kHeight, width(), 80);
}

QPushButton* ImagePicker::thumbnail(int index) const
{
    return index >= 0 && index < m_thumbs.size() ? m_thumbs.at(index) : nullptr;
}

void ImagePicker::choose(int index)
{
    // Taps while a photo is loading, and indexes out of range, are dropped.
    if (m_loading || index < 0 || index >= m_files.size())
        return;
    m_loading = true;
    const QString path = m_files.at(index);
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        // Cleared before the alert or the handler runs, so a later tap works again once this one
        // is answered.
        m_loading = false;
        if (image.isNull()) {
            // Not a choice: the grid stays, and an alert over it says why.
            auto* alert = new AlertView(QString(), kUnreadableMessage, QStringLiteral("确定"));
            alert->show(this);
            return;
        }
        if (m_chosen)
            m_chosen(path, image);
    });
    watcher->setFuture(
        QtConcurrent::run([path, fit = m_fit] { return UploadImage::readOriented(path, fit); }));
}

void ImagePicker::cancel()
{
    if (m_cancelled)
        m_cancelled();
}
