#pragma once
// Pictures written by the built Vistram --export, checked on their pixels:
// legend boxes and contour bands where they belong, the View menu's options,
// the deformed shape, the caption line, the same bytes on every run and
// without a display, the SVG and PDF forms, and the mesh-only file of the
// earlier solver.

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

class ExportPictureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void bandsAndLegendOfTheUndeformedStrip();
    void componentByNameNumberOrNone();
    void derivedComponents();
    void extremesAreMarked_data();
    void extremesAreMarked();
    void probesArePinned();
    void legendShowsLargeNumbersWhole_data();
    void legendShowsLargeNumbersWhole();
    void meshAndNumbers();
    void deformedShapeAndFactor();
    void samePictureEveryRunAndWithoutADisplay();
    void svgShowsTheSamePicture();
    void captionUnderThePlot();
    void pdfIsOnePageOfThePictureSize();
    void meshOnlyFileOfTheEarlierSolver();

private:
    // Exports the file (the strip by default) with the options as a PNG of
    // 800 x 500 pixels, unless the options give a size, without its caption
    // unless asked, and reads it back.
    QImage exportPng(const QStringList& options, const QString& file = QString(), bool caption = false);
    QByteArray exportBytes(const QString& name, const QStringList& options);

    QTemporaryDir dir_;
    int count_ = 0;
};
