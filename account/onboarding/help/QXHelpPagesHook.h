#pragma once

#include "core/app/CoreHooks.h"

// Core's help-pages seam answered by the help tour: the start-up flow presents it at
// the first start of a client version and takes it down when it ends.
class QXHelpPagesHook final : public CoreHooks::HelpPages
{
public:
    [[nodiscard]] std::unique_ptr<Screen> createHelpScreen(std::function<void()> finished) override;
};
