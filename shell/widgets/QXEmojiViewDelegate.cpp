/*
 * The destructor detaches this delegate from each view still set to it, walking a copy because
 * setDelegate edits m_views.
 */
#include "shell/widgets/QXEmojiViewDelegate.h"

#include "shell/widgets/QXEmojiView.h"

QXEmojiViewDelegate::~QXEmojiViewDelegate()
{
    const auto views = m_views;
    for (const QPointer<QXEmojiView>& view : views) {
        if (view && view->delegate() == this)
            view->setDelegate(nullptr);
    }
}
