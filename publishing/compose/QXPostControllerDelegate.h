#pragma once

#include "publishing/compose/QXPostItem.h"

#include <QPointer>

class QXPostController;
class Screen;

// The pane interface: every pane controller of a compose screen (QXEmojiPaneController,
// QXPhotoPaneController, QXPlacePaneController, QXSharePaneController,
// QXEventPaneController) is a Screen that also adopts this. The compose screen creates
// its panes, owns them and shows the chosen one's view in the keyboard's place; a pane
// holds the compose screen without owning it and talks back through textView(),
// textViewDidChange() and setStatus().
class QXPostControllerDelegate
{
public:
    virtual ~QXPostControllerDelegate();

    /// The compose screen that created the pane; null once it is gone.
    [[nodiscard]] QXPostController* postController() const;
    void setPostController(QXPostController* controller);

    /// The pane's value for the submit, or null when the member chose nothing.
    [[nodiscard]] virtual QXPostItemPtr getSelectedValue() const { return {}; }
    /// Called each time the compose screen's view loads, only for panes whose tab is
    /// shown: the pane sets up its state here (the share pane makes its item, the place
    /// pane starts locating).
    virtual void postControllerWillLoadViewController(QXPostController* controller, Screen* pane) {
    }

private:
    QPointer<QObject> m_postController;
};
