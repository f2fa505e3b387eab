#pragma once

// Registers a user's photo and feeling lists. Safe to call twice.
void installAlbum();
