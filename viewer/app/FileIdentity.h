#pragma once

#include <QString>
#include <QStringList>

// True when both paths name the same file: by the canonical path (links
// and "." or ".." resolved) where both files exist, else by absolute path.
bool isSameFile(const QString& a, const QString& b);

// Names that tell the files apart: each path's file name, preceded, where
// several paths share it, by as many of its folders as it takes to part
// them ("run1/finite.con" and "run2/finite.con").
QStringList distinctNames(const QStringList& paths);
