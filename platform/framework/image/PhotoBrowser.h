#pragma once

#include "platform/framework/image/PhotoBrowserPhoto.h"
#include "platform/framework/image/UrlImageViewDelegate.h"
#include "platform/kit/ChoiceOverlay.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class ActivityIndicator;
class Button;
class Label;
class PhotoBrowserDataSource;
class Scroller;
class UrlImageLoader;
class UrlImageView;
class Window;

// A full-window photo preview over everything else: the photo fitted on black, a top
// bar with "关闭" and (optionally) an action button, the caption at the bottom, a
// spinner while the photo loads and a short text when it fails. A horizontal swipe
// pages between photos: the photo follows the finger (held back past the first and last
// photo) and the next one slides into place, or the photo goes back when the swipe was
// too short. A tap on the photo closes the browser. The actions save the
// photo as PNG into a folder, copy it to the clipboard, or hand it to a mailer.
class PhotoBrowser final : public QWidget, public UrlImageViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kBarHeight = 44;
    static constexpr int kSwipeDistance = 40;
    static constexpr int kMessageMs = 1500;
    static constexpr int kFadeMs = 300;

    using CanSendMail = std::function<bool()>;
    /// Sends `data` attached as `fileName` of `type`; false when it could not be sent.
    using SendMail = std::function<bool(const QString& subject, const QByteArray& data,
        const QString& fileName, const QString& type)>;

    /// Takes every photo of `dataSource` now; the data source is not kept.
    explicit PhotoBrowser(PhotoBrowserDataSource* dataSource, QWidget* parent = nullptr);
    ~PhotoBrowser() override;

    /// Default UrlImageLoader::shared(); set before showing.
    void setLoader(UrlImageLoader* loader);
    void setDisplaysActionButton(bool displays);
    [[nodiscard]] bool displaysActionButton() const { return m_displaysActionButton; }

    /// Shows the browser over `window` (default: the key window), which then owns it.
    void showInWindow(Window* window = nullptr);
    /// Fades the browser out, then takes it off its window and deletes it.
    void closeBrowser();

    [[nodiscard]] int photoCount() const { return int(m_photos.size()); }
    [[nodiscard]] const QList<PhotoBrowserPhoto>& photos() const { return m_photos; }
    [[nodiscard]] int currentIndex() const { return m_index; }
    void setCurrentIndex(int index);
    void showNextPhoto() { setCurrentIndex(m_index + 1); }
    void showPreviousPhoto() { setCurrentIndex(m_index - 1); }
    /// "2 of 5"; empty with fewer than two photos.
    [[nodiscard]] QString pageTitle() const;

    /// The action sheet: "保存", "复制", "Email" (when mail can be sent), "取消".
    void showActions();
    [[nodiscard]] QList<ChoiceOverlay::Action> actions();
    [[nodiscard]] QStringList actionTitles();
    /// Saves the shown photo as a new PNG file in saveFolder(); false when there is no
    /// photo yet or the file cannot be written.
    bool savePhoto();
    /// Puts the shown photo on the clipboard as PNG; false when there is none yet.
    bool copyPhoto();
    /// Hands the shown photo to the mailer; an alert tells when that fails.
    bool emailPhoto();

    static void setSaveFolder(const QString& path);
    [[nodiscard]] static QString saveFolder();
    /// Without a mailer no "Email" action is offered.
    static void setMailer(CanSendMail canSend, SendMail send);
    [[nodiscard]] static bool canSendMail();

    [[nodiscard]] UrlImageView* imageView() const { return m_imageView; }
    [[nodiscard]] ActivityIndicator* activityIndicator() const { return m_indicator; }
    [[nodiscard]] Label* failureLabel() const { return m_failureLabel; }
    [[nodiscard]] Label* captionLabel() const { return m_captionLabel; }
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] Label* messageLabel() const { return m_messageLabel; }
    [[nodiscard]] Button* closeButton() const { return m_closeButton; }
    [[nodiscard]] Button* actionButton() const { return m_actionButton; }
    /// Moves the photo while it is swiped.
    [[nodiscard]] Scroller* scroller() const { return m_scroller; }

signals:
    void currentIndexChanged(int index);
    void closing();

protected:
    void imageViewWillSendRequest(UrlImageView* view) override;
    void imageViewDidLoadImage(UrlImageView* view, const QImage& image) override;
    void imageViewDidFailLoad(UrlImageView* view, const NetError& error) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showPhoto();
    void layoutViews();
    void showMessage(const QString& text);
    void setupSwipes();
    [[nodiscard]] qreal pagePosition(int index) const { return qreal(index) * width(); }
    void syncScroller();
    // Ends a touch that moved by `delta`: pages, goes back, or closes on a tap.
    void finishTouch(const QPointF& delta);

    QList<PhotoBrowserPhoto> m_photos;
    int m_index = 0;
    bool m_displaysActionButton = false;
    UrlImageView* m_imageView;
    ActivityIndicator* m_indicator;
    Label* m_failureLabel;
    Label* m_captionLabel;
    Label* m_titleLabel;
    Label* m_messageLabel;
    Button* m_closeButton;
    Button* m_actionButton;
    QPointer<QObject> m_messageTimer;
    Scroller* m_scroller;
    QPointF m_pressPos;
    bool m_pressed = false;
    bool m_closing = false;
};
