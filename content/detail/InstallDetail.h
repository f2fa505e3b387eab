#pragma once

// Registers the medium detail screens and their composers. Safe to call twice.
void installDetail();
