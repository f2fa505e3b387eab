#pragma once

#include "publishing/compose/QXPostType.h"

#include <functional>
#include <memory>

class QXPostController;
class Screen;

// Which pane controller fills which slot of a compose screen. Install functions
// register the panes at start-up (the emoji, photo and share panes with the compose
// framework; the place and event panes with their own folder). A slot whose pane is not
// registered stays empty and its tab is hidden on every compose screen.
//
// A factory hands over a new Screen that adopts QXPostControllerDelegate, its title the
// tab's style name; the compose screen takes it.
class QXPostPaneRegistry final
{
public:
    using Factory = std::function<std::unique_ptr<Screen>(QXPostController* controller)>;

    QXPostPaneRegistry() = delete;

    static void registerPane(QXPostPane pane, Factory factory);
    static void unregisterPane(QXPostPane pane);
    [[nodiscard]] static bool hasPane(QXPostPane pane);
    /// A new pane for `controller`, or null when none is registered for `pane`.
    [[nodiscard]] static std::unique_ptr<Screen> createPane(
        QXPostPane pane, QXPostController* controller);
};
