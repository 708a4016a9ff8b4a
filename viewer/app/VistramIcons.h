#pragma once
// Vistram's pictures, drawn in code: the application and document icons and
// the toolbar buttons (16 x 15 each, with a sharper copy for high-density
// screens).

#include "Command.h"

#include <QIcon>

namespace vistram {

QIcon applicationIcon();
QIcon documentIcon();

// The toolbar picture of a command, or a null icon for a command that has
// no button.
QIcon commandIcon(Command command);

} // namespace vistram
