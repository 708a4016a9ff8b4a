#include "Document.h"

#include "ContourFileReader.h"
#include "ContourFileWriter.h"
#include "ContourPainter.h"
#include "DerivedData.h"
#include "FileIdentity.h"
#include "LineReader.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

const char* const Document::kUnexpectedFormat = "Unexpected file format.";

namespace {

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

bool Document::open(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path))
            setError(error, path + "\nCannot find this file.\n"
                                   "Please verify that the correct path and file name are given.");
        else
            setError(error, QStringLiteral("Failed to open document."));
        return false;
    }
    ContourData data;
    if (file.size() != 0) {
        LineReader in(file);
        std::optional<ContourData> read = ContourFileReader::read(in);
        if (!read) {
            setError(error, QString::fromLatin1(kUnexpectedFormat));
            return false;
        }
        data = std::move(*read);
    }
    fileComponents_ = data.nComponents();
    appendDerivedComponents(data);
    data_ = std::move(data);
    automaticFactor_.reset();
    locator_.reset();
    outline_.reset();
    pathName_ = QFileInfo(path).absoluteFilePath();
    setTitle(QFileInfo(path).fileName());
    return true;
}

bool Document::save(const QString& path, QString* error)
{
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
    const bool written = data_.nComponents() == fileComponents_
                             ? ContourFileWriter::write(data_, file, reason)
                             : ContourFileWriter::write(withComponents(data_, fileComponents_), file, reason);
    if (!written) {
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
    return true;
}

QStringList Document::componentNames() const
{
    QStringList names;
    for (const std::string& name : data_.componentNames)
        names << QString::fromLocal8Bit(name.data(), qsizetype(name.size()));
    return names;
}

double Document::automaticFactor(double width, double height)
{
    if (!automaticFactor_)
        automaticFactor_ = autoFactor(data_, width, height);
    return *automaticFactor_;
}

const MeshOutline& Document::outline()
{
    if (!outline_)
        outline_ = std::make_unique<MeshOutline>(data_);
    return *outline_;
}

const inspect::ElementLocator& Document::locator(double factor)
{
    if (!locator_ || locator_->factor() != factor)
        locator_ = std::make_unique<inspect::ElementLocator>(outline().mesh(), factor);
    return *locator_;
}
