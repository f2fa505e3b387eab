/*
 * Adds nothing to the cached friend row; it gives participant rows a class of their own.
 */
#include "content/events/ParticipatorListCell.h"

ParticipatorListCell::ParticipatorListCell(CellStyle style, QWidget* parent)
    : CachedFriendsListCell(style, parent)
{ }

ParticipatorListCell::~ParticipatorListCell() = default;
