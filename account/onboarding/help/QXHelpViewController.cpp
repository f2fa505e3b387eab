#include "account/onboarding/help/QXHelpViewController.h"

#include "account/onboarding/help/HelpPagingView.h"
#include "account/onboarding/help/QXHelpPhotoViewController.h"
#include "platform/kit/Button.h"
#include "platform/kit/ModalPresenter.h"

#include <QPalette>
#include <cmath>

namespace {

constexpr int kSkipFromPage = 5; // skip hides after the sixth page
constexpr int kStartPage = 6;

// A transparent button over a page's picture of it; its name is what the picture says.
Button* clearButton(const QString& name, QWidget* parent)
{
    auto* button = new Button(parent);
    button->setAccessibleName(name);
    return button;
}

} // namespace

QXHelpViewController::QXHelpViewController(std::function<void()> finished, QWidget* parent)
    : QXViewController(parent)
    , m_finished(std::move(finished))
{
    setHidesNavigationBar(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    m_scrollView = new HelpPagingView(this);
    QList<QXHelpPhotoViewController*> pages;
    for (int i = 0; i < kPageCount; ++i) {
        pages << new QXHelpPhotoViewController(i);
        m_scrollView->addPage(pages.last());
    }
    connect(m_scrollView, &HelpPagingView::didScroll, this, [this] { scrollViewDidScroll(); });

    m_skipBtn = clearButton(QStringLiteral("跳过"), this);
    m_startBtn = clearButton(QStringLiteral("开始体验"), this);
    m_startBtn->hide();
    for (Button* button : { m_skipBtn, m_startBtn }) {
        connect(button, &Control::touchUpInside, this, [this] { goToNextPage(); });
        // The page's picture of the button looks pressed while the clear button is.
        connect(button, &Control::stateChanged, this, [this, button, pages] {
            const int page = m_scrollView->currentPage();
            if (page >= 0 && page < pages.size())
                pages.at(page)->pictureButton()->setHighlighted(button->isHighlighted());
        });
    }
}

QXHelpViewController::~QXHelpViewController() = default;

int QXHelpViewController::pageForOffset(qreal offset, qreal width)
{
    if (width <= 0)
        return 0;
    return int(std::floor((offset - 0.5 * width) / width)) + 1;
}

void QXHelpViewController::scrollViewDidScroll()
{
    const int page = pageForOffset(m_scrollView->contentOffsetX(), m_scrollView->width());
    m_skipBtn->setVisible(page <= kSkipFromPage);
    m_startBtn->setVisible(page >= kStartPage);
}

void QXHelpViewController::goToNextPage()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_finished) {
        // The presenter takes the tour down; it may do so at once.
        const auto finished = m_finished;
        finished();
        return;
    }
    ModalPresenter::dismissModal(this, true);
}

void QXHelpViewController::resizeEvent(QResizeEvent* event)
{
    QXViewController::resizeEvent(event);
    //  +--------------------------[跳过 67x36]+  skip at (243, 5)
    //  |           page pictures             |  the pager fills the screen
    //  |        [   开始体验 162x36   ]        |  start at (79, 410)
    //  +-------------------------------------+
    m_scrollView->setGeometry(rect());
    m_skipBtn->setGeometry(243, 5, 67, 36);
    m_startBtn->setGeometry(79, 410, 162, 36);
    m_skipBtn->raise();
    m_startBtn->raise();
}
