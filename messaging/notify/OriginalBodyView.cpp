/*
 * Builds the grey panel that shows the question a system message answers: a separator line, a
 * fixed header and a wrapping body label at x 70 and width 240. setObject fills the body from the
 * notice's entity and sizes it with SysMessageView::textHeight. neededHeight measures the same way
 * and adds the room around the body, leaving the widget's own height to its owner.
 */
#include "messaging/notify/OriginalBodyView.h"

#include "core/model/QXEntity.h"
#include "messaging/notify/SysMessageView.h"
#include "platform/framework/StyledView.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

namespace {

const QColor kGrey(160, 160, 160);
constexpr int kFontSize = 14;
constexpr int kHeaderTop = 6;
constexpr int kHeaderHeight = 20;
constexpr int kExtraHeight = 30;

Label* greyLabel(QWidget* parent)
{
    auto* label = new Label(parent);
    label->setFont(Fonts::system(kFontSize));
    label->setTextColor(kGrey);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

OriginalBodyView::OriginalBodyView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
    m_mySeparator = new StyledView(this);
    m_mySeparator->setStyleName(QStringLiteral("notifySeparatorLine"));
    m_mySeparator->setGeometry(kX, 0, kWidth, 1);

    m_originalTitle = greyLabel(this);
    m_originalTitle->setText(QStringLiteral("您提交的问题"));
    // The header is centred vertically in its 20-pixel row, unlike the top alignment greyLabel
    // gives the body.
    m_originalTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_originalTitle->setGeometry(kX, kHeaderTop, kWidth, kHeaderHeight);

    m_originalBody = greyLabel(this);
    // Zero lines with word wrap lets the body grow to any number of lines; its height starts at 0
    // and is set in setObject.
    m_originalBody->setNumberOfLines(0);
    m_originalBody->setLineBreakMode(LineBreakMode::WordWrap);
    // The body starts right under the header, at 6 + 20 = 26.
    m_originalBody->setGeometry(kX, kHeaderTop + kHeaderHeight, kWidth, 0);
}

OriginalBodyView::~OriginalBodyView() = default;

void OriginalBodyView::setObject(const QXNotifyPtr& notice)
{
    // A null notice or entity clears the body and shrinks it to the height of empty text.
    const QXEntityPtr entity = notice ? notice->entity() : nullptr;
    m_originalBody->setText(entity ? entity->body() : QString());
    QRect body = m_originalBody->geometry();
    // The body is measured from the label's stored text at the same font size and width that
    // neededHeight uses, so the two agree.
    body.setHeight(SysMessageView::textHeight(m_originalBody->text(), kFontSize, kWidth));
    m_originalBody->setGeometry(body);
}

int OriginalBodyView::neededHeight() const
{
    // The extra 30 covers the 26 pixels above the body and 4 below it, so a 40-pixel question
    // needs 70.
    return SysMessageView::textHeight(m_originalBody->text(), kFontSize, kWidth) + kExtraHeight;
}
