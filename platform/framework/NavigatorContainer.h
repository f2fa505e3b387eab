#pragma once

class NavigationStack;

// A screen that holds navigation stacks of its own (a side-panel container, a
// deck). While such a screen is the navigator's root, every screen the navigator
// pushes lands on the stack it names here, whichever part of the app opens the URL.
// Implement it next to the Screen base:
//
//   class MenuViewController final : public SidePanelContainer, public NavigatorContainer
//   {
//       NavigationStack* navigatorStack() const override { return centerStack(); }
//   };
//
// A container the navigator opens always becomes the navigator's root.
class NavigatorContainer
{
public:
    virtual ~NavigatorContainer() = default;

    /// The stack that receives pushes now (its centre's stack), or null when it has none.
    [[nodiscard]] virtual NavigationStack* navigatorStack() const = 0;
};
