#pragma once
// Command routing. Every object that handles commands answers OnCmdMsg; the
// main frame offers a command to the active view first, then the child
// frame, itself and the application, and the first that knows it handles
// it. Before a command is shown (menu, popup, toolbar) or carried out, its
// update handler fills a CCmdUI; a command that nobody handles is disabled,
// and a disabled command is never carried out, whatever invoked it.

class CCmdUI {
public:
    explicit CCmdUI(int id) : m_nID(id) {}

    void Enable(bool on = true) { m_enabled = on; }
    void SetCheck(bool on = true) { m_checked = on; }

    int m_nID;
    bool m_enabled = true;
    bool m_checked = false;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // With ui null, runs the handler of the command; with ui, runs its update
    // handler if it has one (a command with a handler and no update handler
    // stays enabled). Returns true when this object handles the command.
    virtual bool OnCmdMsg(int id, CCmdUI* ui) = 0;
};

// What a view asks of the window it lives in: commands of a popup are
// updated and carried out through the same route as the menu's.
class CCmdRouter {
public:
    virtual ~CCmdRouter() = default;

    // Fills ui through the route; false (and ui disabled) when nobody handles it.
    virtual bool UpdateCommand(CCmdUI& ui) = 0;
    // Updates the command first and carries it out only if it is enabled.
    virtual bool ExecuteCommand(int id) = 0;
};
