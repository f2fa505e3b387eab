#pragma once

#include <QLatin1String>

namespace UserListFields {

/// What a user row of the friends and block lists shows.
inline constexpr QLatin1String kRowFields {
    "id,url,gender,location,loginTime,nickname,status,constellation,signature,birthday,"
    "isPrimaryAuthenticate,isAdvanceAuthenticate,tags"
};

} // namespace UserListFields
