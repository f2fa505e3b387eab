#pragma once

#include "shell/base/QXViewController.h"

#include <functional>

class Button;
class HelpPagingView;

// The help tour: seven full-screen pictures paged sideways. "跳过" shows on pages 1 to
// 6, "开始体验" on page 7; either ends the tour. The tour is shown modally: with a
// `finished` handler the presenter hears of the end and takes the tour down itself
// (the start-up flow), without one the tour dismisses its own modal (the settings).
// Nothing is stored here: whether it shows again is the presenter's business.
class QXHelpViewController final : public QXViewController
{
    Q_OBJECT

public:
    static constexpr int kPageCount = 7;

    explicit QXHelpViewController(std::function<void()> finished = {}, QWidget* parent = nullptr);
    ~QXHelpViewController() override;

    void setFinished(std::function<void()> finished) { m_finished = std::move(finished); }

    [[nodiscard]] HelpPagingView* scrollView() const { return m_scrollView; }
    [[nodiscard]] Button* skipBtn() const { return m_skipBtn; }
    [[nodiscard]] Button* startBtn() const { return m_startBtn; }

    /// The page more than half visible at `offset`, counted from 0.
    [[nodiscard]] static int pageForOffset(qreal offset, qreal width);

    /// Ends the tour (the action of both buttons); once only.
    void goToNextPage();
    /// Shows skip or start for the page now in view.
    void scrollViewDidScroll();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    HelpPagingView* m_scrollView = nullptr;
    Button* m_skipBtn = nullptr;
    Button* m_startBtn = nullptr;
    std::function<void()> m_finished;
    bool m_ended = false;
};
