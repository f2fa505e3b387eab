/*
 * Builds a bar of six action buttons for a profile and shows a subset of them according to the
 * user's relation to the member. The constructor creates every button hidden, at the standard
 * size, and wires each one to a ProfileActions member function. layoutWithUserRelation first calls
 * resetAllButton to clear the previous layout, then places the chosen buttons from left to right.
 * Each button's delegate is looked up again at every touch, so touches after the delegate has gone
 * do nothing.
 */
#include "people/profile/ProfileToolbar.h"

#include "core/app/AppContext.h"
#include "people/profile/ProfileActions.h"
#include "platform/framework/StyledButton.h"

namespace {
const QString kNormal = QStringLiteral("toolbarButtonForState:");
const QString kGreen = QStringLiteral("toolbarGreenButtonForState:");
const QString kDisabled = QStringLiteral("toolbarDisabledButtonForState:");
} // namespace

ProfileToolbar::ProfileToolbar(QObject* delegate, QWidget* parent)
    : StyledView(parent)
    , m_delegate(delegate)
{
    // The bar spans the full screen width at kHeight; the buttons get their positions later from
    // layoutWithUserRelation.
    setGeometry(0, 0, AppContext::screenSize().width(), kHeight);
    setStyleName(QStringLiteral("toolsBar"));
    m_postButton
        = makeButton(QStringLiteral("涂鸦"), kNormal, &ProfileActions::showWallPostCompose);
    m_reportButton
        = makeButton(QStringLiteral("拉黑/举报"), kNormal, &ProfileActions::selectReportAndBlock);
    m_chatButton = makeButton(QStringLiteral("聊天"), kNormal, &ProfileActions::showChattingView);
    m_addButton = makeButton(QStringLiteral("加好友"), kGreen, &ProfileActions::addFriend);
    m_removeButton = makeButton(QStringLiteral("删除好友"), kNormal, &ProfileActions::removeFriend);
    m_updateButton
        = makeButton(QStringLiteral("修改资料"), kNormal, &ProfileActions::showProfileUpdate);
}

ProfileToolbar::~ProfileToolbar() = default;

ProfileActions* ProfileToolbar::actions() const
{
    // The delegate is held as a QObject, so it is cast on each use; the result is null when the
    // QPointer has cleared or the object does not implement ProfileActions.
    return dynamic_cast<ProfileActions*>(m_delegate.data());
}

StyledButton* ProfileToolbar::makeButton(
    const QString& title, const QString& selector, void (ProfileActions::*action)())
{
    auto* button = new StyledButton(selector, title, this);
    button->setGeometry(0, kButtonTop, kButtonWidth, kButtonHeight);
    button->hide();
    // The member pointer is captured by value and the delegate is resolved only when the touch
    // happens.
    connect(button, &Control::touchUpInside, this, [this, action] {
        if (ProfileActions* delegate = actions())
            (delegate->*action)();
    });
    return button;
}

void ProfileToolbar::resetAllButton()
{
    for (StyledButton* button :
        { m_postButton, m_reportButton, m_chatButton, m_addButton, m_removeButton, m_updateButton })
        button->hide();
    // The Self layout widens the post button to 130, so its standard size is restored here before
    // the next layout.
    m_postButton->resize(kButtonWidth, kButtonHeight);
    m_reportButton->resize(kButtonWidth, kButtonHeight);
    // The request cases disable the add button and restyle it, so the next layout shows it enabled
    // and green again unless that layout changes it.
    m_addButton->setEnabled(true);
    m_addButton->setTitle(QStringLiteral("加好友"));
    m_addButton->setStylesWithSelector(kGreen);
}

void ProfileToolbar::layoutWithUserRelation(QXUserRelation relation)
{
    resetAllButton();
    // The helper returns the button's right edge so the next one can follow after a gap. Friend
    // example: post 8..78, chat 86..156, remove 164..234, report 242..312.
    const auto show = [](StyledButton* button, int left, int width = kButtonWidth) {
        button->setGeometry(left, kButtonTop, width, kButtonHeight);
        button->show();
        return left + width;
    };
    switch (relation) {
    case QXUserRelation::Self: {
        const int right = show(m_postButton, 20, 130);
        show(m_updateButton, right + 20, 130);
        break;
    }
    case QXUserRelation::Friend: {
        int right = show(m_postButton, 8);
        right = show(m_chatButton, right + 8);
        right = show(m_removeButton, right + 8);
        show(m_reportButton, right + 8);
        break;
    }
    case QXUserRelation::RequestSent:
    case QXUserRelation::RequestReceived: {
        int right = show(m_postButton, 20);
        // RequestReceived keeps the normal add title but is still disabled, so the add button
        // cannot be tapped while the request awaits an answer.
        m_addButton->setTitle(relation == QXUserRelation::RequestSent ? QStringLiteral("已邀请")
                                                                      : QStringLiteral("加好友"));
        m_addButton->setStylesWithSelector(kDisabled);
        m_addButton->setEnabled(false);
        right = show(m_addButton, right + 15);
        show(m_reportButton, right + 15);
        break;
    }
    default: {
        int right = show(m_postButton, 20);
        right = show(m_addButton, right + 15);
        show(m_reportButton, right + 15);
        break;
    }
    }
}
