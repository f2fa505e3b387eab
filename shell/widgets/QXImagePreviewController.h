#pragma once

#include "platform/kit/Screen.h"

// An image preview screen with nothing of its own yet; kept for routes that name it.
class QXImagePreviewController final : public Screen
{
    Q_OBJECT

public:
    explicit QXImagePreviewController(QWidget* parent = nullptr);
    ~QXImagePreviewController() override;
};
