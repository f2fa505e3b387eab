#pragma once

#include "core/model/QXLocation.h"
#include "platform/kit/ActionSheet.h"

#include <QList>
#include <QString>

class PickerView;

// The manual city picker: a bottom sheet with a title, two wheels (the
// provinces, and the cities of the chosen province) and the buttons "取消"
// (index 0) and "确定" (index 1). The answer handler gets the index at once,
// while the sheet slides away; locate() then holds the choice: the province as
// state, the city, and the city's coordinates as the list gives them (no datum
// shift). The choice starts at the first city of the first province.
//
// The list comes from the bundle file "ProvincesAndCities.plist": provinces in
// wheel order, each {"State": name, "Cities": [{"city", "lat", "lon"}]}. A
// missing or broken list, or a province without cities, leaves "确定" disabled
// rather than answering with no city.
class QXLocateView final : public ActionSheet
{
    Q_OBJECT

public:
    static constexpr int kCancelButtonIndex = 0;
    static constexpr int kLocateButtonIndex = 1;
    static inline const QString kPlistName = QStringLiteral("ProvincesAndCities.plist");

    struct City
    {
        QString name;
        double latitude = 0;
        double longitude = 0;
    };
    struct Province
    {
        QString name;
        QList<City> cities;
    };

    /// Reads the bundle's list. `answer` runs only while `context` lives.
    QXLocateView(const QString& title, QObject* context, Handler answer, QWidget* parent = nullptr);
    QXLocateView(const QString& title, const QList<Province>& provinces, QObject* context,
        Handler answer, QWidget* parent = nullptr);
    ~QXLocateView() override;

    /// The bundle's list; empty when it is missing or unreadable. Cities without
    /// finite coordinates are left out.
    [[nodiscard]] static QList<Province> loadProvinces(const QString& path = bundlePlistPath());
    [[nodiscard]] static QString bundlePlistPath();

    /// The current choice; never null.
    [[nodiscard]] const QXLocationPtr& locate() const { return m_locate; }
    [[nodiscard]] const QList<Province>& provinces() const { return m_provinces; }
    /// The cities of the chosen province.
    [[nodiscard]] const QList<City>& cities() const { return m_cities; }
    [[nodiscard]] PickerView* locatePicker() const { return m_picker; }

    /// The buttons' actions, as if tapped.
    void cancel();
    void confirm();

private:
    void setupPicker();
    void pickerDidSelect(int row, int component);
    void chooseProvince(int row);
    void chooseCity(int row);

    QList<Province> m_provinces;
    QList<City> m_cities;
    QXLocationPtr m_locate;
    PickerView* m_picker = nullptr;
};
