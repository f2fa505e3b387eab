#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

// A row of full-width pages moved sideways by a finger (or the wheel), coming to rest
// on a whole page: a drag of more than a fifth of the width goes to the next page in
// its direction, a shorter one goes back. didScroll() follows every move, so the
// owner can tell which page is more than half visible.
class HelpPagingView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSettleMs = 250;

    explicit HelpPagingView(QWidget* parent = nullptr);
    ~HelpPagingView() override;

    /// Adds a page after the others; the view takes it.
    void addPage(QWidget* page);
    [[nodiscard]] int pageCount() const { return int(m_pages.size()); }
    /// How far the pages are moved to the left, in points.
    [[nodiscard]] qreal contentOffsetX() const { return m_offset; }
    void setContentOffsetX(qreal offset, bool animated = false);
    /// The page resting in view, or the nearest one while moving.
    [[nodiscard]] int currentPage() const;
    void scrollToPage(int page, bool animated = true);

signals:
    void didScroll(qreal offset);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutPages();
    [[nodiscard]] qreal maximumOffset() const;

    QWidget* m_content = nullptr;
    QList<QPointer<QWidget>> m_pages;
    qreal m_offset = 0;
    bool m_dragging = false;
    QPoint m_pressPos;
    qreal m_pressOffset = 0;
};
