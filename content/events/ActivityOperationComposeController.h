#pragma once

#include "content/detail/MediaDetailComposeController.h"
#include "content/events/QXActivityOperationDelegate.h"

#include <QPointer>

class QXActivityDelegate;

// What the composers of an event share on top of a medium's: the event's operations
// handler, made at the first send and kept for the next, and the screen to tell of a
// new comment: the one that set itself as delegate, else the one beneath on the stack.
// ItemKind Medium stands for the event here.
class ActivityOperationComposeController : public MediaDetailComposeController,
                                           public QXActivityOperationDelegate
{
    Q_OBJECT

public:
    ~ActivityOperationComposeController() override;

    [[nodiscard]] bool isAboutEvent() const { return mediaType() == Medium; }

protected:
    ActivityOperationComposeController(qint64 itemId, int type, int postType, QWidget* parent);

    [[nodiscard]] QXActivityDelegate* activityHandler();
    /// The delegate, or else the screen under this one when it listens to event
    /// operations; null when neither.
    [[nodiscard]] QXActivityOperationDelegate* listener() const;

    void viewDidAppear(bool animated) override;

private:
    QPointer<QXActivityDelegate> m_activityHandler;
    QPointer<QObject> m_below;
};
