/*
 * Lays out the header of a system notice: a tappable avatar, the sender's nickname as a link, the
 * comment body wrapped over as many lines as it needs, and a grey line with the relative time and
 * the source. setObject fills every part from the notice and accepts a null notice, sender or
 * comment, then lays the parts out again. layoutSubviews sizes the body to its text and puts the
 * bottom line under it. neededHeight gives the owner the height to set.
 */
#include "messaging/notify/SysMessageView.h"

#include "core/model/QXComment.h"
#include "core/model/QXUser.h"
#include "core/model/QXUtilities.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuIconView.h"
#include "shell/style/QXConatinerButton.h"
#include "shell/widgets/QXLinkLabel.h"
#include "shell/widgets/QXStringHeight.h"

namespace {

const QColor kSysMessageViewGrey(160, 160, 160);
const QRect kAvatarFrame(10, 10, 50, 50);
const QRect kNameFrame(SysMessageView::kTextX, 10, SysMessageView::kTextWidth, 20);
constexpr int kGap = 5;
constexpr int kBottomInfoHeight = 15;
constexpr int kBottomInfoFontSize = 10;
constexpr int kSysMessageViewExtraHeight = 60;
constexpr QXImageQuality kAvatarQuality = 3;

} // namespace

SysMessageView::SysMessageView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
    m_myAvatar = new QXConatinerButton(kAvatarFrame, this);
    m_myAvatar->addAction(ControlEvent::TouchUpInside, this, [this] { onAvatarTapped(); });

    m_myName = new QXLinkLabel(kNameFrame, this);
    m_myName->label()->setFont(Fonts::boldSystem(kFontSize));
    m_myName->label()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_myDescription = new Label(this);
    m_myDescription->setFont(Fonts::system(kFontSize));
    m_myDescription->setNumberOfLines(0);
    m_myDescription->setLineBreakMode(LineBreakMode::WordWrap);
    m_myDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The body starts one pixel below the name frame's bottom plus the gap. QRect::bottom() is
    // top+height-1, so this gives 10+20-1+1+5 = 35.
    m_myDescription->setGeometry(kTextX, kNameFrame.bottom() + 1 + kGap, kTextWidth, 0);

    m_myBottomInfo = new Label(this);
    m_myBottomInfo->setFont(Fonts::system(kBottomInfoFontSize));
    m_myBottomInfo->setTextColor(kSysMessageViewGrey);
    m_myBottomInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layoutSubviews();
}

SysMessageView::~SysMessageView() = default;

int SysMessageView::textHeight(const QString& text, int fontSize, int width)
{
    return qCeil(QXStringHeight::sizeWithFontSize(text, fontSize, width).height());
}

void SysMessageView::setObject(const QXNotifyPtr& notice)
{
    const QXUserPtr sender = notice ? notice->sender() : nullptr;
    m_userId = sender ? sender->id() : 0;

    // A fresh picture each time: nothing of an earlier sender stays.
    for (QWidget* old :
        m_myAvatar->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete old;
    auto* avatar = new QXMenuIconView(m_myAvatar->contentView());
    avatar->setGeometry(0, 0, kAvatarFrame.width(), kAvatarFrame.height());
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Gender 1 picks the male default picture; any other value, or no sender, picks the female
    // one.
    avatar->setDefaultImage(sender && sender->gender() == 1
            ? QStringLiteral("common-avatar-male.png")
            : QStringLiteral("common-avatar-female.png"));
    avatar->setUrl(sender ? QXUtilities::imagePath(sender->avatar(), kAvatarQuality) : QString());
    avatar->show();

    m_myName->label()->setText(sender ? sender->nickname() : QString());
    // A sender id of 0 or below, which is also the value when there is no sender, leaves the name
    // without a link.
    m_myName->setUrl(m_userId > 0 ? QXRoutes::user(m_userId) : QString());

    const QXCommentPtr comment = notice ? notice->comment() : nullptr;
    m_myDescription->setText(comment ? comment->body() : QString());
    m_myBottomInfo->setText(notice
            ? QStringLiteral("%1 %2").arg(QXUtilities::formatedStringSinceDate(notice->time()),
                QXUtilities::formaterSourceString(notice->source()))
            : QString());
    layoutSubviews();
}

int SysMessageView::neededHeight() const
{
    // The fixed 60 is added to the body's wrapped height; for example, a 34-pixel body gives 94.
    return textHeight(m_myDescription->text(), kFontSize, kTextWidth) + kSysMessageViewExtraHeight;
}

void SysMessageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void SysMessageView::layoutSubviews()
{
    QRect description = m_myDescription->geometry();
    description.setHeight(textHeight(m_myDescription->text(), kFontSize, kTextWidth));
    m_myDescription->setGeometry(description);
    // The bottom line follows the body by kGap. A body at 35 that is 34 tall puts it at 35+34+5 =
    // 74, 15 pixels high.
    m_myBottomInfo->setGeometry(
        kTextX, description.top() + description.height() + kGap, kTextWidth, kBottomInfoHeight);
}

void SysMessageView::onAvatarTapped()
{
    // Nothing opens when no sender was set, since m_userId is then 0.
    if (m_userId > 0)
        AppMap::map()->openUrl(QXRoutes::user(m_userId));
}
