#pragma once
// Extremes, probes and numbers on a disk whose smallest and largest values
// lie side by side at its top: drawn as an export draws its contour pane,
// every label lies wholly inside the picture, no two overlap, and a probe
// shows all its lines.

#include <QObject>

class LabelPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void labelsInsideAndApart_data();
    void labelsInsideAndApart();
    void movedLabelHasALeaderLine();
};
