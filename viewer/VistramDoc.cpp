/*
 * Holds one contour data set and its model extent, the width and height of the data's bounds and
 * their centre. Opening reads the file through ContourFileReader and then sets the extent, path
 * and title. Saving writes through ContourFileWriter into a QSaveFile and switches the document to
 * the new file. titleChanged and contentsChanged tell listeners about changes.
 */
#include "VistramDoc.h"

#include "ContourFileReader.h"
#include "ContourFileWriter.h"
#include "FileIdentity.h"
#include "LineReader.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

const char* const CVistramDoc::kUnexpectedFormat = "Unexpected file format.";

namespace {

// Callers pass null when they do not need the reason.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

CVistramDoc::CVistramDoc(QObject* parent) : QObject(parent) {}

void CVistramDoc::setTitle(const QString& title)
{
    // Same title, no signal, so the window titles are not rebuilt for nothing.
    if (title == title_)
        return;
    title_ = title;
    emit titleChanged(title_);
}

bool CVistramDoc::OnNewDocument()
{
    conData.clear();
    modelWidth = modelHeight = 1.0;
    centreX = centreY = 0.0;
    pathName_.clear();
    emit contentsChanged();
    return true;
}

bool CVistramDoc::OnOpenDocument(const QString& path, QString* error)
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
    // An empty file opens as an empty document rather than failing the format check.
    if (file.size() == 0) {
        conData.clear();
    } else {
        LineReader in(file);
        // On a format error, the path and title stay as they were.
        if (!ContourFileReader::read(in, conData)) {
            setError(error, QString::fromLatin1(kUnexpectedFormat));
            return false;
        }
    }
    setExtentFromData();
    pathName_ = QFileInfo(path).absoluteFilePath();
    setTitle(QFileInfo(path).fileName());
    emit contentsChanged();
    return true;
}

void CVistramDoc::setExtentFromData()
{
    if (!conData.loaded) {
        modelWidth = modelHeight = 1.0;
        centreX = centreY = 0.0;
        return;
    }
    double xmin, xmax, ymin, ymax;
    conData.computeBounds(xmin, xmax, ymin, ymax);
    // For example, x from -2 to 4 gives width 6 and centre 1.
    modelWidth = xmax - xmin;
    modelHeight = ymax - ymin;
    centreX = (xmin + xmax) * 0.5;
    centreY = (ymin + ymax) * 0.5;
}

bool CVistramDoc::OnSaveDocument(const QString& path, QString* error)
{
    // Saving onto the file the document already holds counts as done, and nothing is written.
    if (isSameFile(path, pathName_))
        return true;
    if (!conData.loaded) {
        setError(error, QStringLiteral("The document holds no contour data to save."));
        return false;
    }
    // Writes to a temporary file; commit replaces the target, and cancelWriting leaves it as it
    // was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, path + "\n" + file.errorString());
        return false;
    }
    std::string reason;
    if (!ContourFileWriter::write(conData, file, reason)) {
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

void CVistramDoc::GetExtent(double& width, double& height, double& cx, double& cy) const
{
    width = modelWidth;
    height = modelHeight;
    cx = centreX;
    cy = centreY;
}

void CVistramDoc::GetComponentInfo(int& count, int& current, QStringList& names) const
{
    count = conData.nComponents();
    current = conData.options.component;
    names.clear();
    for (const std::string& name : conData.componentNames)
        names << QString::fromLocal8Bit(name.data(), qsizetype(name.size()));
}

void CVistramDoc::DrawPlot(CConOptions& options, CGraDCPlotter& plotter)
{
    conData.draw(options, plotter);
}

void CVistramDoc::DrawLegend(CConOptions& options, CGraDCPlotter& plotter)
{
    conData.drawLegend(options, plotter);
}
