#pragma once

// How another user stands to the signed-in account. The numbers are the ones the
// rest of the app stores and compares, so keep them stable.
enum class QXUserRelation : int {
    Self = 0,
    Stranger = 1,
    Friend = 2,
    RequestSent = 3,
    RequestReceived = 4,
};
