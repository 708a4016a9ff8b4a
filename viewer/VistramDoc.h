#pragma once
// One open contour data file. The document reads the file once, keeps what it
// holds in its plot data, and knows the extent of the undeformed mesh; views
// ask it for the extent and the component list and hand it their options and
// plotter to draw. The document is never modified by the program.

#include "ConData.h"

#include <QObject>
#include <QString>
#include <QStringList>

class CGraDCPlotter;

class CVistramDoc : public QObject {
    Q_OBJECT

public:
    // The text reported for a file that is not a contour data file.
    static const char* const kUnexpectedFormat;

    explicit CVistramDoc(QObject* parent = nullptr);

    // Makes this an empty document with no file.
    bool OnNewDocument();

    // Reads the file at path. A file of zero bytes gives an empty document
    // without complaint. On failure error holds the text to show the user
    // and the document is left as it was.
    bool OnOpenDocument(const QString& path, QString* error = nullptr);

    // Writes the document's data to path as a contour data file that reads
    // back to the same data, replacing the file only once it is complete.
    // Saving to the document's own file does nothing: the document is never
    // modified, so that file already holds it. An empty document is never
    // written (it would replace a file by an empty one).
    bool OnSaveDocument(const QString& path, QString* error = nullptr);

    QString pathName() const { return pathName_; }
    QString title() const { return title_; }
    void setTitle(const QString& title);
    bool isModified() const { return false; }
    bool isEmpty() const { return !conData.loaded; }

    void GetExtent(double& width, double& height, double& centreX, double& centreY) const;
    // Component count, the component of the plot data's options copy (that of
    // the pane that drew last) and the names.
    void GetComponentInfo(int& count, int& current, QStringList& names) const;

    void DrawPlot(CConOptions& options, CGraDCPlotter& plotter);
    void DrawLegend(CConOptions& options, CGraDCPlotter& plotter);

    const CConData& data() const { return conData; }
    CConData& data() { return conData; }

signals:
    // The document's contents were replaced: every view should repaint.
    void contentsChanged();
    void titleChanged(const QString& title);

private:
    void setExtentFromData();

    double modelWidth = 1.0;
    double modelHeight = 1.0;
    double centreX = 0.0;
    double centreY = 0.0;
    CConData conData;

    QString pathName_;
    QString title_;
};
