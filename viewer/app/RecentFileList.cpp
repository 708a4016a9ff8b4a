/*
 * Keeps the recent paths in memory, capped at size_. Add and Remove change the list, and ReadList
 * and WriteList load it from and store it to one profile group, where entry i lives under key
 * File(i+1).
 */
#include "RecentFileList.h"

#include "FileIdentity.h"

#include <QFileInfo>

namespace {

QString keyOf(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

} // namespace

RecentFileList::RecentFileList(const QString& section, int size) : section_(section), size_(size) {}

void RecentFileList::Add(const QString& path)
{
    if (path.isEmpty() || path.contains('\n') || path.contains('\r'))
        return;
    const QString full = QFileInfo(path).absoluteFilePath();
    // Walking backwards lets removeAt drop every entry for the same file without skipping the one
    // after it.
    for (qsizetype i = entries_.size() - 1; i >= 0; --i)
        if (isSameFile(entries_[i], full))
            entries_.removeAt(i);
    entries_.prepend(full);
    // The new entry goes first, so trimming from the end drops the oldest.
    while (entries_.size() > size_)
        entries_.removeLast();
}

void RecentFileList::Remove(int index)
{
    if (index >= 0 && index < entries_.size())
        entries_.removeAt(index);
}

void RecentFileList::ReadList(QSettings& profile)
{
    entries_.clear();
    profile.beginGroup(section_);
    for (int i = 0; i < size_; ++i) {
        const QString path = profile.value(keyOf(i)).toString();
        if (!path.isEmpty())
            entries_ << path;
    }
    profile.endGroup();
}

void RecentFileList::WriteList(QSettings& profile) const
{
    profile.beginGroup(section_);
    // Clearing the whole group first keeps File keys left over from a longer list from coming back
    // on the next read.
    profile.remove(QString());
    for (int i = 0; i < entries_.size(); ++i)
        profile.setValue(keyOf(i), entries_[i]);
    profile.endGroup();
    profile.sync();
}
