/*
 * A user row whose lift-block button passes the tap to the nearest enclosing screen, but only when
 * that screen is the block list.
 */
#include "people/friends/BlockListCell.h"

#include "people/friends/BlockListViewController.h"
#include "platform/framework/ImageLoader.h"
#include "platform/kit/Button.h"
#include "platform/kit/Control.h"
#include "platform/kit/Screen.h"

BlockListCell::BlockListCell(CellStyle style, QWidget* parent)
    : UserButtonRowCell(style, parent, 170, QStringLiteral("解除黑名单:"))
{
    ImageLoader& images = ImageLoader::shared();
    // Both button images, normal and highlighted, are loaded at the button's current size.
    const QSizeF size = button()->size();
    button()->setImage(images.pixmap(QStringLiteral("friendDismissBlock.png"), size));
    button()->setImage(images.pixmap(QStringLiteral("friendDismissBlock_down.png"), size),
        ControlState::Highlighted);
}

BlockListCell::~BlockListCell() = default;

void BlockListCell::dismissBlock()
{
    // A row without a user sends nothing.
    if (!user())
        return;
    // The first screen up the parents, when it is the block list.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* screen = qobject_cast<Screen*>(up)) {
            if (auto* list = qobject_cast<BlockListViewController*>(screen)) {
                const QXUserPtr shown = user(); // the row may be reused meanwhile
                list->dismissBlock(shown);
            }
            // The search stops at the first screen found even when it is not the block list, so an
            // outer block list is never reached.
            return;
        }
    }
}
