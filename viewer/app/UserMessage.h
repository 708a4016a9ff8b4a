#pragma once
// The one way Vistram tells the user about a refused file or a refused
// entry: a message box with an exclamation icon. Tests install a handler in
// its place, so nothing modal blocks them.

#include <QString>

#include <functional>

class QWidget;

namespace vistram {

using MessageHandler = std::function<void(QWidget* parent, const QString& text)>;

void messageBox(QWidget* parent, const QString& text);

// Replaces the message box by handler (an empty handler restores the box);
// returns the handler it replaces.
MessageHandler setMessageHandler(MessageHandler handler);

} // namespace vistram
