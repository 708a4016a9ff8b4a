#pragma once
// A file written whole or not at all: the new contents go to a temporary
// file beside it, which takes the file's name only once complete.

#include <QIODevice>
#include <QString>

#include <functional>

// `write` fills the device and says whether it could. On success the file
// at `path` holds what it wrote; otherwise the file is left as it was and
// `error` says why (the device's own error, else `failure`).
bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, const QString& failure,
                     QString& error);
