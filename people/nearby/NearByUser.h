#pragma once

#include "core/model/QXUser.h"
#include "platform/framework/table/TableItem.h"

#include <QPointer>
#include <memory>

class NearByUserSource;

// One user of a nearby reply: the user, how far away (kilometres) and, in the grid,
// the position in the loaded list with the source that holds it. The item of both
// the grid's rows and the list's rows.
class NearByUser final : public TableItem
{
public:
    explicit NearByUser(QXUserPtr user, double distance = 0);
    ~NearByUser() override;

    [[nodiscard]] const QXUserPtr& user() const { return m_user; }
    [[nodiscard]] double distance() const { return m_distance; }

    /// Position in the grid source's list from 0; 0 in the list.
    [[nodiscard]] int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    /// The grid source holding this user; null in the list.
    [[nodiscard]] NearByUserSource* photoSource() const;
    void setPhotoSource(NearByUserSource* source);

    /// The avatar at the large-thumbnail quality, whatever version is asked for.
    [[nodiscard]] QString urlForVersion() const;
    /// The avatar as a tile shows it, or the default face of the user's gender.
    [[nodiscard]] QString thumbUrl() const;
    [[nodiscard]] QString caption() const;

private:
    QXUserPtr m_user;
    double m_distance = 0;
    int m_index = 0;
    QPointer<NearByUserSource> m_photoSource;
};

using NearByUserPtr = std::shared_ptr<NearByUser>;
