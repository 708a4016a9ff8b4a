#pragma once
// The dock beside the plot that charts components along the active
// window's line (see LineProfile.h): the window's component always, and
// the others checked in the list; distance along the line across, values
// up, a gap where the line leaves the model. Its buttons enter the line's
// points, and export the samples as CSV and the chart as PNG or SVG.

#include "LineProfile.h"

#include <QDockWidget>
#include <QLineF>
#include <QPointer>

#include <optional>

class Document;
class QChart;
class QChartView;
class QLabel;
class QListWidget;
class QSpinBox;

class LinePlotDock : public QDockWidget {
    Q_OBJECT

public:
    explicit LinePlotDock(QWidget* parent = nullptr);

    // Charts the line over the document with the window's component (-1:
    // none); no line (or no document) leaves a note how to draw one.
    void showLine(Document* document, const std::optional<QLineF>& line, int component);

    const LineProfile& profile() const { return profile_; }
    QChart* chart() const;
    QStringList checkedComponents() const;
    void setComponentChecked(int component, bool checked);
    void setSamples(int samples);

    // Writes the samples as CSV (see writeLineCsv); the chart, laid out at
    // 800 x 500 pixels, as a PNG or SVG picture by the extension. On
    // failure error says why.
    bool exportCsv(const QString& path, QString& error) const;
    bool exportChart(const QString& path, QString& error) const;

signals:
    // The "Points..." button: the window's line entered by its points.
    void pointsRequested();

private:
    void refresh();
    void fillComponents();
    void saveCsvWithDialog();
    void saveChartWithDialog();

    QPointer<Document> document_;
    std::optional<QLineF> line_;
    int component_ = -1;
    QStringList names_;
    LineProfile profile_;
    QChartView* chartView_ = nullptr;
    QListWidget* components_ = nullptr;
    QSpinBox* samples_ = nullptr;
    QLabel* note_ = nullptr;
};

// Asks for the line's two points (material coordinates), starting from
// current; nothing when cancelled.
std::optional<QLineF> askLinePoints(QWidget* parent, const std::optional<QLineF>& current);
