/*
 * Writes through QSaveFile, so the target is replaced only when the callback succeeds and the
 * commit works; the error is the device's text, else the caller's failure text.
 */
#include "AtomicFile.h"

#include <QSaveFile>

bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, const QString& failure,
                     QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    if (!write(file)) {
        error = file.error() != QFileDevice::NoError ? file.errorString() : failure;
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
