#pragma once
// The most recently opened files, newest first, kept in the profile under
// one section with the keys File1, File2, ...

#include <QSettings>
#include <QString>
#include <QStringList>

class RecentFileList {
public:
    RecentFileList(const QString& section, int size);

    int GetSize() const { return size_; }
    int Count() const { return int(entries_.size()); }
    QString operator[](int index) const { return entries_.value(index); }
    const QStringList& Entries() const { return entries_; }

    // Puts the file first; an entry for the same file moves up, and the
    // oldest entry drops out of a full list. A path with a line break is
    // not kept (the profile stores one line per entry).
    void Add(const QString& path);
    void Remove(int index);

    void ReadList(QSettings& profile);
    void WriteList(QSettings& profile) const;

private:
    QString section_;
    int size_;
    QStringList entries_;
};
