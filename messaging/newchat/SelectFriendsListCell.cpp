/*
 * A FriendsListCell under its own class, adding no behaviour.
 */
#include "messaging/newchat/SelectFriendsListCell.h"

SelectFriendsListCell::SelectFriendsListCell(CellStyle style, QWidget* parent)
    : FriendsListCell(style, parent)
{ }

SelectFriendsListCell::~SelectFriendsListCell() = default;
