/*
 * Turns Vistram's arguments into a BatchCommand and runs the command lines that need no window.
 * runBatchCommand converts argv and calls parseBatchCommand. That function first asks
 * isBatchCommandLine whether any batch option appears; if none does, the result is the Window
 * action and the caller opens the viewer. Otherwise QCommandLineParser checks the options, and the
 * --line or --export form is validated and filled in. Help, version and usage errors are answered
 * before any QApplication exists. Export and line commands build an offscreen QApplication, open
 * the input through openDocument, then write a picture, a VTU grid or a CSV file, with exit status
 * 0, 1 or 2.
 */
#include "BatchCommand.h"

#include "DerivedData.h"
#include "Document.h"
#include "LineProfile.h"
#include "LegendPainter.h"
#include "PlotExport.h"
#include "VtuExport.h"
#include "AtomicFile.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace vistram {

namespace {

// The largest width and height that --size accepts. parseSize also refuses a width at or below
// kLegendMinWidth, so the plot keeps some room beside the legend.
constexpr int kMaxPictureSide = 10000;
constexpr double kMaxFactor = 1e30;   // the range the Magnification dialog accepts

// These names make a command line a batch one in isBatchCommandLine. An option left out of this
// list would, when given alone, send the command line to the window instead of to the parser. help
// and version are matched separately.
const char* const kExportOptionNames[] = {"export",       "component",       "undeformed", "factor", "no-mesh",
                                          "node-numbers", "element-numbers", "size",       "mesh",
                                          "extremes",     "probe",           "no-caption", "line",
                                          "csv",          "samples"};
// Upper bound for --samples; parseLineCommand sets the lower bound of 2, so the two ends of the
// line are always sampled.
constexpr int kMaxSamples = 1000000;

// True when the arguments (before a "--") hold an option of the command
// lines that run without a window.
bool isBatchCommandLine(const QStringList& arguments)
{
    // A "--" ends the scan, so anything after it is a file name: "Vistram -- --export" opens a
    // window. The only single-dash forms recognised are -h and -V. A long option's value after '='
    // is cut off, so "--factor=2" gives the name "factor".
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--"))
            return false;
        if (argument == QLatin1String("-h") || argument == QLatin1String("-V"))
            return true;
        if (!argument.startsWith(QLatin1String("--")))
            continue;
        const QString name = argument.mid(2).section('=', 0, 0);
        if (name == QLatin1String("help") || name == QLatin1String("version"))
            return true;
        for (const char* option : kExportOptionNames)
            if (name == QLatin1String(option))
                return true;
    }
    return false;
}

// runBatchCommand turns this action into exit status 2. It prints the reason after "Vistram: ",
// followed by the pointer to --help.
BatchCommand usageError(const QString& reason)
{
    BatchCommand command;
    command.action = BatchCommand::Action::UsageError;
    command.error = reason + QStringLiteral(" (see Vistram --help)");
    return command;
}

std::optional<QSize> parseSize(const QString& text)
{
    // Capping each number at nine digits keeps toInt inside int range, since 999999999 is below
    // 2^31. Example: "1200x800" gives 1200 by 800. "1200x0" fails the height check, and a width no
    // larger than kLegendMinWidth fails the width check. The pattern is static, so it is compiled
    // only once.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,9})[xX](\\d{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (width <= kLegendMinWidth || width > kMaxPictureSide || height < 1 || height > kMaxPictureSide)
        return std::nullopt;
    return QSize(width, height);
}

// "nan" and "inf" parse but fail isfinite. Negative values are refused, 0 is accepted, and "1e30"
// passes while "1e31" fails.
std::optional<double> parseFactor(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0.0 || value > kMaxFactor)
        return std::nullopt;
    return value;
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Each line is flushed at once, so a message reaches the stream before the next step or the
// process exit.
void printLine(std::FILE* stream, const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Opens the file for the export; on failure message says why.
bool openDocument(Document& document, const QString& path, QString& message)
{
    // Opening with QFile first reports a missing or unreadable file in the system's own words. It
    // is closed at once because Document::open takes the path and reads the file itself.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("%1: cannot read: %2").arg(path, file.errorString());
        return false;
    }
    file.close();
    QString error;
    // Document's error is reworded in one of three ways: the unexpected-format marker, a reason
    // that starts with the file's base name, or anything else collapsed to one line. Example: path
    // "/d/a.vtu" and error "a.vtu: bad header" give a name of "a.vtu:" (6 characters). mid(5)
    // keeps ": bad header", so the message becomes "/d/a.vtu: bad header".
    if (!document.open(path, &error)) {
        const QString name = QFileInfo(path).fileName() + QLatin1Char(':');
        if (error == QLatin1String(Document::kUnexpectedFormat))
            message = QStringLiteral("%1: not a contour data file (unexpected file format)").arg(path);
        else if (error.startsWith(name)) // a VTU file's reason, which names the file
            message = path + error.mid(name.size() - 1);
        else
            message = QStringLiteral("%1: cannot read: %2").arg(path, error.simplified());
        return false;
    }
    // A window shows an empty file as an empty pane; a picture of nothing
    // would only hide that the file holds no results.
    if (document.isEmpty()) {
        message = QStringLiteral("%1: holds no contour data (the file is empty)").arg(path);
        return false;
    }
    return true;
}

// Silences Qt's own notes, so that standard error carries only the export's
// one line.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Debug, info and warning messages are dropped; critical and fatal ones still reach standard
    // error, one line each.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        printLine(stderr, text);
}

// Vistram --line X1,Y1,X2,Y2 --csv OUT [--samples N] [--component C]... FILE
BatchCommand parseLineCommand(const QCommandLineParser& parser, const QCommandLineOption& line,
                              const QCommandLineOption& csv, const QCommandLineOption& samples,
                              const QCommandLineOption& component, const QCommandLineOption& exportTo)
{
    // Reached when any of --line, --csv or --samples is set; the first two must both be present.
    if (!parser.isSet(line) || !parser.isSet(csv))
        return usageError(QStringLiteral("--line X1,Y1,X2,Y2 and --csv OUT go together"));
    if (parser.isSet(exportTo))
        return usageError(QStringLiteral("--line writes a CSV file; --export writes a picture: run one at a time"));
    // Every option given other than the four a line command uses is refused, and the message names
    // it as it was typed. --export is caught just above so that it gets its own message.
    for (const QString& name : parser.optionNames()) {
        if (name != QLatin1String("line") && name != QLatin1String("csv") && name != QLatin1String("samples")
            && name != QLatin1String("component"))
            return usageError(QStringLiteral("--%1 changes a picture, which --line does not draw").arg(name));
    }
    BatchCommand command;
    command.action = BatchCommand::Action::Line;
    const QString text = parser.value(line);
    const QStringList parts = text.split(QLatin1Char(','));
    // Exactly four comma-separated finite numbers are needed, and the loop stops at the first that
    // fails. Trimming allows spaces after the commas: "0,0, 10,5" gives {0, 0, 10, 5}, while
    // "1,2,3" fails on the count.
    bool ok = parts.size() == 4;
    for (int i = 0; ok && i < 4; ++i) {
        command.line[std::size_t(i)] = parts[i].trimmed().toDouble(&ok);
        ok = ok && std::isfinite(command.line[std::size_t(i)]);
    }
    if (!ok)
        return usageError(QStringLiteral("--line needs two points X1,Y1,X2,Y2 of the model, not %1").arg(quoted(text)));
    command.output = parser.value(csv);
    if (command.output.isEmpty())
        return usageError(QStringLiteral("--csv needs the name of the file to write"));
    if (parser.isSet(samples)) {
        bool isNumber = false;
        // When --samples is absent, the default of 200 in BatchCommand stays.
        command.samples = parser.value(samples).toInt(&isNumber);
        if (!isNumber || command.samples < 2 || command.samples > kMaxSamples)
            return usageError(QStringLiteral("--samples needs a whole number from 2 to %1, not %2")
                                  .arg(kMaxSamples)
                                  .arg(quoted(parser.value(samples))));
    }
    // These names are checked only in runLine, against the file's own components.
    command.components = parser.values(component);
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return usageError(QStringLiteral("--line takes one contour data or VTU file"));
    command.input = files.first();
    return command;
}

} // namespace

// Checks run in a fixed order: help, then version, then the line form, then --export with its
// file. A .vtu output returns early, and only then are the picture options read and cross-checked.
// The first problem found is the only one reported.
BatchCommand parseBatchCommand(const QStringList& arguments)
{
    // Returns the default action, Window, so the caller opens the viewer with the arguments
    // untouched.
    if (!isBatchCommandLine(arguments))
        return BatchCommand{};

    QCommandLineParser parser;
    // With ParseAsOptions, options placed after the file name still count, so "Vistram FILE.con
    // --export out.png" works.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("V"), QStringLiteral("version")});
    const QCommandLineOption exportTo(QStringLiteral("export"), QString(), QStringLiteral("OUT"));
    const QCommandLineOption component(QStringLiteral("component"), QString(), QStringLiteral("C"));
    const QCommandLineOption undeformed(QStringLiteral("undeformed"));
    const QCommandLineOption factor(QStringLiteral("factor"), QString(), QStringLiteral("F"));
    const QCommandLineOption noMesh(QStringLiteral("no-mesh"));
    const QCommandLineOption nodeNumbers(QStringLiteral("node-numbers"));
    const QCommandLineOption elementNumbers(QStringLiteral("element-numbers"));
    const QCommandLineOption size(QStringLiteral("size"), QString(), QStringLiteral("WxH"));
    const QCommandLineOption mesh(QStringLiteral("mesh"), QString(), QStringLiteral("always"));
    const QCommandLineOption extremes(QStringLiteral("extremes"));
    const QCommandLineOption probe(QStringLiteral("probe"), QString(), QStringLiteral("X,Y"));
    const QCommandLineOption noCaption(QStringLiteral("no-caption"));
    const QCommandLineOption line(QStringLiteral("line"), QString(), QStringLiteral("X1,Y1,X2,Y2"));
    const QCommandLineOption csv(QStringLiteral("csv"), QString(), QStringLiteral("OUT"));
    const QCommandLineOption samples(QStringLiteral("samples"), QString(), QStringLiteral("N"));
    parser.addOptions({help, version, exportTo, component, undeformed, factor, noMesh, nodeNumbers, elementNumbers,
                       size, mesh, extremes, probe, noCaption, line, csv, samples});

    // parse expects the program name first, so one is put in front. The parser's trailing period
    // is dropped because usageError appends its own hint.
    if (!parser.parse(QStringList{QStringLiteral("Vistram")} + arguments)) {
        QString reason = parser.errorText();
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        return usageError(reason);
    }

    BatchCommand command;
    // --help wins over every other option on the line, and --version over everything but help.
    if (parser.isSet(help)) {
        command.action = BatchCommand::Action::Help;
        return command;
    }
    if (parser.isSet(version)) {
        command.action = BatchCommand::Action::Version;
        return command;
    }
    // Any one of the three line options is enough to route here, so parseLineCommand can say which
    // partner is missing.
    if (parser.isSet(line) || parser.isSet(csv) || parser.isSet(samples))
        return parseLineCommand(parser, line, csv, samples, component, exportTo);
    // Here a batch option was given without --export. The message names the first option found on
    // the command line.
    if (!parser.isSet(exportTo))
        return usageError(QStringLiteral("--%1 belongs to --export OUT FILE.con").arg(parser.optionNames().value(0)));
    // The parser keeps every value of a repeated option, and value() would silently take only the
    // last, so a repeated --export is refused.
    if (parser.values(exportTo).size() > 1)
        return usageError(QStringLiteral("--export is given more than once"));
    command.action = BatchCommand::Action::Export;
    command.output = parser.value(exportTo);
    if (command.output.isEmpty())
        return usageError(QStringLiteral("--export needs the name of the picture file to write"));

    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return usageError(QStringLiteral("--export needs a contour data file: Vistram --export OUT FILE.con"));
    if (files.size() > 1)
        return usageError(QStringLiteral("--export takes one contour data file, not %1").arg(files.size()));
    command.input = files.first();

    // A .vtu file holds the undeformed mesh, the displacements and every
    // component, whatever a picture would show; an option that only changes
    // the picture would be silently lost there.
    if (QFileInfo(command.output).suffix().compare(QLatin1String("vtu"), Qt::CaseInsensitive) == 0) {
        // The first picture-only option that is set is reported by its first name. The others are
        // not checked further.
        for (const QCommandLineOption* picture : {&component, &undeformed, &factor, &noMesh, &nodeNumbers,
                                                  &elementNumbers, &size, &mesh, &extremes, &probe,
                                                  &noCaption})
            if (parser.isSet(*picture))
                return usageError(QStringLiteral("--%1 changes a picture; a .vtu file holds the mesh, the "
                                                 "displacements and every component")
                                      .arg(picture->names().constFirst()));
        // For a .vtu output every picture field keeps its default, which runExport never reads for
        // this case.
        return command;
    }

    if (parser.isSet(component)) {
        command.component = parser.value(component);
        // This catches "--component=" with nothing after it; an empty component field would
        // otherwise mean "the first component".
        if (command.component.isEmpty())
            return usageError(QStringLiteral("--component needs a name, a number or none"));
    }
    command.undeformed = parser.isSet(undeformed);
    if (parser.isSet(factor)) {
        command.factor = parseFactor(parser.value(factor));
        if (!command.factor)
            return usageError(QStringLiteral("--factor needs a number from 0 to 1e30, not %1")
                                  .arg(quoted(parser.value(factor))));
        // The factor is parsed before this conflict check, so a malformed number is reported even
        // when --undeformed is also given.
        if (command.undeformed)
            return usageError(QStringLiteral("--factor magnifies the deformed shape; --undeformed draws the other"));
    }
    command.noMesh = parser.isSet(noMesh);
    command.nodeNumbers = parser.isSet(nodeNumbers);
    command.elementNumbers = parser.isSet(elementNumbers);
    command.extremes = parser.isSet(extremes);
    command.caption = !parser.isSet(noCaption);
    // Each --probe is kept in the order given. Example: "3.5, -2" gives (3.5, -2). "3" splits into
    // one part, so okX stays false and the value is refused.
    for (const QString& text : parser.values(probe)) {
        const QStringList xy = text.split(QLatin1Char(','));
        bool okX = false, okY = false;
        const double x = xy.size() == 2 ? xy[0].trimmed().toDouble(&okX) : 0.0;
        const double y = xy.size() == 2 ? xy[1].trimmed().toDouble(&okY) : 0.0;
        if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y))
            return usageError(QStringLiteral("--probe needs a point X,Y of the model, not %1").arg(quoted(text)));
        command.probes.push_back(QPointF(x, y));
    }
    // The conflicts are checked only after every flag has been read, so they are found whatever
    // order the options were written in.
    if (command.noMesh && (command.nodeNumbers || command.elementNumbers))
        return usageError(QStringLiteral("node and element numbers are drawn on the mesh, which --no-mesh leaves out"));
    if (parser.isSet(mesh)) {
        // Only the exact lowercase word "always" is accepted.
        if (parser.value(mesh) != QLatin1String("always"))
            return usageError(QStringLiteral("--mesh takes always, not %1").arg(quoted(parser.value(mesh))));
        if (command.noMesh)
            return usageError(QStringLiteral("--mesh always draws the outlines that --no-mesh leaves out"));
        command.meshAlways = true;
    }
    // Without --size, the 960x640 default in BatchCommand stays.
    if (parser.isSet(size)) {
        const std::optional<QSize> picture = parseSize(parser.value(size));
        if (!picture)
            return usageError(QStringLiteral("--size needs WIDTHxHEIGHT in pixels, width %1 to %2 and height 1 to "
                                             "%2, not %3")
                                  .arg(kLegendMinWidth + 1)
                                  .arg(kMaxPictureSide)
                                  .arg(quoted(parser.value(size))));
        command.size = *picture;
    }
    return command;
}

// Lookups are tried from most to least exact. An exact, case-sensitive match comes first, so a
// component really named "none" or "2" is found by name. Next comes the keyword none, then a
// case-insensitive match, which must be unique. A number counted from 1 is tried last. Example:
// with names {SIGXX, sigxx}, "SIGxx" matches both ways of writing it and gives nothing, and "2"
// gives index 1.
std::optional<int> findComponent(const QString& wanted, const QStringList& names)
{
    const int exact = int(names.indexOf(wanted));
    if (exact >= 0)
        return exact;
    if (wanted.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return -1;
    int found = -1;
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        if (found >= 0)
            return std::nullopt; // ambiguous without its exact case
        found = i;
    }
    if (found >= 0)
        return found;
    bool isNumber = false;
    const int number = wanted.toInt(&isNumber);
    if (isNumber && number >= 1 && number <= names.size())
        return number - 1;
    return std::nullopt;
}

QString helpText()
{
    return QStringLiteral(
        "Usage: Vistram [FILE.con]...\n"
        "       Vistram --export OUT FILE.con [OPTION]...\n"
        "       Vistram --line X1,Y1,X2,Y2 --csv OUT.csv [--samples N] [--component C]... FILE.con\n"
        "Contour viewer for the contour data files of varnoki and talmerion.\n"
        "Without --export, opens a window showing each FILE.con.\n"
        "\n"
        "With --export, draws the plot of FILE.con without a window (no display\n"
        "needed) as a window shows it: contour bands, mesh and labels, with the\n"
        "legend on the left; and writes it to OUT as PNG, SVG or PDF by the\n"
        "extension of OUT. The same file and options give the same PNG bytes.\n"
        "\n"
        "An OUT ending in .vtu is written instead as a VTK unstructured grid for\n"
        "ParaView and other VTK tools: the undeformed mesh, the displacements as\n"
        "the vector \"Displacement\" and every component of FILE.con as point data\n"
        "under its own name. The options below change only pictures and are\n"
        "refused with a .vtu file.\n"
        "\n"
        "Export options (as on the View menu):\n"
        "  --export OUT       the file to write (.png, .svg, .pdf or .vtu)\n"
        "  --component C      the component to contour: its name (SIGXX, ...), its\n"
        "                     number counted from 1, or none for the mesh alone;\n"
        "                     after the file's own: SIGVM (von Mises, from SIGXX,\n"
        "                     SIGYY, SIGZZ, SIGXY), UX, UY, UMAG (displacements);\n"
        "                     default: the first\n"
        "  --undeformed       draw the undeformed shape (default: the deformed one)\n"
        "  --factor F         magnification of the displacements, 0 to 1e30\n"
        "                     (default: the automatic factor, as in a window)\n"
        "  --no-mesh          leave out the element outlines (always drawn with\n"
        "                     --component none)\n"
        "  --mesh always      draw every element outline; by default, when the\n"
        "                     typical element spans fewer than 4 pixels, no\n"
        "                     outline is drawn, only the model's boundary, as a\n"
        "                     window does\n"
        "  --node-numbers     number the nodes on the mesh\n"
        "  --element-numbers  number the elements on the mesh (node and element\n"
        "                     numbers that would overlap one drawn before are\n"
        "                     left out)\n"
        "  --extremes         mark the component's smallest and largest value\n"
        "  --probe X,Y        pin a probe at the material point (X, Y) of the\n"
        "                     model (undeformed coordinates), labelled with\n"
        "                     every component's value there; may be given more\n"
        "                     than once\n"
        "  --size WxH         picture size in pixels (default 960x640); the legend\n"
        "                     takes the left 150 or more, as its numbers need\n"
        "  --no-caption       leave out the caption line under the plot (the file,\n"
        "                     the component and the magnification, as printed)\n"
        "\n"
        "Plot along a line (FILE may also be a .vtu file, as for --export):\n"
        "  --line X1,Y1,X2,Y2 the line's ends, material (undeformed) coordinates\n"
        "  --csv OUT          the CSV file to write: distance along the line, x, y\n"
        "                     and each component, one line per sample; values are\n"
        "                     interpolated inside the elements with their shape\n"
        "                     functions; a sample outside the model has empty cells\n"
        "  --samples N        samples from end to end, 2 to 1000000 (default 200)\n"
        "  --component C      a column to write, may be given more than once\n"
        "                     (default: every component)\n"
        "\n"
        "  -h, --help         print this help and exit\n"
        "  -V, --version      print the version and exit\n"
        "\n"
        "Exit status of --export: 0 when OUT is written; 1 when FILE.con cannot be\n"
        "read, is not a contour data file or is empty, the component is unknown,\n"
        "OUT has another extension or cannot be written (one line on standard\n"
        "error says which); 2 on a command line not understood.\n");
}

// The extension is checked before the input is read, so a wrong OUT fails without touching
// FILE.con. Status 1 covers every refusal here, with message set.
int runExport(const BatchCommand& command, QString& message)
{
    // The output's format by its extension: the picture types PlotExport
    // draws, or the data itself as a VTK unstructured grid.
    const std::optional<PlotExport::Format> format = PlotExport::formatForPath(command.output);
    // formatForPath covers only the picture formats, so .vtu is recognised separately, ignoring
    // case as in parseBatchCommand.
    const bool vtu = QFileInfo(command.output).suffix().compare(QLatin1String("vtu"), Qt::CaseInsensitive) == 0;
    if (!format && !vtu) {
        const QString suffix = QFileInfo(command.output).suffix();
        if (suffix.isEmpty())
            message = QStringLiteral("%1: no extension to tell the file type (use .png, .svg, .pdf or .vtu)")
                          .arg(command.output);
        else
            message = QStringLiteral("%1: unknown file type %2 (use .png, .svg, .pdf or .vtu)")
                          .arg(command.output, quoted(QLatin1Char('.') + suffix));
        return 1;
    }

    Document document;
    if (!openDocument(document, command.input, message))
        return 1;

    if (vtu) {
        QString error;
        // The VTU path skips PlotOptions entirely. It passes the document's data together with the
        // count of components the file itself holds.
        if (!writeVtuFile(withComponents(document.data(), document.fileComponentCount()), command.output, error)) {
            message = QStringLiteral("%1: cannot write: %2").arg(command.output, error);
            return 1;
        }
        return 0;
    }

    // A new window's options, changed as the View menu's commands would.
    PlotOptions options;
    // An empty component keeps PlotOptions' own default; "none" resolves to -1 and is stored as it
    // is.
    if (!command.component.isEmpty()) {
        const QStringList names = document.componentNames();
        const std::optional<int> component = findComponent(command.component, names);
        if (!component) {
            message = QStringLiteral("%1: unknown component %2; the file has %3 (1 to %4) or none")
                          .arg(command.input, quoted(command.component), names.join(QStringLiteral(", ")))
                          .arg(names.size());
            return 1;
        }
        options.component = *component;
    }
    options.deformed = !command.undeformed;
    // Without --factor, both factorKnown and factor keep PlotOptions' defaults.
    if (command.factor) {
        options.factorKnown = true;
        options.factor = *command.factor;
    }
    options.showMesh = !command.noMesh;
    options.meshAlways = command.meshAlways;
    options.showExtremes = command.extremes;
    for (const QPointF& at : command.probes)
        options.probes.push_back(ProbePin{at.x(), at.y()});
    options.nodeNumbers = command.nodeNumbers;
    options.elementNumbers = command.elementNumbers;

    PlotExport plot(document.data(), options, command.size, std::nullopt,
                    command.caption ? document.title() : QString());
    QString error;
    // format is set here, because a missing format returned earlier unless the output was .vtu,
    // and .vtu returned above.
    if (!plot.write(command.output, *format, error)) {
        message = QStringLiteral("%1: cannot write: %2").arg(command.output, error);
        return 1;
    }
    return 0;
}

// Resolves each requested column against the file. Unlike an export, "none" is refused here
// because *c is -1. A repeated name is passed on once for each time it was given. With no
// --component, every component is used in file order.
int runLine(const BatchCommand& command, QString& message)
{
    Document document;
    if (!openDocument(document, command.input, message))
        return 1;
    const QStringList names = document.componentNames();
    std::vector<int> components;
    for (const QString& wanted : command.components) {
        const std::optional<int> c = findComponent(wanted, names);
        if (!c || *c < 0) {
            message = QStringLiteral("%1: unknown component %2; the file has %3 (1 to %4)")
                          .arg(command.input, quoted(wanted), names.join(QStringLiteral(", ")))
                          .arg(names.size());
            return 1;
        }
        components.push_back(*c);
    }
    if (components.empty()) {
        for (int c = 0; c < names.size(); ++c)
            components.push_back(c);
    }
    const LineProfile profile = sampleLine(document.data(), document.outline(),
                                           QPointF(command.line[0], command.line[1]),
                                           QPointF(command.line[2], command.line[3]), command.samples, components);
    const QByteArray bytes = lineCsv(profile, names);
    QString error;
    // A short write counts as a failure. The existing file at OUT is then left as it was, and the
    // fixed failure text is used when the device reports no error.
    if (!writeAtomically(
            command.output, [&](QIODevice& file) { return file.write(bytes) == bytes.size(); },
            QStringLiteral("the file could not be written"), error)) {
        message = QStringLiteral("%1: cannot write: %2").arg(command.output, error);
        return 1;
    }
    return 0;
}

std::optional<int> runBatchCommand(int argc, char** argv)
{
    QStringList arguments;
    // Arguments are decoded from the local 8-bit encoding, matching how printLine encodes its
    // output.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const BatchCommand command = parseBatchCommand(arguments);
    // Help, version and usage errors return here, before any QApplication is built, so they work
    // without a display. Only Export and Line go on.
    switch (command.action) {
    case BatchCommand::Action::Window:
        return std::nullopt;
    case BatchCommand::Action::Help:
        std::fputs(helpText().toLocal8Bit().constData(), stdout);
        return 0;
    case BatchCommand::Action::Version:
        std::printf("Vistram %s\n", kVersion);
        return 0;
    case BatchCommand::Action::UsageError:
        printLine(stderr, QStringLiteral("Vistram: ") + command.error);
        return 2;
    case BatchCommand::Action::Export:
    case BatchCommand::Action::Line:
        break;
    }

    // The export never shows a window: it needs no display, and the offscreen
    // platform draws alike on every machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application exists, so notes printed during startup are filtered as
    // well.
    qInstallMessageHandler(quietMessages);
    // QApplication gets only the program name, so Qt does not read the batch arguments as options
    // of its own. applicationArgc must outlive application, because QApplication keeps a reference
    // to it; both live until this function returns.
    int applicationArgc = 1;
    char* applicationArgv[] = {argv[0], nullptr};
    QApplication application(applicationArgc, applicationArgv);
    QApplication::setApplicationName(QStringLiteral("Vistram"));
    QApplication::setApplicationVersion(QLatin1String(kVersion));
    QString message;
    const int status =
        command.action == BatchCommand::Action::Line ? runLine(command, message) : runExport(command, message);
    if (status != 0)
        printLine(stderr, QStringLiteral("Vistram: ") + message);
    return status;
}

} // namespace vistram
