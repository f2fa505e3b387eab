#pragma once

#include <QString>
#include <QWidget>

class Label;

// A count badge: white bold text on the red "badgeBG.png", as high as that picture and
// as wide as the text plus 15 points (never narrower than 22.5). It hides itself while
// its text is empty and shows again (inside its parent) when it gets one. Never takes a
// touch.
class QXBadgeView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* kBackgroundImage = "badgeBG.png";
    static constexpr int kLeftCap = 11;
    static constexpr int kTopCap = 9;
    static constexpr qreal kMinimumWidth = 22.5;
    static constexpr int kTextPadding = 15;
    static constexpr int kTextTop = 2;

    explicit QXBadgeView(const QString& title = {}, QWidget* parent = nullptr);
    ~QXBadgeView() override;

    [[nodiscard]] QString title() const;
    /// Shows `title` and resizes to it; an empty title hides the badge.
    void setTitle(const QString& title);
    [[nodiscard]] Label* titleLabel() const { return m_title; }

    [[nodiscard]] QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Label* m_title;
    int m_height;
};
