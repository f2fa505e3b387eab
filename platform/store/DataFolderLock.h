#pragma once

#include <QString>

// One running instance per data folder: the first start holds "<folder>/duv.lock" for
// as long as it runs; a later start on the same folder cannot take it and must not
// touch the folder's files. The lock is the kernel's, on the open file: an instance
// that dies lets go of it with its files, so what it left is taken over.
class DataFolderLock final
{
public:
    explicit DataFolderLock(const QString& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// True when this start holds the folder now (also when it already did).
    bool tryLock();
    [[nodiscard]] bool isLocked() const { return m_fd >= 0; }
    [[nodiscard]] QString path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1; // open and locked while held
};
