#pragma once

#include "core/model/QXUser.h"
#include "platform/framework/styledtext/StyledText.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

class QXConatinerButton;
class StyledView;
class TableView;
class UrlImageView;
class QWidget;

// Pieces the content rows (notice, entity, comment) build alike: the avatar, the small
// labels of the bottom line and their texts, and the row height of a styled text.
namespace QXRowParts {

inline constexpr int kAvatarSide = 35;
inline constexpr int kAvatarInset = 10;
inline constexpr int kAvatarQuality = 2;
inline constexpr int kTextInset = 77; // row width minus text width
inline constexpr int kVerticalSpace = 40; // row height minus text height
inline constexpr int kLabelHeight = 20;
inline constexpr int kLabelGap = 5;
inline constexpr int kBottomInset = 10;
/// A client whose posts name no source.
inline constexpr int kHiddenSource = 7;

/// A 35 x 35 avatar button at (10, 10) of `parent` with the user's picture (the
/// gender's bundle picture until it loads); `imageView` gets the view inside.
[[nodiscard]] QXConatinerButton* makeAvatar(
    QWidget* parent, const QXUserPtr& user, UrlImageView** imageView);
/// "common-avatar-male.png" for gender 1, else the female picture.
[[nodiscard]] QString defaultAvatar(const QXUserPtr& user);

/// A clear, touch-transparent label in `style`; a long text ends in an ellipsis.
[[nodiscard]] StyledView* makeLabel(QWidget* parent, const QString& style, const QString& text);
/// The width the label's text needs on one line; 0 for no text.
[[nodiscard]] int fittingWidth(const StyledView* label);

[[nodiscard]] QString timeText(const QDateTime& time);
[[nodiscard]] QString sourceText(int source);
[[nodiscard]] QString commentsText(int count);

/// The text laid out at the table's width - kTextInset; its height rounded up, or -1
/// without a text.
[[nodiscard]] qreal textHeight(const TableView* tableView, const StyledTextPtr& text);

/// Hides a part and deletes it once control returns to the event loop (it may be
/// handling the touch that changed the row).
template <class Part> void discard(QPointer<Part>& part)
{
    if (!part)
        return;
    part->hide();
    part->deleteLater();
    part = nullptr;
}

} // namespace QXRowParts
