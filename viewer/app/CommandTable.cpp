/*
 * Holds a fixed table of command entries and offers lookups over it. Each entry pairs a Command
 * with its menu text, its accelerator string, its status-bar prompt, its tool tip and a checkable
 * flag. findCommand searches for one command, and allCommands hands out pointers to every entry in
 * table order. The three converters turn an entry's raw Latin-1 strings into Qt types and treat a
 * null pointer as nothing. Every pointer handed out points into the static array, so it stays
 * valid for the whole run of the program.
 */
#include "CommandTable.h"

#include "Command.h"

#include <iterator>

namespace {

// An entry with an empty menu text, such as the pane and window switches at the end, carries keys
// but gets no menu entry. The keys field lists several accelerators separated by ";" in portable
// text form. For example, "Ctrl+Z;Alt+Backspace" becomes two sequences. The checkable flag is true
// for the toggles and mouse modes, such as Toolbar, Show Mesh, Probe, Pan and Magnify.
const CommandInfo kCommands[] = {
    {Command::New, "&New", "Ctrl+N", nullptr, nullptr, false},
    {Command::Open, "&Open...", "Ctrl+O", "Open an existing document", "Open", false},
    {Command::Close, "&Close", nullptr, "Close the active document", "Close", false},
    {Command::Save, "&Save", "Ctrl+S", "Save the active document", "Save", false},
    {Command::SaveAs, "Save &As...", nullptr, "Save the active document with a new name", "Save As", false},
    {Command::ExportPicture, "&Export Picture...", nullptr,
     "Write the plot with its legend as a PNG, SVG or PDF picture", nullptr, false},
    {Command::Print, "&Print...", "Ctrl+P", "Print the active document", "Print", false},
    {Command::PrintPreview, "Print Pre&view", nullptr, "Display full pages", "Print Preview", false},
    {Command::PrintSetup, "P&rint Setup...", nullptr, "Change the printer and printing options", "Print Setup",
     false},
    {Command::Exit, "E&xit", nullptr, "Quit the application; prompts to save documents", "Exit", false},

    {Command::Undo, "&Undo", "Ctrl+Z;Alt+Backspace", nullptr, nullptr, false},
    {Command::Cut, "Cu&t", "Ctrl+X;Shift+Del", nullptr, nullptr, false},
    {Command::Copy, "&Copy", "Ctrl+C;Ctrl+Ins", "Copy the plot with its legend to the clipboard as a picture", nullptr,
     false},
    {Command::Paste, "&Paste", "Ctrl+V;Shift+Ins", nullptr, nullptr, false},

    {Command::ToolBar, "&Toolbar", nullptr, "Show or hide the toolbar", "Toggle ToolBar", true},
    {Command::StatusBar, "&Status Bar", nullptr, "Show or hide the status bar", "Toggle StatusBar", true},
    {Command::Component, "Component...", nullptr, "Set the contour component displayed in the contour window",
     "Component", false},
    {Command::Deformation, "Deformation...", nullptr, "Change the magnification factor for the deformed view",
     nullptr, false},
    {Command::ShowMesh, "Show Mesh", nullptr, "Toggle the mesh on and off", nullptr, true},
    {Command::Smoothed, "Smoothed", nullptr, "Data is averaged at the nodes", nullptr, true},
    {Command::Deformed, "Deformed", nullptr, nullptr, nullptr, true},
    {Command::NodeNumbers, "Node Numbers", nullptr, "Display the node numbers on the mesh", "Node Numbers", true},
    {Command::ElementNumbers, "Element Numbers", nullptr, "Display the element numbers on the mesh",
     "Element Numbers", true},
    {Command::ShowExtremes, "Show Extremes", nullptr, "Mark the smallest and largest value of the component",
     "Show Extremes", true},
    {Command::Probe, "Probe", nullptr, "Click on the model to pin the values of every component there", "Probe",
     true},
    {Command::LineTool, "Line Plot", nullptr,
     "Drag across the model to chart the component along the line, in the dock beside the plot", "Line Plot",
     true},
    {Command::LinePoints, "Line Points...", nullptr, "Enter the two points of the line to chart", nullptr, false},
    {Command::ClearProbes, "Clear Probes", "Del", "Remove the probes pinned in this window", nullptr, false},
    {Command::ResetZoom, "Reset Zoom", "Ctrl+0", "Show the whole model as drawn", "Reset zoom", false},
    {Command::ZoomIn, "Zoom In", "Ctrl++;Ctrl+=", "Zoom in on the model", "Zoom in", false},
    {Command::ZoomOut, "Zoom Out", "Ctrl+-", "Zoom out from the model", "Zoom out", false},
    {Command::Pan, "Pan", nullptr, "Pan the model", "Pan", true},
    {Command::Magnify, "Magnify", nullptr, "Magnify a region of the model", "Magnify", true},

    {Command::NewWindow, "&New Window", nullptr, "Open another window for the active document", "New Window", false},
    {Command::Cascade, "&Cascade", nullptr, "Arrange windows so they overlap", "Cascade Windows", false},
    {Command::Tile, "&Tile", nullptr, "Arrange windows as non-overlapping tiles", "Tile Windows", false},
    {Command::ArrangeIcons, "&Arrange Icons", nullptr, "Arrange icons at the bottom of the window", "Arrange Icons",
     false},

    {Command::About, "&About Vistram...", nullptr, "Display program information, version number and copyright",
     "About", false},
    {Command::NextPane, "", "F6", "Switch to the next window pane", "Next Pane", false},
    {Command::PreviousPane, "", "Shift+F6", "Switch back to the previous window pane", "Previous Pane", false},
    {Command::NextWindow, "", "Ctrl+F6", "Switch to the next document window", "Next Window", false},
    {Command::PreviousWindow, "", "Ctrl+Shift+F6", "Switch back to the previous document window", "Previous Window", false},
};

} // namespace

// Scans the table in order and returns the first entry whose command matches. When nothing
// matches, the result is nullptr, so callers must check it before use.
const CommandInfo* findCommand(Command command)
{
    for (const CommandInfo& info : kCommands)
        if (info.command == command)
            return &info;
    return nullptr;
}

// Builds a list of addresses into the static table rather than copies, so entries compare equal by
// pointer with the results of findCommand.
QList<const CommandInfo*> allCommands()
{
    QList<const CommandInfo*> list;
    // The list is reserved to the array's element count, so appending every entry never
    // reallocates.
    list.reserve(qsizetype(std::size(kCommands)));
    for (const CommandInfo& info : kCommands)
        list << &info;
    return list;
}

QList<QKeySequence> commandKeys(const CommandInfo& info)
{
    QList<QKeySequence> keys;
    // A null keys pointer gives an empty list. Otherwise the string is split on ";", and each
    // piece is parsed as portable text, so "Ctrl+" means the same on every platform. For example,
    // "Ctrl++;Ctrl+=" yields the two sequences "Ctrl++" and "Ctrl+=".
    if (info.keys)
        for (const QString& k : QString::fromLatin1(info.keys).split(';'))
            keys << QKeySequence::fromString(k, QKeySequence::PortableText);
    return keys;
}

QString commandPrompt(const CommandInfo& info)
{
    // A null prompt becomes a null QString, so a caller can test isEmpty to know that the command
    // has no prompt.
    return info.prompt ? QString::fromLatin1(info.prompt) : QString();
}

QString commandTip(const CommandInfo& info)
{
    // As with the prompt, a null tip becomes a null QString and the command has no tool tip.
    return info.tip ? QString::fromLatin1(info.tip) : QString();
}
