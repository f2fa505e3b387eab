#pragma once

#include "platform/kit/TextTargetSource.h"

#include <QImage>
#include <QWidget>

class ActivityIndicator;

// The start-up cover: its still picture (SplashCoverArt) with a spinner over it
// while the app gets ready. Fills its parent's area.
class SplashCoverView final : public QWidget, public TextTargetSource
{
    Q_OBJECT

public:
    explicit SplashCoverView(QWidget* parent = nullptr);
    ~SplashCoverView() override;

    [[nodiscard]] ActivityIndicator* activityIndicator() const { return m_indicator; }
    [[nodiscard]] QList<Target> textTargets() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ActivityIndicator* m_indicator = nullptr;
    QImage m_picture;
};
