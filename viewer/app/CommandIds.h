#pragma once
// Command identifiers of Vistram. Menus, the toolbar, accelerators and the
// contour pane's popup all name a command by its identifier; the main frame
// routes it to whoever handles it (active view, child frame, main frame,
// application).

enum CommandId : int {
    ID_VIEW_COMPONENT = 32771,
    ID_VIEW_ZOOMIN = 32773,
    ID_VIEW_ZOOMOUT = 32774,
    ID_VIEW_SMOOTHED = 32775,
    ID_VIEW_DEFORMED = 32776,
    ID_VIEW_DEFORMATION = 32777,
    ID_VIEW_SHOWMESH = 32780,
    ID_VIEW_RESETZOOM = 32781,
    ID_VIEW_PAN = 32782,
    ID_VIEW_MAGNIFY = 32783,
    ID_VIEW_NODENUMBERS = 32784,
    ID_VIEW_ELEMENTNUMBERS = 32785,
    ID_VIEW_EXTREMES = 32786,
    ID_VIEW_PROBE = 32787,
    ID_VIEW_CLEARPROBES = 32788,
    ID_FILE_EXPORT_PICTURE = 32789,

    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616, // and the next 15, one per recent file
    ID_FILE_MRU_LAST = 57631,

    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,

    ID_WINDOW_NEW = 57648,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,

    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,

    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_NEXT_WINDOW = 57682,
    ID_PREV_WINDOW = 57683,

    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// Number of recent files the File menu lists.
constexpr int kRecentFileCount = 4;
