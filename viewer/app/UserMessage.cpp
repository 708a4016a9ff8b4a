/*
 * Sends user messages either to an installed handler or to a modal warning box. The handler is
 * kept in a single function-local static that both functions share.
 */
#include "UserMessage.h"

#include <QApplication>
#include <QMessageBox>

namespace vistram {

namespace {

MessageHandler& handlerSlot()
{
    static MessageHandler handler;
    return handler;
}

} // namespace

void messageBox(QWidget* parent, const QString& text)
{
    if (const MessageHandler& handler = handlerSlot()) {
        handler(parent, text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

MessageHandler setMessageHandler(MessageHandler handler)
{
    // The old handler is moved out before the new one is stored, so the caller gets it back.
    MessageHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

} // namespace vistram
