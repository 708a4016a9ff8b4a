#pragma once
// The texts of every command: menu text, accelerator keys, the prompt shown
// in the status bar while the command is highlighted, and the tool tip of
// its toolbar button. A command without a prompt or tip has none at all.

#include "Command.h"

#include <QKeySequence>
#include <QList>
#include <QString>

struct CommandInfo {
    Command command;
    const char* menuText;  // "&" marks the mnemonic; empty for commands with no menu entry
    const char* keys;      // accelerators separated by ";", or nullptr
    const char* prompt;    // or nullptr
    const char* tip;       // or nullptr
    bool checkable;        // the menu entry can carry a check mark
};

// The entry of a command, or nullptr for one without (a recent file).
const CommandInfo* findCommand(Command command);

// Every command that has an entry, in table order.
QList<const CommandInfo*> allCommands();

QList<QKeySequence> commandKeys(const CommandInfo& info);
QString commandPrompt(const CommandInfo& info);
QString commandTip(const CommandInfo& info);
