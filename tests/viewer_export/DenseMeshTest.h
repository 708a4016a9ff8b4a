#pragma once
// A model too dense for its element outlines, about 50,000 elements at 960 x
// 640 pixels: the bands stay visible (only the outer boundary is drawn),
// outlines come back when zoomed in, `--mesh always` draws them all, a mesh
// of coarse and fine parts is outlined all or not at all, and node and
// element numbers never overlap.

#include <QObject>
#include <QTemporaryDir>

class DenseMeshTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exportShowsTheBands();
    void zoomingInBringsOutlinesBack();
    void drawnLabelsAreDisjoint_data();
    void drawnLabelsAreDisjoint();
    void outlinesAllOrNone();

private:
    QTemporaryDir dir_;
    QString file_;
};
