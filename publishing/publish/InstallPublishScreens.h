#pragma once

// Registers the publish screens with the side menu: its publish chooser opens them.
void installPublishScreens();
