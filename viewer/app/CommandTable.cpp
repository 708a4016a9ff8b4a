#include "CommandTable.h"

#include "CommandIds.h"

#include <iterator>

namespace {

const CommandInfo kCommands[] = {
    {ID_FILE_NEW, "&New", "Ctrl+N", nullptr, nullptr, false},
    {ID_FILE_OPEN, "&Open...", "Ctrl+O", "Open an existing document", "Open", false},
    {ID_FILE_CLOSE, "&Close", nullptr, "Close the active document", "Close", false},
    {ID_FILE_SAVE, "&Save", "Ctrl+S", "Save the active document", "Save", false},
    {ID_FILE_SAVE_AS, "Save &As...", nullptr, "Save the active document with a new name", "Save As", false},
    {ID_FILE_EXPORT_PICTURE, "&Export Picture...", nullptr,
     "Write the plot with its legend as a PNG, SVG or PDF picture", nullptr, false},
    {ID_FILE_PRINT, "&Print...", "Ctrl+P", "Print the active document", "Print", false},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view", nullptr, "Display full pages", "Print Preview", false},
    {ID_FILE_PRINT_SETUP, "P&rint Setup...", nullptr, "Change the printer and printing options", "Print Setup",
     false},
    {ID_APP_EXIT, "E&xit", nullptr, "Quit the application; prompts to save documents", "Exit", false},

    {ID_EDIT_UNDO, "&Undo", "Ctrl+Z;Alt+Backspace", nullptr, nullptr, false},
    {ID_EDIT_CUT, "Cu&t", "Ctrl+X;Shift+Del", nullptr, nullptr, false},
    {ID_EDIT_COPY, "&Copy", "Ctrl+C;Ctrl+Ins", "Copy the plot with its legend to the clipboard as a picture", nullptr,
     false},
    {ID_EDIT_PASTE, "&Paste", "Ctrl+V;Shift+Ins", nullptr, nullptr, false},

    {ID_VIEW_TOOLBAR, "&Toolbar", nullptr, "Show or hide the toolbar", "Toggle ToolBar", true},
    {ID_VIEW_STATUS_BAR, "&Status Bar", nullptr, "Show or hide the status bar", "Toggle StatusBar", true},
    {ID_VIEW_COMPONENT, "Component...", nullptr, "Set the contour component displayed in the contour window",
     "Component", false},
    {ID_VIEW_DEFORMATION, "Deformation...", nullptr, "Change the magnification factor for the deformed view",
     nullptr, false},
    {ID_VIEW_SHOWMESH, "Show Mesh", nullptr, "Toggle the mesh on and off", nullptr, true},
    {ID_VIEW_SMOOTHED, "Smoothed", nullptr, "Data is averaged at the nodes", nullptr, true},
    {ID_VIEW_DEFORMED, "Deformed", nullptr, nullptr, nullptr, true},
    {ID_VIEW_NODENUMBERS, "Node Numbers", nullptr, "Display the node numbers on the mesh", "Node Numbers", true},
    {ID_VIEW_ELEMENTNUMBERS, "Element Numbers", nullptr, "Display the element numbers on the mesh",
     "Element Numbers", true},
    {ID_VIEW_EXTREMES, "Show Extremes", nullptr, "Mark the smallest and largest value of the component",
     "Show Extremes", true},
    {ID_VIEW_PROBE, "Probe", nullptr, "Click on the model to pin the values of every component there", "Probe",
     true},
    {ID_VIEW_CLEARPROBES, "Clear Probes", "Del", "Remove the probes pinned in this window", nullptr, false},
    {ID_VIEW_RESETZOOM, "Reset Zoom", "Ctrl+0", "Show the whole model as drawn", "Reset zoom", false},
    {ID_VIEW_ZOOMIN, "Zoom In", "Ctrl++;Ctrl+=", "Zoom in on the model", "Zoom in", false},
    {ID_VIEW_ZOOMOUT, "Zoom Out", "Ctrl+-", "Zoom out from the model", "Zoom out", false},
    {ID_VIEW_PAN, "Pan", nullptr, "Pan the model", "Pan", true},
    {ID_VIEW_MAGNIFY, "Magnify", nullptr, "Magnify a region of the model", "Magnify", true},

    {ID_WINDOW_NEW, "&New Window", nullptr, "Open another window for the active document", "New Window", false},
    {ID_WINDOW_CASCADE, "&Cascade", nullptr, "Arrange windows so they overlap", "Cascade Windows", false},
    {ID_WINDOW_TILE_HORZ, "&Tile", nullptr, "Arrange windows as non-overlapping tiles", "Tile Windows", false},
    {ID_WINDOW_ARRANGE, "&Arrange Icons", nullptr, "Arrange icons at the bottom of the window", "Arrange Icons",
     false},

    {ID_APP_ABOUT, "&About Vistram...", nullptr, "Display program information, version number and copyright",
     "About", false},
    {ID_NEXT_PANE, "", "F6", "Switch to the next window pane", "Next Pane", false},
    {ID_PREV_PANE, "", "Shift+F6", "Switch back to the previous window pane", "Previous Pane", false},
    {ID_NEXT_WINDOW, "", "Ctrl+F6", "Switch to the next document window", "Next Window", false},
    {ID_PREV_WINDOW, "", "Ctrl+Shift+F6", "Switch back to the previous document window", "Previous Window", false},
};

} // namespace

const CommandInfo* findCommand(int id)
{
    for (const CommandInfo& info : kCommands)
        if (info.id == id)
            return &info;
    return nullptr;
}

QList<const CommandInfo*> allCommands()
{
    QList<const CommandInfo*> list;
    list.reserve(qsizetype(std::size(kCommands)));
    for (const CommandInfo& info : kCommands)
        list << &info;
    return list;
}

QList<QKeySequence> commandKeys(const CommandInfo& info)
{
    QList<QKeySequence> keys;
    if (info.keys)
        for (const QString& k : QString::fromLatin1(info.keys).split(';'))
            keys << QKeySequence::fromString(k, QKeySequence::PortableText);
    return keys;
}

QString commandPrompt(const CommandInfo& info)
{
    return info.prompt ? QString::fromLatin1(info.prompt) : QString();
}

QString commandTip(const CommandInfo& info)
{
    return info.tip ? QString::fromLatin1(info.tip) : QString();
}
