#pragma once

#include "platform/kit/Screen.h"
#include "platform/services/UploadImage.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <functional>

class ModalTopBar;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;

// Choosing a photo from the photo library: the images in a folder of the data
// directory, newest first, as a grid of square thumbnails. A tap loads the photo
// (orientation applied) off the main thread, at the size the caller's fit asks for,
// and hands it to the chosen handler; a photo that cannot be read is no choice, and an
// alert over the grid says so. "取消" calls the cancelled handler. Nothing is called
// after the screen is gone. The caller presents and dismisses the screen.
//
// There is no camera on this platform, so the picker offers the library only;
// isCameraAvailable() says so and callers show no camera choice.
class ImagePicker final : public Screen
{
    Q_OBJECT

public:
    static constexpr int kColumns = 4;
    static constexpr int kThumbSide = 75;
    static constexpr int kSpacing = 4;
    static inline const QString kLibraryFolder = QStringLiteral("Photos");
    static inline const QString kUnreadableMessage = QStringLiteral("无法打开这张照片");

    explicit ImagePicker(const QString& folder = QString(), QWidget* parent = nullptr);

    /// dataDirectory()/Photos, created when missing.
    [[nodiscard]] static QString libraryPath();
    /// Image files of `folder` (jpg, jpeg, png), newest first, then by name.
    [[nodiscard]] static QStringList imageFiles(const QString& folder);
    /// Presents a picker of the library over `owner`'s modal presenter (null when it has
    /// none). A chosen photo, read at the size `fit` asks for, dismisses it at once and
    /// goes to `chosen` while `owner` lives; "取消" dismisses it. The caller keeps the
    /// picker to open no second one.
    static ImagePicker* presentFrom(
        QWidget* owner, UploadImage::Fit fit, std::function<void(const QImage& image)> chosen);
    /// Always false: no camera can be driven here.
    [[nodiscard]] static bool isCameraAvailable() { return false; }

    void setChosenHandler(std::function<void(const QString& path, const QImage& image)> handler)
    {
        m_chosen = std::move(handler);
    }
    void setCancelledHandler(std::function<void()> handler) { m_cancelled = std::move(handler); }
    /// The size a chosen photo is read at (UploadImage::readOriented); none reads it whole.
    void setFit(UploadImage::Fit fit) { m_fit = std::move(fit); }

    [[nodiscard]] const QStringList& files() const { return m_files; }
    /// Loads file `index` and reports it (what a tap on its thumbnail does).
    void choose(int index);
    void cancel();
    /// The thumbnail button of file `index` (tests).
    [[nodiscard]] QPushButton* thumbnail(int index) const;
    [[nodiscard]] bool isLoading() const { return m_loading; }

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupTopBar();
    void setupGrid();
    void loadThumbnails();

    QString m_folder;
    QStringList m_files;
    bool m_loading = false;
    UploadImage::Fit m_fit;
    std::function<void(const QString&, const QImage&)> m_chosen;
    std::function<void()> m_cancelled;
    ModalTopBar* m_topBar = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_empty = nullptr;
    QList<QPushButton*> m_thumbs;
};
