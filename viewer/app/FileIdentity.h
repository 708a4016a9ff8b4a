#pragma once

#include <QString>

// True when both paths name the same file: by the canonical path (links
// and "." or ".." resolved) where both files exist, else by absolute path.
bool isSameFile(const QString& a, const QString& b);
