#pragma once

#include "platform/store/JsonFileSaver.h"
#include "platform/store/JsonObjectFile.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// The app's small settings and state: typed values under text keys, kept in one
// JSON file, AppPaths::dataDirectory()/"defaults.json", rewritten atomically after
// every change. The writing happens on a thread of its own (JsonFileSaver), so a
// change never waits for the disk; synchronize() waits for it, and so do the end of
// the application and of the instance.
//
// Stored shapes: texts, numbers, flags, lists and nested maps as their JSON
// counterparts. Dates are stored as ISO 8601 text in UTC with milliseconds
// ("2012-05-01T08:30:00.000Z"), also inside maps and lists; dateValue() and
// dateMapValue() read them back, and accept seconds since 1970 as a number too.
//
// Reads never fail: a missing key or a value of another type gives the empty
// value or the fallback. A file that cannot be parsed is kept as
// "defaults.json.corrupt" and the defaults start empty. The file and that copy are
// the owner's alone (0600): they hold the account's e-mail and last position.
// When the file cannot be written the values live on in memory; the first failure
// is logged and handed to the write-failure handler (the app tells the member) from
// the event loop, or by synchronize() if that comes first.
//
// Secrets never go here: use SecretStore.
// Main thread only.
class UserDefaults final
{
public:
    [[nodiscard]] static UserDefaults& standard();
    // Drops the shared instance; the next standard() reads the file under the
    // then current data directory.
    static void resetForTests();

    [[nodiscard]] QString filePath() const { return m_file.path(); }
    [[nodiscard]] QStringList keys() const;
    [[nodiscard]] bool contains(const QString& key) const;

    // The stored value as Qt sees its JSON form (dates come back as their text).
    [[nodiscard]] QVariant value(const QString& key) const;
    [[nodiscard]] QString stringValue(const QString& key) const;
    [[nodiscard]] qint64 integerValue(const QString& key, qint64 fallback = 0) const;
    [[nodiscard]] double doubleValue(const QString& key, double fallback = 0.0) const;
    [[nodiscard]] bool boolValue(const QString& key, bool fallback = false) const;
    [[nodiscard]] QStringList stringList(const QString& key) const;
    // Invalid when absent or unreadable.
    [[nodiscard]] QDateTime dateValue(const QString& key) const;
    [[nodiscard]] QVariantMap mapValue(const QString& key) const;
    // A map of text to date; entries that are not dates are left out.
    [[nodiscard]] QMap<QString, QDateTime> dateMapValue(const QString& key) const;

    // A null or invalid QVariant removes the key.
    void setValue(const QString& key, const QVariant& value);
    void setDateMap(const QString& key, const QMap<QString, QDateTime>& map);
    // Several keys in one write; null values remove their keys.
    void setValues(const QVariantMap& values);
    void remove(const QString& key);
    void remove(const QStringList& keys);
    /// Waits until the file holds every change made so far; false when it could not
    /// be written.
    bool synchronize();

    // Called once per run, at the first write that fails; the app installs its alert.
    static void setWriteFailureHandler(std::function<void()> handler);

    // Exposed for the tests of the stored shape.
    [[nodiscard]] static QJsonValue toJson(const QVariant& value);
    [[nodiscard]] static QDateTime dateFromJson(const QJsonValue& value);

private:
    explicit UserDefaults(const QString& path);
    ~UserDefaults();
    friend std::default_delete<UserDefaults>;

    bool applyValue(const QString& key, const QJsonValue& value);
    void write();

    void tellWriteFailure();

    JsonObjectFile m_file;
    QJsonObject m_values;
    bool m_toldWriteFailure = false;
    JsonFileSaver m_saver;

    static std::unique_ptr<UserDefaults> s_standard;
};
