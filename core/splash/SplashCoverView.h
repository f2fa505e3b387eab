#pragma once

#include <QWidget>

class ActivityIndicator;
class Label;

// The look of the start-up cover: a dark gradient with a soft glow, the product
// name large with an accent line, a tagline, and a spinner while the app gets
// ready. Fills its parent's area; drawn in code.
class SplashCoverView final : public QWidget
{
    Q_OBJECT

public:
    explicit SplashCoverView(QWidget* parent = nullptr);
    ~SplashCoverView() override;

    [[nodiscard]] ActivityIndicator* activityIndicator() const { return m_indicator; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutViews();

    Label* m_nameLabel = nullptr;
    Label* m_taglineLabel = nullptr;
    ActivityIndicator* m_indicator = nullptr;
};
