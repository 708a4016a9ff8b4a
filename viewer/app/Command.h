#pragma once
// Vistram's commands by name. Menus, the toolbar, accelerators and the
// contour pane's popup name a command; the main window holds one QAction
// for each and runs it on whoever handles it (active pane, window, main
// window, application).

enum class Command {
    New,
    Open,
    Close,
    Save,
    SaveAs,
    ExportPicture,
    Print,
    PrintPreview,
    PrintSetup,
    Exit,

    Undo,
    Cut,
    Copy,
    Paste,

    ToolBar,
    StatusBar,
    Component,
    Deformation,
    ShowMesh,
    Smoothed,
    Deformed,
    NodeNumbers,
    ElementNumbers,
    ShowExtremes,
    Probe,
    ClearProbes,
    LineTool,
    LinePoints,
    ResetZoom,
    ZoomIn,
    ZoomOut,
    Pan,
    Magnify,

    NewWindow,
    Cascade,
    Tile,
    ArrangeIcons,

    About,
    NextPane,
    PreviousPane,
    NextWindow,
    PreviousWindow,

    // The recent files the File menu lists, first the latest.
    RecentFile1,
    RecentFile2,
    RecentFile3,
    RecentFile4,
};

// Number of recent files the File menu lists, and the command of the i-th
// (0-based).
constexpr int kRecentFileCount = 4;
constexpr Command recentFileCommand(int i)
{
    return Command(int(Command::RecentFile1) + i);
}
// Number of commands.
constexpr int kCommandCount = int(Command::RecentFile1) + kRecentFileCount;
