#pragma once

#include "platform/kit/Screen.h"

// The common ancestor of the app's own plain screens. It adds nothing to Screen; it is
// here so that every screen of ours has one base to grow from.
class QXViewController : public Screen
{
    Q_OBJECT

public:
    explicit QXViewController(QWidget* parent = nullptr);
    ~QXViewController() override;
};
