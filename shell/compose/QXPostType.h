#pragma once

// The kind of compose screen: which post-bar tabs it shows and which pane comes first.
// Any value not listed behaves like QXPostTypePlain.
enum QXPostType : int {
    QXPostTypeMood = 0,
    QXPostTypePhoto = 1,
    QXPostTypeEvent = 2,
    QXPostTypeWallPost = 3,
    QXPostTypeComment = 4,
    QXPostTypeReport = 5,
    QXPostTypeFeedback = 6,
    QXPostTypePhotoComment = 7,
    QXPostTypePlain = 8,
};
