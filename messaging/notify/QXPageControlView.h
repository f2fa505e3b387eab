#pragma once

#include "platform/framework/StyledView.h"

#include <QLatin1String>

class QXPageControlViewDelegate;
class StyledButton;

// The 320 x 44 bar under a paged list: first page, one page forward (towards the
// first), the label "page/total", one page backwards (towards the last), last page.
// It only shows the numbers and passes the presses on; the delegate (not owned, and
// never called after it was cleared) turns pages and sets the numbers back.
//
//   0      44     88                232    276   320
//   | |<<  | <    |   page/total    | >    | >>| |
//
// With no pages at all (total 0) every button is off, so a press can never ask
// for page 0 or wrap an unsigned page index.
class QXPageControlView final : public StyledView
{
    Q_OBJECT

public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 44;
    static constexpr int kButtonSize = 44;
    static constexpr int kLabelWidth = 144;

    static constexpr QLatin1String kBackgroundColor { "pageControlBackgroundColor" };
    static constexpr QLatin1String kFirstStyle { "firstPageButton:" };
    static constexpr QLatin1String kForwardStyle { "forwardPageButton:" };
    static constexpr QLatin1String kBackwardsStyle { "backwardsPageButton:" };
    static constexpr QLatin1String kLastStyle { "lastPageButton:" };
    static constexpr QLatin1String kLabelStyle { "pageLabel" };

    explicit QXPageControlView(QXPageControlViewDelegate* delegate, QWidget* parent = nullptr);
    ~QXPageControlView() override;

    /// Adds the bar's styles to the global sheet (category "QXPageControl").
    static void installStyles();

    void setDelegate(QXPageControlViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] QXPageControlViewDelegate* delegate() const { return m_delegate; }

    /// Sets the page, the label and which buttons may be pressed.
    void setPageNumber(unsigned page);
    /// Sets the total only; the label and buttons follow at the next setPageNumber().
    void setTotalPageNumber(unsigned total) { m_totalPageNumber = total; }
    [[nodiscard]] unsigned pageNumber() const { return m_pageNumber; }
    [[nodiscard]] unsigned totalPageNumber() const { return m_totalPageNumber; }

    [[nodiscard]] StyledButton* firstButton() const { return m_firstButton; }
    [[nodiscard]] StyledButton* forwardButton() const { return m_forwardButton; }
    [[nodiscard]] StyledButton* backwardsButton() const { return m_backwardsButton; }
    [[nodiscard]] StyledButton* lastButton() const { return m_lastButton; }
    [[nodiscard]] StyledView* pageLabel() const { return m_pageLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledButton* addButton(const QString& style, int x, void (QXPageControlViewDelegate::*call)());

    QXPageControlViewDelegate* m_delegate = nullptr;
    StyledButton* m_firstButton = nullptr;
    StyledButton* m_forwardButton = nullptr;
    StyledView* m_pageLabel = nullptr;
    StyledButton* m_backwardsButton = nullptr;
    StyledButton* m_lastButton = nullptr;
    unsigned m_totalPageNumber = 0;
    unsigned m_pageNumber = 0;
};
