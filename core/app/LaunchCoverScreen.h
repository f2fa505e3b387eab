#pragma once

#include "platform/kit/Screen.h"

// The cover shown while the app gets ready, until the start-up flow brings its own:
// a dark screen with the product name and a line saying it is starting.
class LaunchCoverScreen final : public Screen
{
    Q_OBJECT

public:
    explicit LaunchCoverScreen(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
