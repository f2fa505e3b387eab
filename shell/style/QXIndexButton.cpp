/*
 * Holds the index button's out-of-line destructor; until setIndex is called, the index is 0.
 */
#include "shell/style/QXIndexButton.h"

QXIndexButton::~QXIndexButton() = default;
