/*
 * Compares paths for file identity and shortens a set of paths to the fewest trailing parts that
 * tell them apart. Both functions work on absolute paths, so relative names are resolved against
 * the current folder first.
 */
#include "FileIdentity.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

bool isSameFile(const QString& a, const QString& b)
{
    // Empty paths never match, not even each other.
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    // Where either file is missing its canonical path cannot be had, so the absolute paths are
    // compared as text.
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

QStringList distinctNames(const QStringList& paths)
{
    // Each path's parts from the file name up, and how many of them it shows.
    QList<QStringList> parts;
    for (const QString& path : paths) {
        QStringList up = QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath()).split(QLatin1Char('/'));
        up.removeAll(QString());
        std::reverse(up.begin(), up.end());
        parts << up;
    }
    const auto shown = [&parts](int i, int count) { return parts[i].mid(0, count); };
    QList<int> counts(paths.size(), 1);
    // Example: /a/run1/finite.con and /a/run2/finite.con both show finite.con, so both grow to two
    // parts and differ as run1/finite.con and run2/finite.con; equal paths stop once all their
    // parts are shown.
    for (bool grew = true; grew;) {
        // Every path whose shown parts another one shows too shows one more.
        QList<int> next = counts;
        for (int i = 0; i < paths.size(); ++i)
            for (int j = 0; j < paths.size(); ++j)
                if (i != j && shown(i, counts[i]) == shown(j, counts[j]) && counts[i] < parts[i].size())
                    next[i] = counts[i] + 1;
        grew = next != counts;
        counts = next;
    }
    QStringList names;
    for (int i = 0; i < paths.size(); ++i) {
        QStringList name = shown(i, counts[i]);
        std::reverse(name.begin(), name.end());
        names << name.join(QLatin1Char('/'));
    }
    return names;
}
