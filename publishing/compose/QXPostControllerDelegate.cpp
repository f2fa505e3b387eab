/*
 * Holds the pane's link to its compose screen as a guarded pointer, so postController() turns null
 * once that screen is destroyed.
 */
#include "publishing/compose/QXPostControllerDelegate.h"

#include "publishing/compose/QXPostController.h"

QXPostControllerDelegate::~QXPostControllerDelegate() = default;

QXPostController* QXPostControllerDelegate::postController() const
{
    return static_cast<QXPostController*>(m_postController.data());
}

void QXPostControllerDelegate::setPostController(QXPostController* controller)
{
    m_postController = controller;
}
