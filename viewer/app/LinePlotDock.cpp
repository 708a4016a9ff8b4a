/*
 * Charts component values sampled along a straight line across a document's model and exports
 * them. showLine sets the document, line and main component; refresh resamples through sampleLine
 * with the sample count and the checked extra components, and keeps the profile that exportCsv
 * later writes. exportChart draws the chart again at a fixed picture size into PNG or SVG.
 * askLinePoints is a separate dialog for typing the two end points.
 */
#include "LinePlotDock.h"

#include "AtomicFile.h"
#include "Document.h"

#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QGraphicsScene>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace {

constexpr int kDefaultSamples = 200;
constexpr int kMaxSamples = 100000;
constexpr QSize kPictureSize(800, 500); // the exported chart, in pixels (SVG user units)

QString number(double v)
{
    // Six significant digits, so 123.456789 shows as 123.457.
    return QString::number(v, 'g', 6);
}

} // namespace

LinePlotDock::LinePlotDock(QWidget* parent) : QDockWidget(QStringLiteral("Line Plot"), parent)
{
    setObjectName(QStringLiteral("linePlot"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);

    note_ = new QLabel(body);
    note_->setWordWrap(true);
    layout->addWidget(note_);

    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chartView_ = new QChartView(chart, body);
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumSize(380, 300);
    layout->addWidget(chartView_, 1);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Samples:"), body));
    samples_ = new QSpinBox(body);
    samples_->setRange(2, kMaxSamples);
    samples_->setValue(kDefaultSamples);
    row->addWidget(samples_);
    row->addStretch(1);
    layout->addLayout(row);

    layout->addWidget(new QLabel(QStringLiteral("Also chart:"), body));
    components_ = new QListWidget(body);
    components_->setMaximumHeight(90);
    layout->addWidget(components_);

    auto* buttons = new QHBoxLayout;
    auto* points = new QPushButton(QStringLiteral("Points..."), body);
    auto* csv = new QPushButton(QStringLiteral("Save CSV..."), body);
    auto* picture = new QPushButton(QStringLiteral("Save Chart..."), body);
    points->setObjectName(QStringLiteral("points"));
    csv->setObjectName(QStringLiteral("csv"));
    picture->setObjectName(QStringLiteral("chart"));
    buttons->addWidget(points);
    buttons->addWidget(csv);
    buttons->addWidget(picture);
    layout->addLayout(buttons);
    setWidget(body);

    connect(points, &QPushButton::clicked, this, &LinePlotDock::pointsRequested);
    connect(csv, &QPushButton::clicked, this, &LinePlotDock::saveCsvWithDialog);
    connect(picture, &QPushButton::clicked, this, &LinePlotDock::saveChartWithDialog);
    // Changing the sample count or ticking a component resamples and redraws at once.
    connect(samples_, &QSpinBox::valueChanged, this, &LinePlotDock::refresh);
    connect(components_, &QListWidget::itemChanged, this, &LinePlotDock::refresh);
    // With no document or line yet, this draws the empty chart with its hint.
    refresh();
}

QChart* LinePlotDock::chart() const
{
    return chartView_->chart();
}

void LinePlotDock::showLine(Document* document, const std::optional<QLineF>& line, int component)
{
    // Compared before document_ is replaced.
    const bool sameDocument = document == document_;
    document_ = document;
    line_ = line;
    component_ = component;
    const QStringList names = document ? document->componentNames() : QStringList();
    // The list is rebuilt only for another document or other component names, so ticks survive a
    // new line on the same data; rebuilding unticks everything.
    if (!sameDocument || names != names_) {
        names_ = names;
        fillComponents();
    }
    refresh();
}

void LinePlotDock::fillComponents()
{
    // Blocks itemChanged while items are added, so filling the list does not call refresh once per
    // item.
    const QSignalBlocker blocker(components_);
    components_->clear();
    for (const QString& name : std::as_const(names_)) {
        auto* item = new QListWidgetItem(name, components_);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList LinePlotDock::checkedComponents() const
{
    QStringList names;
    for (int i = 0; i < components_->count(); ++i)
        if (components_->item(i)->checkState() == Qt::Checked)
            names << components_->item(i)->text();
    return names;
}

void LinePlotDock::setComponentChecked(int component, bool checked)
{
    // An index out of range gives no item and is ignored.
    if (QListWidgetItem* item = components_->item(component))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void LinePlotDock::setSamples(int samples)
{
    samples_->setValue(samples);
}

// Samples the line again and draws the chart: one series per run of
// samples inside the model, all runs of a component in its colour, the
// legend naming each component once.
void LinePlotDock::refresh()
{
    QChart* chart = chartView_->chart();
    chart->removeAllSeries();
    // Removing an axis hands it back to the caller, who deletes it.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    // Cleared first, so an export finds no samples whenever the dock is not ready.
    profile_ = LineProfile();

    const bool ready = document_ && !document_->isEmpty() && line_;
    if (!ready) {
        note_->setText(QStringLiteral("Draw a line on the model with View > Line Plot, or enter its points."));
        chart->setTitle(QString());
        return;
    }
    // The main component comes first when the data has it. Each ticked row follows in order,
    // skipping the main one so it is not charted twice. Rows are used as component indices because
    // the list is filled from componentNames.
    std::vector<int> components;
    if (document_->data().hasComponent(component_))
        components.push_back(component_);
    for (int i = 0; i < components_->count(); ++i)
        if (i != component_ && components_->item(i)->checkState() == Qt::Checked)
            components.push_back(i);
    profile_ = sampleLine(document_->data(), document_->outline(), line_->p1(), line_->p2(), samples_->value(),
                          components);
    note_->setText(QStringLiteral("From (%1, %2) to (%3, %4), length %5")
                       .arg(number(line_->x1()), number(line_->y1()), number(line_->x2()), number(line_->y2()),
                            number(profile_.distance.back())));
    chart->setTitle(QString());

    auto* xAxis = new QValueAxis;
    xAxis->setTitleText(QStringLiteral("Distance along the line"));
    auto* yAxis = new QValueAxis;
    yAxis->setLabelFormat(QStringLiteral("%.4g")); // stresses span decades: no fixed decimals
    xAxis->setLabelFormat(QStringLiteral("%.4g"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    // Start inverted so the first finite value sets both bounds; if none is finite they stay
    // inverted, which the test after the loop catches.
    double low = INFINITY, high = -INFINITY;
    static const QColor kColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
                                      QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b)};
    for (std::size_t c = 0; c < components.size(); ++c) {
        const std::vector<double>& values = profile_.values[c];
        // Colours cycle: the seventh component takes the first colour again.
        const QColor colour = kColours[c % std::size(kColours)];
        bool named = false;
        QList<QPointF> run;
        // Ends the current run as a series of its own, so samples outside the model leave a gap
        // instead of a line drawn across it.
        auto flush = [&] {
            if (run.isEmpty())
                return;
            auto* series = new QLineSeries;
            series->setName(names_.value(components[c]));
            series->setPen(QPen(colour, 2.0));
            // A single-sample run would draw nothing as a line, so its point is shown instead.
            series->setPointsVisible(run.size() == 1);
            series->replace(run);
            chart->addSeries(series);
            series->attachAxis(xAxis);
            series->attachAxis(yAxis);
            // Only the first series of a component keeps its legend marker, so each name is listed
            // once.
            if (named)
                chart->legend()->markers(series).value(0)->setVisible(false);
            named = true;
            run.clear();
        };
        for (int i = 0; i < profile_.sampleCount(); ++i) {
            const double v = values[std::size_t(i)];
            // A non-finite value marks a sample outside the model: it closes the run and is left
            // out of the value range.
            if (!std::isfinite(v)) {
                flush();
                continue;
            }
            run.append(QPointF(profile_.distance[std::size_t(i)], v));
            low = std::min(low, v);
            high = std::max(high, v);
        }
        flush();
    }
    // The tiny lower bound keeps the range from being empty for a line of zero length.
    xAxis->setRange(0.0, std::max(profile_.distance.back(), 1e-300));
    xAxis->applyNiceNumbers();
    // True only when the bounds were never set, that is, when no sample was finite.
    if (!(low <= high)) {
        low = 0.0;
        high = 1.0;
        note_->setText(note_->text() + QStringLiteral(" (outside the model)"));
    } else if (low == high) {
        // A flat profile gets 5% padding on each side: values all 200 give 190 to 210, and values
        // all 0 give -1 to 1.
        const double pad = low == 0.0 ? 1.0 : std::fabs(low) * 0.05;
        low -= pad;
        high += pad;
    }
    yAxis->setRange(low, high);
    yAxis->applyNiceNumbers();
    // With one component its name titles the value axis; with several, the legend names them.
    if (components.size() == 1)
        yAxis->setTitleText(names_.value(components[0]));
}

bool LinePlotDock::exportCsv(const QString& path, QString& error) const
{
    // No samples means refresh found nothing ready to chart.
    if (profile_.sampleCount() == 0) {
        error = QStringLiteral("There is no line to export.");
        return false;
    }
    const QByteArray bytes = lineCsv(profile_, names_);
    // Succeeds only when every byte was written.
    return writeAtomically(
        path, [&](QIODevice& file) { return file.write(bytes) == bytes.size(); },
        QStringLiteral("the file could not be written"), error);
}

bool LinePlotDock::exportChart(const QString& path, QString& error) const
{
    // Lowered, so a name ending in .PNG or .SVG is accepted too.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The chart laid out anew at the picture's size (not the dock's
    // narrow one), drawn, then given back its size on screen.
    const QSize size = kPictureSize;
    QChart* chart = chartView_->chart();
    const QSizeF shown = chart->size();
    // Resized so the chart lays itself out for the picture before it is drawn.
    chart->resize(size);
    const auto draw = [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps the chart's whole scene area onto the picture's rectangle.
        chart->scene()->render(&painter, QRectF(QPointF(0, 0), size), chart->sceneBoundingRect());
    };
    // Restores the on-screen size on every return, including the one for an unsupported suffix.
    const auto restore = qScopeGuard([&] { chart->resize(shown); });
    if (suffix == QLatin1String("png")) {
        // A new QImage holds undefined pixels, so it is filled white before drawing.
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The painter is scoped so that it finishes before the image is saved.
            QPainter painter(&image);
            draw(painter);
        }
        return writeAtomically(
            path, [&](QIODevice& file) { return image.save(&file, "PNG"); },
            QStringLiteral("the picture could not be written"), error);
    }
    if (suffix == QLatin1String("svg")) {
        return writeAtomically(
            path,
            [&](QIODevice& file) {
                QSvgGenerator svg;
                svg.setOutputDevice(&file);
                svg.setSize(size);
                // A view box equal to the size makes one SVG user unit one pixel.
                svg.setViewBox(QRect(QPoint(0, 0), size));
                svg.setTitle(QStringLiteral("Line plot"));
                QPainter painter(&svg);
                draw(painter);
                // Whether the painter finished becomes the result of the write.
                return painter.end();
            },
            QStringLiteral("the picture could not be written"), error);
    }
    error = path + QStringLiteral("\nUse a name ending in .png or .svg.");
    return false;
}

void LinePlotDock::saveCsvWithDialog()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Line Samples"), QString(),
                                                      QStringLiteral("CSV file (*.csv)"));
    QString error;
    // An empty path means the dialog was cancelled, and nothing is written.
    if (!path.isEmpty() && !exportCsv(path, error))
        QMessageBox::warning(this, QStringLiteral("Vistram"), error);
}

void LinePlotDock::saveChartWithDialog()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Line Chart"), QString(),
                                                      QStringLiteral("PNG picture (*.png);;SVG drawing (*.svg)"));
    QString error;
    if (!path.isEmpty() && !exportChart(path, error))
        QMessageBox::warning(this, QStringLiteral("Vistram"), error);
}

std::optional<QLineF> askLinePoints(QWidget* parent, const std::optional<QLineF>& current)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Line Points"));
    auto* form = new QFormLayout(&dialog);
    // Without a current line, every field starts at zero.
    const QLineF start = current.value_or(QLineF());
    QLineEdit* fields[4];
    const char* labels[] = {"From X:", "From Y:", "To X:", "To Y:"};
    const double values[] = {start.x1(), start.y1(), start.x2(), start.y2()};
    for (int i = 0; i < 4; ++i) {
        fields[i] = new QLineEdit(QString::number(values[i], 'g', 12), &dialog);
        fields[i]->setObjectName(QStringLiteral("coordinate%1").arg(i));
        form->addRow(QString::fromLatin1(labels[i]), fields[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    // OK checks the fields in order; at the first one that is not a finite number, it focuses and
    // selects that field and keeps the dialog open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        for (QLineEdit* field : fields) {
            bool ok = false;
            // The C locale always takes '.' as the decimal point, whatever the user's locale, so
            // "1,5" is refused.
            const double v = QLocale::c().toDouble(field->text().trimmed(), &ok);
            if (!ok || !std::isfinite(v)) {
                field->setFocus();
                field->selectAll();
                return;
            }
        }
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = QLocale::c().toDouble(fields[i]->text().trimmed());
    return QLineF(v[0], v[1], v[2], v[3]);
}
