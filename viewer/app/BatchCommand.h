#pragma once
// The command lines of Vistram that need no window:
//
//   Vistram --help | -h
//   Vistram --version | -V
//   Vistram --export OUT FILE.con [--component C] [--undeformed] [--factor F]
//           [--no-mesh | --mesh always] [--node-numbers] [--element-numbers]
//           [--extremes] [--probe X,Y]... [--size WxH] [--no-caption]
//   Vistram --line X1,Y1,X2,Y2 --csv OUT.csv [--samples N] [--component C]... FILE
//
// The export renders the plot of FILE.con offscreen, as a window shows it,
// and writes OUT as PNG, SVG or PDF by its extension; an OUT ending in .vtu
// gets the data itself as a VTK unstructured grid (see VtuExport.h), and the
// options that change only pictures are refused with it. Exit status 0 on
// success, 1 when the file, the component or OUT is refused, 2 on a command
// line not understood; each failure prints one line on standard error.

#include <QSize>
#include <QString>
#include <QStringList>

#include <QPointF>

#include <array>
#include <optional>
#include <vector>

namespace vistram {

inline constexpr char kVersion[] = TOOLSET_VERSION;   // the toolset's, as the other programs print it

struct BatchCommand {
    enum class Action { Window, Help, Version, Export, Line, UsageError };

    Action action = Action::Window;
    QString error;                 // UsageError: why, in one line

    // Export.
    QString output;
    QString input;
    QString component;             // empty: the first component
    bool undeformed = false;
    std::optional<double> factor;  // none: the automatic factor
    bool noMesh = false;
    bool meshAlways = false;       // every outline, however dense
    bool nodeNumbers = false;
    bool elementNumbers = false;
    bool extremes = false;
    std::vector<QPointF> probes;   // --probe X,Y, in the order given
    QSize size{960, 640};
    bool caption = true;           // the caption line under the plot (--no-caption: none)

    // Line (output: the CSV file): --line X1,Y1,X2,Y2 [--samples N] [--component C]...
    std::array<double, 4> line{};
    int samples = 200;
    QStringList components;        // empty: every component
};

// The command line's arguments, without the program name. A command line
// without any of the options above is the windowed viewer's (Window).
BatchCommand parseBatchCommand(const QStringList& arguments);

// The component that C names, given the file's component names: the name
// itself, else "none" (any case) for no component (-1), else a name that
// matches regardless of case, else its number counted from 1. Nothing when
// C names none of them.
std::optional<int> findComponent(const QString& wanted, const QStringList& names);

QString helpText();

// Runs an export (a QApplication must exist). On failure message holds the
// one-line reason, without the program name.
int runExport(const BatchCommand& command, QString& message);
// Runs a --line command: the CSV file of the line's samples (see LineProfile.h).
int runLine(const BatchCommand& command, QString& message);

// Runs the command line if it is one of the above and gives its exit status;
// nothing when it is the windowed viewer's. Creates the application object
// for an export itself, on the offscreen platform.
std::optional<int> runBatchCommand(int argc, char** argv);

} // namespace vistram
