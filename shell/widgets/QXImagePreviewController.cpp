/*
 * A Screen subclass that adds no behaviour of its own.
 */
#include "shell/widgets/QXImagePreviewController.h"

QXImagePreviewController::QXImagePreviewController(QWidget* parent)
    : Screen(parent)
{ }

QXImagePreviewController::~QXImagePreviewController() = default;
