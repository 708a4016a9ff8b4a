/*
 * Holds one contour document: the data read from a file, with derived components appended, its
 * path and title, and lazily built caches of the automatic deformation factor and the mesh
 * outline. The file is either VTK XML or the format ContourFileReader reads. open reads a file and
 * resets the caches. reload rereads the same path, replaces the data only when it differs, and
 * emits reloaded or reloadFailed. watchFile lets a file-system watcher trigger reload through a
 * single-shot timer. save writes only the components that came from the file and then adopts the
 * new path.
 */
#include "Document.h"

#include "ContourFileReader.h"
#include "ContourFileWriter.h"
#include "ContourPainter.h"
#include "DerivedData.h"
#include "FileIdentity.h"
#include "LineReader.h"
#include "ShapeView.h"
#include "VtuFileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

const char* const Document::kUnexpectedFormat = "Unexpected file format.";
// A hook that is null unless set. When set, read calls it with the file name and the candidate
// arrays to choose the displacement. An empty answer falls back to the file's default.
QString (*Document::askDisplacement)(const QString&, const QStringList&) = nullptr;

namespace {

// The error pointer may be null when the caller wants no text.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

Document::Document(QObject* parent) : QObject(parent) {}

void Document::setTitle(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    emit titleChanged(title_);
}

// Reads the file at path into data (with its derived components); on
// failure error says why and data is untouched.
bool Document::read(const QString& path, ContourData& data, int& fileComponents, QString& displacement,
                    QString* error)
{
    QFile file(path);
    // A file that is missing gets a different message from one that exists but cannot be opened.
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path))
            setError(error, path + "\nCannot find this file.\n"
                                   "Please verify that the correct path and file name are given.");
        else
            setError(error, QStringLiteral("Failed to open document."));
        return false;
    }
    ContourData read;
    // peek does not consume bytes, so the text reader still starts at the beginning. An empty file
    // skips both branches and yields empty data, which read counts as success.
    if (file.size() != 0 && vtu::looksLikeVtu(file.peek(64))) {
        // A VTK XML file: read whole (its arrays may lie anywhere in it).
        const QByteArray bytes = file.readAll();
        vtu::VtuFile vtuFile;
        std::string reason;
        std::optional<ContourData> got;
        if (vtuFile.parse(bytes, reason)) {
            // A displacement already chosen is reused. Because reload passes displacement_ here, a
            // reread keeps the same array without asking again.
            if (displacement.isEmpty()) {
                const std::vector<std::string> candidates = vtuFile.displacementCandidates();
                // The user is asked only when there are several candidates, the hook is set, and
                // the file names no displacement itself.
                if (candidates.size() > 1 && askDisplacement && !vtuFile.hasNamedDisplacement()) {
                    QStringList names;
                    for (const std::string& name : candidates)
                        names << QString::fromStdString(name);
                    displacement = askDisplacement(QFileInfo(path).fileName(), names);
                }
                if (displacement.isEmpty())
                    displacement = QString::fromStdString(vtuFile.defaultDisplacement());
            }
            got = vtuFile.read(displacement.toStdString(), reason);
        }
        if (!got) {
            setError(error, QFileInfo(path).fileName() + ": cannot be shown: " + QString::fromStdString(reason) + ".");
            return false;
        }
        read = std::move(*got);
    } else if (file.size() != 0) {
        LineReader in(file);
        std::optional<ContourData> got = ContourFileReader::read(in);
        if (!got) {
            setError(error, QString::fromLatin1(kUnexpectedFormat));
            return false;
        }
        read = std::move(*got);
    }
    // fileComponents counts the components before the derived ones are appended; save uses that
    // count to write only what the file held.
    fileComponents = read.nComponents();
    appendDerivedComponents(read);
    // The caller's data is assigned only here, at the end, so any earlier failure leaves it
    // untouched.
    data = std::move(read);
    return true;
}

bool Document::open(const QString& path, QString* error)
{
    QString displacement;
    if (!read(path, data_, fileComponents_, displacement, error))
        return false;
    displacement_ = displacement;
    // The caches are cleared so the factor and outline are worked out again for the new data.
    automaticFactor_.reset();
    factorAspect_.reset();
    outline_.reset();
    staleReason_.clear();
    pathName_ = QFileInfo(path).absoluteFilePath();
    setTitle(QFileInfo(path).fileName());
    return true;
}

bool Document::reload(QString* error)
{
    if (pathName_.isEmpty()) {
        setError(error, QStringLiteral("The document has no file."));
        return false;
    }
    QString reason;
    ContourData data;
    int fileComponents = 0;
    // An empty file (one being written anew) is no replacement for the data.
    if (!read(pathName_, data, fileComponents, displacement_, &reason) || (data.isEmpty() && !data_.isEmpty())) {
        if (reason.isEmpty())
            reason = QStringLiteral("The file is empty.");
        setError(error, reason);
        // staleReason_ records why the data shown no longer matches the file. The next successful
        // reload clears it.
        staleReason_ = reason;
        emit reloadFailed(reason);
        return false;
    }
    staleReason_.clear();
    // Unchanged data keeps both caches. Changed data drops the outline to be rebuilt on demand.
    // The factor is recomputed at once only if automaticFactor already recorded an aspect;
    // otherwise no factor was ever cached.
    const bool changed = !sameData(data, data_);
    if (changed) {
        data_ = std::move(data);
        fileComponents_ = fileComponents;
        outline_.reset();
        if (factorAspect_)
            automaticFactor_ = autoFactorForView(data_, *factorAspect_);
    }
    emit reloaded(changed);
    return true;
}

void Document::watchFile(bool watch)
{
    if (!watch) {
        watcher_.reset();
        reloadTimer_.reset();
        return;
    }
    // With no path, or with a watcher already running, this does nothing.
    if (pathName_.isEmpty() || watcher_)
        return;
    watcher_ = std::make_unique<QFileSystemWatcher>(QStringList{pathName_});
    reloadTimer_ = std::make_unique<QTimer>();
    reloadTimer_->setSingleShot(true);
    reloadTimer_->setInterval(kReloadDelayMs);
    connect(reloadTimer_.get(), &QTimer::timeout, this, [this] {
        // A file replaced by renaming another onto it is watched anew.
        if (!watcher_->files().contains(pathName_) && QFileInfo::exists(pathName_))
            watcher_->addPath(pathName_);
        reload();
    });
    // Each change notice restarts the timer, so a burst of notices leads to one reload,
    // kReloadDelayMs after the last notice.
    connect(watcher_.get(), &QFileSystemWatcher::fileChanged, reloadTimer_.get(), qOverload<>(&QTimer::start));
}

bool Document::save(const QString& path, QString* error)
{
    // Saving onto the document's own file writes nothing and reports success.
    if (isSameFile(path, pathName_))
        return true;
    if (data_.isEmpty()) {
        setError(error, QStringLiteral("The document holds no contour data to save."));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, path + "\n" + file.errorString());
        return false;
    }
    std::string reason;
    // When derived components were appended, the writer gets withComponents(data_,
    // fileComponents_) instead of the full data.
    const bool written = data_.nComponents() == fileComponents_
                             ? ContourFileWriter::write(data_, file, reason)
                             : ContourFileWriter::write(withComponents(data_, fileComponents_), file, reason);
    if (!written) {
        // QSaveFile replaces the target only on commit, so cancelling leaves any existing file as
        // it was.
        file.cancelWriting();
        setError(error, path + "\n" + QString::fromStdString(reason));
        return false;
    }
    if (!file.commit()) {
        setError(error, path + "\n" + file.errorString());
        return false;
    }
    // The new file holds this document: it becomes the document's file.
    pathName_ = QFileInfo(path).absoluteFilePath();
    setTitle(QFileInfo(path).fileName());
    // If the old path was being watched, the watcher is restarted so that it follows the new path.
    if (watcher_) {
        watchFile(false);
        watchFile(true);
    }
    return true;
}

QStringList Document::componentNames() const
{
    QStringList names;
    for (const std::string& name : data_.componentNames)
        names << QString::fromLocal8Bit(name.data(), qsizetype(name.size()));
    return names;
}

double Document::automaticFactor(double aspect)
{
    // The first caller's aspect fixes the factor. Later calls with another aspect get the cached
    // value until open resets it.
    if (!automaticFactor_) {
        factorAspect_ = aspect;
        automaticFactor_ = autoFactorForView(data_, aspect);
    }
    return *automaticFactor_;
}

const MeshOutline& Document::outline()
{
    // The outline is built on first use and rebuilt after open or after a reload that changed the
    // data.
    if (!outline_)
        outline_ = std::make_unique<MeshOutline>(data_);
    return *outline_;
}
