/*
 * Builds a two-wheel province and city picker inside an action sheet and keeps one location object
 * in step with the current choice. The province list is read from a property-list file, with
 * unusable entries filtered out. Picking a province reloads the city wheel and selects its first
 * city; picking a city copies its name and coordinates into the location. The confirm button is
 * enabled only while a city is chosen.
 */
#include "core/location/QXLocateView.h"

#include "platform/device/PropertyList.h"
#include "platform/framework/ImageLoader.h"
#include "platform/kit/Button.h"
#include "platform/kit/PickerView.h"

#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <optional>

namespace {

const QString kCancelTitle = QStringLiteral("取消");
const QString kLocateTitle = QStringLiteral("确定");
// The province wheel is a little wider: its names are longer.
const QList<int> kWheelWidths { 11, 9 };

// Accepts only values that convert to a finite double, so text, NaN and infinity are rejected.
std::optional<double> coordinate(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

QXLocateView::QXLocateView(const QString& title, QObject* context, Handler answer, QWidget* parent)
    : QXLocateView(title, loadProvinces(), context, std::move(answer), parent)
{ }

QXLocateView::QXLocateView(const QString& title, const QList<Province>& provinces, QObject* context,
    Handler answer, QWidget* parent)
    : ActionSheet(title, QString(), QString(), {}, parent)
    , m_provinces(provinces)
    , m_locate(std::make_shared<QXLocation>())
{
    addButton(kCancelTitle);
    addButton(kLocateTitle);
    setCancelButtonIndex(kCancelButtonIndex);
    setButtonsInOneRow(true);
    setHandler(context, std::move(answer));
    setupPicker();
    // Must come after the buttons and the picker exist, because chooseProvince fills the city
    // wheel and chooseCity enables the confirm button. With an empty list this leaves state and
    // city null and confirm disabled.
    chooseProvince(0);
}

QXLocateView::~QXLocateView() = default;

QString QXLocateView::bundlePlistPath()
{
    return ImageLoader::resourceRoot() + QStringLiteral("/plists/") + kPlistName;
}

QList<QXLocateView::Province> QXLocateView::loadProvinces(const QString& path)
{
    const PropertyList::Result read = PropertyList::readFile(path);
    if (!read.ok()) {
        qWarning("QXLocateView: cannot read the city list: %s", qPrintable(read.error));
        return {};
    }
    QList<Province> provinces;
    // A root that is not a list yields no provinces.
    for (const QVariant& entry : read.value->toList()) {
        const QVariantMap map = entry.toMap();
        const QString name = map.value(QStringLiteral("State")).toString();
        // Provinces without a name are skipped. A named province with no usable city is kept, with
        // an empty city wheel.
        if (name.isEmpty())
            continue;
        Province province { name, {} };
        for (const QVariant& cityEntry : map.value(QStringLiteral("Cities")).toList()) {
            const QVariantMap city = cityEntry.toMap();
            const QString cityName = city.value(QStringLiteral("city")).toString();
            const auto lat = coordinate(city.value(QStringLiteral("lat")));
            const auto lon = coordinate(city.value(QStringLiteral("lon")));
            if (!cityName.isEmpty() && lat && lon)
                province.cities.append({ cityName, *lat, *lon });
        }
        provinces.append(province);
    }
    return provinces;
}

void QXLocateView::setupPicker()
{
    m_picker = new PickerView;
    m_picker->setNumberOfComponents(2);
    m_picker->setComponentWidths(kWheelWidths);
    QStringList names;
    for (const Province& province : m_provinces)
        names.append(province.name);
    m_picker->setRows(0, names);
    connect(m_picker, &PickerView::rowSelected, this, &QXLocateView::pickerDidSelect);
    setContentView(m_picker, true);
}

void QXLocateView::pickerDidSelect(int row, int component)
{
    if (component == 0)
        chooseProvince(row);
    else
        chooseCity(row);
}

void QXLocateView::chooseProvince(int row)
{
    const bool known = row >= 0 && row < m_provinces.size();
    // An out-of-range row empties the city wheel and clears the state.
    m_cities = known ? m_provinces[row].cities : QList<City>();
    QStringList names;
    for (const City& city : m_cities)
        names.append(city.name);
    m_picker->setRows(1, names);
    // Resets the city wheel to its first row, to match the chooseCity(0) below.
    m_picker->selectRow(0, 1, false);
    m_locate->setState(known ? m_provinces[row].name : QString());
    chooseCity(0);
}

void QXLocateView::chooseCity(int row)
{
    const bool known = row >= 0 && row < m_cities.size();
    if (known) {
        const City& city = m_cities[row];
        m_locate->setCity(city.name);
        m_locate->setLatitude(city.latitude);
        m_locate->setLongitude(city.longitude);
    } else {
        m_locate->setCity(QString());
        // With no city, the coordinates fall back to zero and confirm is disabled.
        m_locate->setLatitude(0);
        m_locate->setLongitude(0);
    }
    if (Button* locate = button(kLocateButtonIndex))
        locate->setEnabled(known);
}

void QXLocateView::cancel()
{
    tapButton(kCancelButtonIndex);
}

void QXLocateView::confirm()
{
    // Does nothing while the button is disabled, so the handler never gets index 1 without a city.
    if (Button* b = button(kLocateButtonIndex); b && b->isEnabled())
        tapButton(kLocateButtonIndex);
}
