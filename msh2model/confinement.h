#pragma once
// Gmsh reads and meshes the input in a child process that can do nothing
// but that, and hands the mesh back as plain data (meshrecords.h).
//
// A geometry file is a Gmsh script: it may run programs (System,
// SystemCall), write files (Printf to a file, Save) and read any file
// (Include, Merge). And a damaged mesh file can make Gmsh crash or allocate
// without bound. So the child
//
// - reads from /dev/null and writes its standard output there, and Gmsh is
//   told to ask no questions (General.NoPopup);
// - runs under a memory limit (the address space, RLIMIT_AS) and a limit of
//   processor time (RLIMIT_CPU), and writes no core file;
// - unless the script is trusted, runs under a seccomp filter (libseccomp)
//   that hands every call that starts a program (execve, fork, clone of a
//   process), opens a network socket, opens a file or changes the file
//   system to msh2model itself, through the kernel's user notification.
//   Once Gmsh starts reading the input, msh2model opens a file for the
//   child only when the child asks to read it and it lies in the input's
//   folder (or below it), and does so itself, beneath that folder
//   (openat2 with RESOLVE_BENEATH: no "..", no symbolic link leads out),
//   handing the child the open file (SECCOMP_IOCTL_NOTIF_ADDFD). Any other
//   call of those ends the child at once and becomes the one-line refusal.
//   Before that (Gmsh setting itself up: its libraries, the locale) reads
//   go on and writes are quietly refused.
//
// Paths are checked by msh2model, not by the filter (which sees only
// numbers): the check reads the child's path from its memory while the
// calling thread waits in the kernel, and the file that the child gets is
// the one msh2model opened, so a path changed afterwards changes nothing.
// The child may still look at file names outside its folder (stat, access,
// a directory's listing), which shows no file's content.

#include <cstddef>
#include <string>

#include "gmshinput.h"
#include "planemesh.h"

namespace msh2model {

// The default limits, as the help text gives them.
constexpr std::size_t kDefaultMemoryMiB = 4096;
constexpr unsigned kDefaultProcessorSeconds = 600;

struct Confinement {
    bool trustScript = false;                         // no system-call filter: the script may do anything
    std::size_t memoryMiB = kDefaultMemoryMiB;        // the child's address space
    unsigned processorSeconds = kDefaultProcessorSeconds; // the child's processor time
};

// loadPlaneMesh (gmshinput.h) in a confined child process. Throws
// ConversionError with one line: the child's own fault, a refused call
// ("plate.geo tried to run a program (System); refused"), a crash ("Gmsh
// failed reading a.msh (it crashed); the file may be damaged") or a limit
// reached. A mesh file whose sections do not hold what they declare is
// refused before Gmsh reads it (meshfilecheck.h).
PlaneMesh loadConfined(const std::string& path, const MeshingOptions& options, const Confinement& confinement);

} // namespace msh2model
