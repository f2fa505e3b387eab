#pragma once

// What the cropper makes: the square avatar or the wide profile background.
enum QXImageEditingType { QXImageEditingTypeAvatar = 1, QXImageEditingTypeBackground = 2 };
