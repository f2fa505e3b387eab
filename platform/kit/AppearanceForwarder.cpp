/*
 * Maps each step onto Screen's transition calls for every non-null child, in order. Both Will
 * steps begin a transition toward appearing or disappearing, and both Did steps end it.
 */
#include "platform/kit/AppearanceForwarder.h"

#include "platform/kit/Screen.h"

void AppearanceForwarder::forward(Step step, bool animated, std::initializer_list<Screen*> children)
{
    for (Screen* child : children) {
        if (!child)
            continue;
        switch (step) {
        case Step::WillAppear:
            child->beginAppearanceTransition(true, animated);
            break;
        case Step::WillDisappear:
            child->beginAppearanceTransition(false, animated);
            break;
        case Step::DidAppear:
        case Step::DidDisappear:
            child->endAppearanceTransition();
            break;
        }
    }
}
