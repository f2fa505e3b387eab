#pragma once

// Registers the profile form and its editors. Safe to call twice.
void installEditing();
