#pragma once

// Registers the feed screens. Safe to call twice.
void installFeed();
