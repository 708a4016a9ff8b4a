/*
 * Qt test slots for the pixel to logical unit mapping; each _data slot feeds its namesake.
 */
#pragma once

#include <QObject>

class LowEnglishMappingTest : public QObject {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void coarserGridSurvivesRoundTrip_data();
    void coarserGridSurvivesRoundTrip();
    void deviceContextUsesItsDevicesResolution();
};
