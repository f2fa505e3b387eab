#pragma once

#include "platform/framework/image/UrlImageView.h"

#include <QPointer>
#include <QRectF>

class Label;
class Timer;

// A URL image view that shows a progress bar while its image loads and "该信息已被删除"
// when the load fails. The bar does not follow the bytes: it advances on a 0.1-second
// timer, quickly at first and slower towards the end, and waits full until the image
// arrives. The timer runs only while a load is under way.
class QXProgressImageView final : public UrlImageView
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 100;
    static constexpr qreal kBarHeight = 5;
    static constexpr const char* kBarImage = "ind_9002.png";
    static constexpr const char* kTrackImage = "ind_9001.png";
    static constexpr const char* kDefaultImage = "onePixelGray.png";
    static constexpr int kBarLeftCap = 7;
    static constexpr int kBarTopCap = 5;

    explicit QXProgressImageView(QWidget* parent = nullptr);
    explicit QXProgressImageView(const QRect& frame, QWidget* parent = nullptr);
    ~QXProgressImageView() override;

    /// Any object; told of the loaded image only if it adopts QXProgressImageViewDelegate.
    void setImageDelegate(QObject* delegate) { m_imageDelegate = delegate; }
    [[nodiscard]] QObject* imageDelegate() const { return m_imageDelegate; }

    /// One timer step: +5 below 50 %, +2 below 75 %, +1 below 90 %, +0.5 below 100 %.
    void updateProgress();

    [[nodiscard]] qreal currentProgress() const { return m_currentProgress; }
    [[nodiscard]] qreal maxProgressLength() const { return m_maxProgressLength; }
    [[nodiscard]] bool isProgressShown() const { return m_progressShown; }
    /// The bar and its track, in the view's coordinates.
    [[nodiscard]] QRectF loadViewFrame() const { return m_loadViewFrame; }
    [[nodiscard]] QRectF loadViewBGFrame() const { return m_loadViewBGFrame; }
    [[nodiscard]] Label* errorLabel() const { return m_errorLabel; }
    [[nodiscard]] bool isTimerRunning() const;

protected:
    void willSendRequest() override;
    void didStartLoad() override;
    void didLoadImage(const QImage& image) override;
    void didFailLoad(const NetError& error) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void hideProgress();

    Label* m_errorLabel;
    Timer* m_timer;
    QPointer<QObject> m_imageDelegate;
    qreal m_currentProgress = 0;
    qreal m_maxProgressLength = 0;
    QRectF m_loadViewFrame;
    QRectF m_loadViewBGFrame;
    bool m_progressShown = false;
};
