#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One running instance per data folder: the first start holds "<folder>/duv.lock" for
// as long as it runs; a later start on the same folder cannot take it and must not
// touch the folder's files. A lock left by an instance that died is taken over.
class DataFolderLock final
{
public:
    explicit DataFolderLock(const QString& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// True when this start holds the folder now (also when it already did).
    bool tryLock();
    [[nodiscard]] bool isLocked() const;
    [[nodiscard]] QString path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
