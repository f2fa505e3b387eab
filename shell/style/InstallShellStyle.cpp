/*
 * Wraps the default style sheet and navigation style installers in one core style-sheet hook, and
 * gives ownership of that hook to CoreHooks.
 */
#include "shell/style/InstallShellStyle.h"

#include "core/app/CoreHooks.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "shell/style/QXNavigationStyle.h"

namespace {

class ShellStyleHook final : public CoreHooks::StyleSheet
{
public:
    void install() override
    {
        QXDefaultStyleSheet::install();
        QXNavigationStyle::install();
    }
};

} // namespace

void installShellStyle()
{
    CoreHooks::setStyleSheet(std::make_unique<ShellStyleHook>());
}
