// msh2model: a Gmsh mesh or geometry becomes a model file for varnoki.
//
//   msh2model [OPTION]... INPUT MODEL
//
// INPUT is a mesh file (.msh, versions 2.2 and 4.1, text or binary) or a
// geometry Gmsh meshes (.geo and the CAD formats it opens). The physical
// groups of INPUT take their meaning from the options (or a case file): the
// material of each surface, prescribed displacements, pressures, tractions
// and point loads; the options also give the analysis kind, thickness, body
// loads and a temperature change. MODEL is written whole or not at all. A
// fault ends the run with one line on standard error and status 1; a
// command line that cannot be understood ends it with status 2.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "commandline.h"
#include "confinement.h"
#include "conversion.h"
#include "Blas.h"
#include "adaptive.h"
#include "conversioncase.h"
#include "consolerun.h"
#include "feResults.h"
#include "outputfile.h"
#include "gmshinput.h"

namespace {

using msh2model::ConversionError;

// Builds the parser and its help text. The long names given here are the names the option loops in
// main compare against ("case", "accuracy", "vtu" and so on) and the names msh2model::addOption
// receives for every other option, so renaming one here means renaming its test there too.
cli::CommandLine msh2modelCommandLine()
{
    cli::CommandLine commandLine(
        "msh2model", TOOLSET_VERSION, "INPUT MODEL", 2,
        "Converts the Gmsh mesh or geometry INPUT into the model file MODEL that\n"
        "varnoki reads. INPUT is a mesh (.msh, versions 2.2 and 4.1, text or binary)\n"
        "or a geometry (.geo, or a CAD file Gmsh opens), which is meshed in two\n"
        "dimensions with eight-node quadrilaterals. Its physical groups, named\n"
        "in the options below, carry the materials, restraints and loads.\n",
        "A GROUP is the name of a physical group of INPUT (or the number of one\n"
        "without a name). The options that name groups may be repeated (a group\n"
        "takes one pressure, one traction, one load, one thickness, density and\n"
        "expansion), and a case file holds the same options one a line\n"
        "(\"material plate:2.1e5,0.3\"; lines starting with # are skipped).\n"
        "A positive pressure pushes into the material, whichever way the curve\n"
        "was drawn.\n"
        "A traction gives x and y components (TX, TY) or normal and tangential\n"
        "ones (TN as a pressure; TT positive along the boundary with the material\n"
        "on its left); a missing one is 0. Each is a number or a linear function\n"
        "of the position taken at every node of the curve, A+B*x+C*y with any of\n"
        "its terms: water of density 1000 up to y = 10 under gravity 9.81 pushes\n"
        "with TN=98100-9810*y.\n"
        "In an axisymmetric analysis x is the radius (no node below 0) and y the\n"
        "axis; loads are per radian of the circumference.\n"
        "\n"
        "Examples:\n"
        "  msh2model -m plate:2.1e5,0.3 -d left:UX=0 -d bottom:UY=0 -p right:-1 \\\n"
        "            plate.geo plate.inp\n"
        "  msh2model -a plane-strain --case wall.case --traction face:TN=98100-9810*y \\\n"
        "            wall.geo wall.inp\n"
        "  msh2model --accuracy 0.5% --case plate.case plate.geo plate.inp\n"
        "\n"
        "With --accuracy P%, the geometry INPUT is solved adaptively in this process:\n"
        "mesh, solve, estimate the error in the energy norm and mesh again with new\n"
        "element sizes (through a Gmsh background size field, smaller where the\n"
        "error is larger), until the estimate is at most P percent; one line a step\n"
        "(elements, equations, estimated error, seconds). MODEL is the final model\n"
        "and finite.out and finite.con (and finite.vtu with --vtu) in the current\n"
        "folder are the files varnoki writes for it. When the target is not reached\n"
        "within --max-steps and --max-equations, or Gmsh cannot mesh at the new\n"
        "sizes, the best step's model and files are written and the run ends with\n"
        "one line on standard error and status 1.\n"
        "\n"
        "Gmsh reads and meshes INPUT in a confined process: a geometry script may\n"
        "read files in INPUT's folder only, and may not run programs, write files\n"
        "or reach the network; the conversion stops with one line where it tries.\n"
        "A crash of Gmsh or a limit reached ends the conversion the same way.\n"
        "MODEL must be a regular file or not exist yet, and not be INPUT.\n"
        "\n"
        "Exit status: 0 on success, 1 on a fault in the input or the case (one line\n"
        "on standard error; MODEL is not written) or a target of --accuracy not\n"
        "reached, 2 on a command line not understood.\n");
    commandLine.addOption({'m', "material", "GROUP:E,NU",
                           "Young's modulus E and Poisson's ratio\n"
                           "NU of the physical surface GROUP"});
    commandLine.addOption({'d', "displacement", "GROUP:UX=V,UY=V",
                           "prescribed displacement (UX, UY or\n"
                           "both) of the physical curve or point\n"
                           "GROUP"});
    commandLine.addOption({'p', "pressure", "GROUP:P",
                           "pressure P on the physical curve\n"
                           "GROUP, on the boundary; negative pulls"});
    commandLine.addOption({'\0', "traction", "GROUP:TX=V,TY=V",
                           "traction on the physical curve GROUP,\n"
                           "on the boundary, per area: x and y\n"
                           "components, or TN=V,TT=V normal and\n"
                           "tangential; V a number or A+B*x+C*y"});
    commandLine.addOption({'f', "load", "GROUP:FX=V,FY=V",
                           "point load on each node of the\n"
                           "physical point GROUP (a load along a\n"
                           "curve is a traction)"});
    commandLine.addOption({'a', "analysis", "KIND",
                           "plane-stress (the default),\n"
                           "plane-strain or axisymmetric"});
    commandLine.addOption({'t', "thickness", "GROUP:T",
                           "thickness of the physical surface\n"
                           "GROUP (default 1; not axisymmetric)"});
    commandLine.addOption({'\0', "density", "GROUP:RHO",
                           "mass density of the physical surface\n"
                           "GROUP, for --acceleration and --rotation"});
    commandLine.addOption({'\0', "expansion", "GROUP:ALPHA",
                           "coefficient of thermal expansion of the\n"
                           "physical surface GROUP"});
    commandLine.addOption({'\0', "temperature", "DT",
                           "temperature change of every node: a\n"
                           "number or A+B*x+C*y"});
    commandLine.addOption({'\0', "acceleration", "AX,AY",
                           "acceleration the body is subjected to:\n"
                           "body force density * (AX, AY), e.g.\n"
                           "0,-9.81 for self-weight"});
    commandLine.addOption({'\0', "rotation", "OMEGA[,X0,Y0]",
                           "steady rotation at OMEGA rad/s, a\n"
                           "centrifugal load: about the point\n"
                           "(X0, Y0) (default 0,0), or about the\n"
                           "axis when axisymmetric"});
    commandLine.addOption({'c', "case", "FILE",
                           "read options from FILE, one a line;\n"
                           "the command line's come after them"});
    commandLine.addOption({'s', "size", "H", "largest element size of a geometry"});
    commandLine.addOption({'r', "refine", "N", "split every element in four N times\n"
                                               "(0 to 6)"});
    commandLine.addOption({'\0', "accuracy", "P%",
                           "solve adaptively: mesh, solve, estimate the\n"
                           "error and mesh again with new element sizes\n"
                           "until the estimated error (energy norm) is at\n"
                           "most P percent; writes MODEL and the results\n"
                           "(finite.out, finite.con) of the last step"});
    // The defaults shown in the help come from a default-constructed AdaptiveLimits, so the text
    // keeps up with the adaptive loop's own defaults instead of repeating the numbers.
    commandLine.addOption({'\0', "max-steps", "N",
                           "with --accuracy: at most N meshes (default " +
                               std::to_string(msh2model::AdaptiveLimits{}.maxSteps) + ")"});
    commandLine.addOption({'\0', "max-equations", "N",
                           "with --accuracy: no mesh of more than N\n"
                           "equations (default " +
                               std::to_string(msh2model::AdaptiveLimits{}.maxEquations) + ")"});
    commandLine.addOption({'\0', "vtu", "", "with --accuracy: also write finite.vtu"});
    commandLine.addOption({'\0', "trust-script", "",
                           "run Gmsh without confinement, for a\n"
                           "geometry script one trusts: it may then\n"
                           "run programs (System, SystemCall), write\n"
                           "files (Printf, Save) and read any file\n"
                           "(Include, Merge)"});
    // The same holds for the confinement defaults, taken from msh2model's constants.
    commandLine.addOption({'\0', "memory-limit", "MIB",
                           "memory Gmsh may take, in MiB (default " + std::to_string(msh2model::kDefaultMemoryMiB) +
                               ")"});
    commandLine.addOption({'\0', "time-limit", "SECONDS",
                           "processor time Gmsh may take (default " +
                               std::to_string(msh2model::kDefaultProcessorSeconds) + ")"});
    return commandLine;
}

// Reads the case file in binary mode, so line ends reach readCaseText unchanged. An empty file
// yields an empty string: only a failure to open or a hard read error (badbit) throws.
std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ConversionError("Cannot read the case file " + path + ".");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw ConversionError("Cannot read the case file " + path + ".");
    return text.str();
}

// A limit given on the command line: a whole number from 1 to `largest`;
// 0 when the text is not one.
unsigned long limitValue(const std::string& text, unsigned long largest)
{
    // Digits only, so a sign, blanks or "1e3" give 0. At most nine digits keeps strtoul below even
    // a 32-bit unsigned long's range. "0" passes the digit test but comes back as 0, so the lower
    // bound of 1 follows from the same check. Example: "007" with largest 100 gives 7, and "101"
    // gives 0.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    return value <= largest ? value : 0;
}

// The target of --accuracy: a percentage above 0 and below 100, the sign
// optional ("1%", "0.5"); 0 when the text is not one.
double accuracyValue(const std::string& text)
{
    std::string number = text;
    if (!number.empty() && number.back() == '%')
        number.pop_back();
    // Only digits and dots remain. strtod must then use the whole text: "1.2.3" stops at the
    // second dot and "." parses nothing, and both give 0. "0.5%" gives 0.5, while "100" and "0"
    // give 0.
    if (number.empty() || number.find_first_not_of("0123456789.") != std::string::npos)
        return 0.0;
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    return *end == '\0' && value > 0.0 && value < 100.0 ? value : 0.0;
}

// MODEL is replaced by a renamed file: a device or a named pipe in its
// place would be lost, and INPUT in its place overwritten.
void checkModelPath(const std::string& path, const std::string& input)
{
    // A path that stat cannot reach, for whatever reason, is taken as not existing yet and is left
    // for the write to judge. Matching device and inode catches INPUT under another name or
    // through a hard link, which a comparison of the names would miss.
    struct stat model, source;
    if (::stat(path.c_str(), &model) != 0)
        return;
    if (S_ISDIR(model.st_mode))
        throw ConversionError("Cannot write " + path + ": it is a folder.");
    if (!S_ISREG(model.st_mode))
        throw ConversionError("Cannot write " + path + ": it is not a regular file.");
    if (!input.empty() && ::stat(input.c_str(), &source) == 0 && source.st_dev == model.st_dev &&
        source.st_ino == model.st_ino)
        throw ConversionError("Cannot write " + path + ": it is INPUT itself.");
}

// Writes the text to a new file beside `path` and renames it over `path`, so
// that MODEL is either the whole new model or what it was before.
void writeAtomically(const std::string& path, const std::string& text)
{
    namespace fs = std::filesystem;
    // The type check is repeated just before the write, with no INPUT to compare, because in the
    // adaptive run MODEL is written long after main checked it.
    checkModelPath(path, "");
    std::error_code ec;
    const fs::path target(path);
    // The temporary file lies in MODEL's own folder, so the rename stays within one file system.
    // The leading dot hides it. mkstemp fills the X's in place, so afterwards pattern holds the
    // real name. Example: "out/plate.inp" gives "out/.plate.inp.XXXXXX".
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw ConversionError("Cannot write " + path + ".");
    bool written = true;
    // write may take fewer bytes than asked, so the loop goes on from `done`. A return of 0 or
    // less is taken as a failure, so the loop cannot spin forever.
    for (std::size_t done = 0; done < text.size() && written;) {
        const auto n = ::write(fd, text.data() + done, text.size() - done);
        written = n > 0;
        if (written)
            done += static_cast<std::size_t>(n);
    }
    // close comes first in the expression, so the descriptor is closed even after a failed write.
    // An error that close reports also counts as a failed write.
    written = ::close(fd) == 0 && written;
    // mkstemp creates the file readable by its owner only. It is widened to owner read and write
    // and read for everyone else, like an ordinary file. A failure there is ignored through ec and
    // does not stop the write.
    if (written)
        fs::permissions(pattern, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::others_read,
                        ec);
    // rename replaces MODEL in one step, so a reader sees either the old file or the whole new
    // one. On any failure the temporary file is removed, so none is left beside MODEL.
    if (!written || std::rename(pattern.c_str(), path.c_str()) != 0) {
        std::remove(pattern.c_str());
        throw ConversionError("Cannot write " + path + ".");
    }
}

// A mesh file has its elements already: only a geometry can be meshed anew.
bool isMeshFile(const std::string& path)
{
    // The extension is compared without regard to case, so "Plate.MSH" counts as a mesh. The
    // content is not looked at.
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".msh";
}

// --accuracy: the adaptive loop, one line a step on standard output, then
// MODEL and the files varnoki writes for it from the best step. Status 1
// when the target was not reached, with the reason on standard error.
int solveAdaptively(const std::string& input, const std::string& output, const msh2model::Case& conversion,
                    const msh2model::Confinement& confinement, const msh2model::AdaptiveLimits& limits, bool vtu)
{
    // This is rejected before the loop starts, so no Gmsh run is spent on a mesh that could not be
    // meshed anew.
    if (isMeshFile(input))
        throw ConversionError(input + " is a mesh: --accuracy meshes a geometry (.geo or a CAD file) anew.");
    // Only the first mesh takes the case's size and refinement; the loop chooses the element sizes
    // of the later steps.
    msh2model::MeshingOptions first;
    first.size = conversion.meshSize;
    first.refineLevel = conversion.refineLevel;
    const msh2model::AdaptiveOutcome outcome = msh2model::solveAdaptively(
        input, conversion, first, confinement, limits,
        [](const msh2model::AdaptiveStep& step) { std::cout << msh2model::stepLine(step) << std::endl; });
    const msh2model::SolvedModel& best = outcome.best;
    // The best step need not be the last one. MODEL and the result files all come from `best`, so
    // they describe the same model.
    writeAtomically(output, best.modelText);
    // The empty folder name stands for the current folder, which the help names for finite.out,
    // finite.con and finite.vtu.
    console::OutputFolder folder("");
    folder.lock();
    outfile::LineFile report;
    outfile::LineFile contour;
    folder.create(report, "finite.out");
    folder.create(contour, "finite.con");
    if (vtu)
        folder.clear("finite.vtu");
    report << best.report;
    writeContourFile(contour, best.results);
    folder.close({{report, "finite.out"}, {contour, "finite.con"}});
    // finite.vtu is created and committed on its own, after finite.out and finite.con have been
    // closed together.
    if (vtu) {
        outfile::ReplacedFile vtuFile;
        folder.create(vtuFile, "finite.vtu");
        writeVtuFile(vtuFile.stream(), best.results);
        folder.commit(vtuFile, "finite.vtu");
    }
    // A non-empty shortfall means the target was not reached. The files of the best step have
    // already been written, and only the status tells the run fell short.
    if (!outcome.shortfall.empty()) {
        std::cerr << "msh2model: " << outcome.shortfall << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The adaptive loop solves with the solver's library: on a processor
    // newer than the BLAS knows, the program starts again on the kernels
    // varnoki runs (see Blas.h), so that its files are varnoki's to the byte.
    sparse::blas::restartOnVectorKernels(argv);
    const cli::CommandLine commandLine = msh2modelCommandLine();
    // Every option's value is checked below before anything runs, so a value that cannot be
    // understood turns into a usage error (status 2) rather than a fault (status 1).
    cli::Invocation invocation = commandLine.parse(argc, argv);

    // The options' values are checked with the command line: a value that
    // cannot be understood is a usage error.
    msh2model::Case conversion;
    msh2model::Confinement confinement;
    std::string caseFile;
    bool adaptive = false;
    bool vtu = false;
    msh2model::AdaptiveLimits limits;
    if (invocation.action == cli::Invocation::Action::Run) {
        // Counting the operands here guarantees operands[0] and operands[1] exist when the try
        // block reads them, since that block is reached only with the action still Run.
        if (invocation.operands.size() != 2) {
            invocation.action = cli::Invocation::Action::UsageError;
            invocation.error = invocation.operands.empty() ? "missing INPUT and MODEL" : "missing MODEL";
        }
        msh2model::Case fromCommandLine;
        // The loop stops at the first error, so only one message is reported. Options that main
        // handles itself never reach addOption; every other option is applied in the order it was
        // given.
        for (const auto& [name, value] : invocation.given) {
            if (invocation.action != cli::Invocation::Action::Run)
                break;
            if (name == "case") {
                caseFile = value;
                continue;
            }
            if (name == "trust-script") {
                confinement.trustScript = true;
                continue;
            }
            if (name == "accuracy") {
                adaptive = true;
                limits.targetPercent = accuracyValue(value);
                // accuracyValue returns 0 for any text it rejects, and no accepted target is 0, so
                // 0 works as the failure mark.
                if (limits.targetPercent == 0.0) {
                    invocation.action = cli::Invocation::Action::UsageError;
                    invocation.error = "--accuracy " + value + ": the target must be a percentage above 0 and "
                                       "below 100, such as 1%";
                }
                continue;
            }
            if (name == "max-steps" || name == "max-equations") {
                const bool steps = name == "max-steps";
                // The bounds are 100 for --max-steps and 100000000 for --max-equations. A rejected
                // value still stores 0, but the usage error ends the run before the limits are
                // used.
                const unsigned long limit = limitValue(value, steps ? 100ul : 100000000ul);
                if (limit == 0) {
                    invocation.action = cli::Invocation::Action::UsageError;
                    invocation.error = "--" + name + " " + value + ": the limit must be a whole number from 1 to " +
                                       (steps ? "100" : "100000000");
                }
                if (steps)
                    limits.maxSteps = static_cast<int>(limit);
                else
                    limits.maxEquations = static_cast<long>(limit);
                continue;
            }
            if (name == "vtu") {
                vtu = true;
                continue;
            }
            if (name == "memory-limit" || name == "time-limit") {
                const bool memory = name == "memory-limit";
                // Up to a tebibyte of memory and a week of processor time.
                const unsigned long limit = limitValue(value, memory ? 1ul << 20 : 7ul * 24 * 3600);
                if (limit == 0) {
                    invocation.action = cli::Invocation::Action::UsageError;
                    invocation.error = "--" + name + " " + value + ": the limit must be a whole number from 1 to " +
                                       (memory ? "1048576 (MiB)" : "604800 (seconds)");
                }
                if (memory)
                    confinement.memoryMiB = limit;
                else
                    confinement.processorSeconds = static_cast<unsigned>(limit);
                continue;
            }
            // addOption returns an empty string when it accepts the option, and a message
            // otherwise.
            const std::string error = msh2model::addOption(fromCommandLine, name, value);
            if (!error.empty()) {
                invocation.action = cli::Invocation::Action::UsageError;
                invocation.error = "--" + name + " " + value + ": " + error;
            }
        }
        // This holds the command line's options alone; with a case file it is replaced below by
        // the merged case.
        conversion = fromCommandLine;
        // The loop does not break, so when several of these are given the last one in this list
        // names the error.
        if (invocation.action == cli::Invocation::Action::Run && !adaptive) {
            for (const char* name : {"max-steps", "max-equations", "vtu"})
                if (invocation.has(name)) {
                    invocation.action = cli::Invocation::Action::UsageError;
                    invocation.error = std::string("--") + name + " is an option of --accuracy";
                }
        }
    }
    // When answerWithoutRunning yields a status, the run ends with it, before INPUT or MODEL is
    // touched.
    if (const auto status = console::answerWithoutRunning(commandLine, invocation, std::cout, std::cerr))
        return *status;

    try {
        // The case file is read only here, inside the try, so its faults end the run with status 1
        // and not as a usage error.
        if (!caseFile.empty()) {
            // The case file first, then the command line's options.
            msh2model::Case merged;
            msh2model::readCaseText(merged, readWhole(caseFile), caseFile);
            // The command line's options were understood alone; together
            // with the case file's, a load may be given twice.
            for (const auto& [name, value] : invocation.given) {
                // This list must name every option the first loop handles itself. Any option
                // missing from it would be passed to addOption, which is not given those options
                // in the first pass.
                if (name == "case" || name == "trust-script" || name == "memory-limit" || name == "time-limit" ||
                    name == "accuracy" || name == "max-steps" || name == "max-equations" || name == "vtu")
                    continue;
                const std::string error = msh2model::addOption(merged, name, value);
                if (!error.empty())
                    throw ConversionError("--" + name + " " + value + ": " + error + " (in " + caseFile +
                                          " and on the command line)");
            }
            conversion = merged;
        }
        const std::string& input = invocation.operands[0];
        const std::string& output = invocation.operands[1];
        // MODEL is checked before Gmsh runs, so a bad output path fails at once and not after a
        // long meshing.
        checkModelPath(output, input);
        if (adaptive)
            return solveAdaptively(input, output, conversion, confinement, limits, vtu);
        msh2model::MeshingOptions meshing;
        meshing.size = conversion.meshSize;
        meshing.refineLevel = conversion.refineLevel;
        // Gmsh reads or meshes INPUT under the given confinement; its faults arrive as
        // ConversionError.
        const msh2model::PlaneMesh mesh = msh2model::loadConfined(input, meshing, confinement);
        const modelfile::Model model = msh2model::convert(mesh, conversion, input);
        writeAtomically(output, modelfile::toText(model));
    } catch (const msh2model::CaseFileError& error) {
        std::cerr << "msh2model: " << error.what() << "\n";
        return 1;
    } catch (const ConversionError& error) {
        std::cerr << "msh2model: " << error.what() << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "msh2model: not enough memory for the conversion\n";
        return 1;
    }
    return 0;
}
