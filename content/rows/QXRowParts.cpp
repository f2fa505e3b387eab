/*
 * Holds the helpers the content rows share: the avatar button, the touch-transparent bottom labels
 * and the strings they show, and the text-based row height. The helpers keep no state. Each one
 * returns a new widget or a value, and the row cells call them again for every item they show.
 */
#include "content/rows/QXRowParts.h"

#include "core/model/QXUtilities.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/framework/table/TableView.h"
#include "shell/style/QXConatinerButton.h"

#include <algorithm>
#include <cmath>

namespace QXRowParts {

QString defaultAvatar(const QXUserPtr& user)
{
    // A null user and any gender other than 1 both get the female picture.
    return user && user->gender() == 1 ? QStringLiteral("common-avatar-male.png")
                                       : QStringLiteral("common-avatar-female.png");
}

QXConatinerButton* makeAvatar(QWidget* parent, const QXUserPtr& user, UrlImageView** imageView)
{
    auto* button = new QXConatinerButton(
        QRect(kAvatarInset, kAvatarInset, kAvatarSide, kAvatarSide), parent);
    auto* view = new UrlImageView(button->contentView());
    view->setGeometry(0, 0, kAvatarSide, kAvatarSide);
    // Touches pass through the picture to the button under it, so a tap on the avatar reaches
    // touchUpInside.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setContentMode(ContentMode::AspectFill);
    view->setDefaultImage(defaultAvatar(user));
    // Without a user, only the bundle picture shows.
    if (user)
        view->setUrlPath(QXUtilities::imagePath(user->avatar(), kAvatarQuality));
    if (imageView)
        *imageView = view;
    return button;
}

StyledView* makeLabel(QWidget* parent, const QString& style, const QString& text)
{
    auto* label = new StyledView(parent);
    label->setStyleName(style);
    label->setText(text);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

int fittingWidth(const StyledView* label)
{
    // An empty text measures 0, and layoutBottomLine then gives that label no gap.
    if (!label || label->text().isEmpty())
        return 0;
    // Rounded up to a whole pixel so that the text is not cut short by a fraction.
    return int(std::ceil(label->sizeThatFits(QSizeF()).width()));
}

QString timeText(const QDateTime& time)
{
    // An invalid time gives an empty label instead of a formatted one.
    return time.isValid() ? QXUtilities::formatedStringSinceDate(time) : QString();
}

QString sourceText(int source)
{
    // kHiddenSource yields an empty label, so that label takes no room on the bottom line.
    return source == kHiddenSource ? QString() : QXUtilities::formaterSourceString(source);
}

QString commentsText(int count)
{
    // A count of 3 gives "3评论"; zero or a negative count gives an empty label.
    return count > 0 ? QString::number(count) + QStringLiteral("评论") : QString();
}

qreal textHeight(const TableView* tableView, const StyledTextPtr& text)
{
    if (!text)
        return -1;
    // Without a table, the row is taken to be 320 wide.
    const qreal rowWidth = tableView ? tableView->width() : 320;
    // Clamped to 1 so that a table narrower than 77 still lays the text out at a positive width; a
    // 320-wide table gives 243.
    text->layout(std::max<qreal>(rowWidth - kTextInset, 1));
    // -1 is the no-text signal that heightForText replaces with kDefaultRowHeight.
    return std::ceil(text->height());
}

} // namespace QXRowParts
