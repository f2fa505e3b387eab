#pragma once

// Registers the user report composer, made by class name. Safe to call twice.
void installReport();
