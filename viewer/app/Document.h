#pragma once
// One open contour data file: its data as the reader returned it, its path
// and title, and the automatic magnification factor the first window to
// draw its data worked out for its whole-model view (every later window
// starts from that one; data read again keeps it when it is the same, and
// gets the factor of that view for the new data otherwise). The program
// never modifies a document.

#include "ContourData.h"
#include "MeshOutline.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Document : public QObject {
    Q_OBJECT

public:
    // The text reported for a file that is not a contour data file.
    static const char* const kUnexpectedFormat;

    explicit Document(QObject* parent = nullptr);

    // VTU files (see VtuFileReader.h): the point vector taken as the
    // displacement. askDisplacement, when set (by the windowed program), is
    // asked (file name, candidates) when several arrays could be it and none
    // is named Displacement, and returns the one chosen (empty: the default
    // rule); else (an export) the default rule decides. A reload keeps the
    // array first chosen.
    static QString (*askDisplacement)(const QString& fileName, const QStringList& candidates);

    // Reads the file at path. A file of zero bytes gives an empty document
    // without complaint. On failure error holds the text to show the user
    // and the document is left as it was.
    bool open(const QString& path, QString* error = nullptr);
    // Reads the document's file again, as it is now (written anew by a
    // solver run): on success the data is replaced and reloaded() tells the
    // windows, which keep their options (the same data as before changes
    // nothing); a file that does not read (or is empty) leaves the data as
    // it was, the document stale until a good read, and reloadFailed() says
    // why.
    bool reload(QString* error = nullptr);
    // Why the last reload failed, while the data shown is the one read
    // before it; empty after a good read.
    QString staleReason() const { return staleReason_; }
    // Reloads by itself when the file changes on disk (after a pause of
    // kReloadDelayMs, so that a file being written is read once complete).
    void watchFile(bool watch = true);
    static constexpr int kReloadDelayMs = 300;

    // Writes the document's data to path as a contour data file that reads
    // back to the same data, replacing the file only once it is complete.
    // Saving to the document's own file does nothing: the document is never
    // modified, so that file already holds it. An empty document is never
    // written (it would replace a file by an empty one).
    bool save(const QString& path, QString* error = nullptr);

    QString pathName() const { return pathName_; }
    QString title() const { return title_; }
    void setTitle(const QString& title);
    bool isEmpty() const { return data_.isEmpty(); }
    // The file's data with the derived components it offers (SIGVM, UX, UY,
    // UMAG) after the file's own ones (the first fileComponentCount()).
    const ContourData& data() const { return data_; }
    int fileComponentCount() const { return fileComponents_; }
    QStringList componentNames() const;

    // The automatic factor: worked out by the first window that asks, for
    // the whole-model view of its plot area of that aspect ratio (width /
    // height, see autoFactorForView), whatever its zoom. Data read anew
    // that differs gets the factor of that same view for the new data.
    double automaticFactor(double aspect);
    // The automatic factor, once a window has asked for it.
    std::optional<double> knownAutomaticFactor() const { return automaticFactor_; }

    // The data's mesh for viewer/inspect and its outer boundary, made on
    // first use and kept with the data.
    const MeshOutline& outline();
    // The element locator on the shape drawn with the factor (0: undeformed),
    // kept until it is asked for another factor or the data changes.
    const inspect::ElementLocator& locator(double factor) { return outline().locator(factor); }

signals:
    void titleChanged(const QString& title);
    // changed: the data differs from the one read before.
    void reloaded(bool changed);
    void reloadFailed(const QString& reason);

private:
    static bool read(const QString& path, ContourData& data, int& fileComponents, QString& displacement,
                     QString* error);

    ContourData data_;
    int fileComponents_ = 0;
    std::optional<double> automaticFactor_;
    std::optional<double> factorAspect_;  // the aspect the automatic factor is worked out for
    QString staleReason_;
    std::unique_ptr<MeshOutline> outline_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::unique_ptr<QTimer> reloadTimer_;
    QString pathName_;
    QString title_;
    QString displacement_; // the VTU point vector taken as the displacement
};
