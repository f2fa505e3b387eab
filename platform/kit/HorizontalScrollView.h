#pragma once

#include <QWidget>

class Scroller;
class TouchArbiter;

// A strip that scrolls sideways: children go into contentView(), which is as wide as
// setContentWidth() says and as high as the view. A drag along the strip moves the
// content (kinetic, with a rubber band at the ends); a touch that stays put reaches the
// child under it, so buttons in the strip tap as usual. The content offset is 0 at the
// left end.
class HorizontalScrollView final : public QWidget
{
    Q_OBJECT

public:
    explicit HorizontalScrollView(QWidget* parent = nullptr);
    ~HorizontalScrollView() override;

    [[nodiscard]] QWidget* contentView() const { return m_content; }
    [[nodiscard]] int contentWidth() const { return m_contentWidth; }
    void setContentWidth(int width);

    [[nodiscard]] qreal contentOffset() const;
    /// Moves at once, kept within the ends.
    void setContentOffset(qreal offset);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncBounds();
    void place(qreal offset);

    QWidget* m_content = nullptr;
    Scroller* m_scroller = nullptr;
    TouchArbiter* m_arbiter = nullptr;
    int m_contentWidth = 0;
};
