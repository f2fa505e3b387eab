/*
 * Wraps a user with a distance for the nearby grid and list, and derives avatar URLs at two
 * qualities and a caption from the nickname.
 */
#include "people/nearby/NearByUser.h"

#include "core/model/QXUtilities.h"
#include "people/nearby/NearByUserSource.h"

namespace {

constexpr QXImageQuality kPhotoQuality = 4;
constexpr QXImageQuality kThumbQuality = 3;

} // namespace

NearByUser::NearByUser(QXUserPtr user, double distance)
    : m_user(user ? std::move(user) : std::make_shared<QXUser>())
    , m_distance(distance)
{ }

NearByUser::~NearByUser() = default;

NearByUserSource* NearByUser::photoSource() const
{
    return m_photoSource;
}

void NearByUser::setPhotoSource(NearByUserSource* source)
{
    m_photoSource = source;
}

QString NearByUser::urlForVersion() const
{
    return QXUtilities::imagePath(m_user->avatar(), kPhotoQuality);
}

QString NearByUser::thumbUrl() const
{
    const QString avatar = QXUtilities::imagePath(m_user->avatar(), kThumbQuality);
    if (!avatar.isEmpty())
        return avatar;
    // Gender 1 gets the male default face; every other value gets the female one.
    return m_user->gender() == 1 ? QStringLiteral("bundle://common-avatar-male@2x.png")
                                 : QStringLiteral("bundle://common-avatar-female@2x.png");
}

QString NearByUser::caption() const
{
    return m_user->nickname();
}
