// SPDX-License-Identifier: GPL-3.0-or-later
// editcomponentlistener.h — what the editing component tells the window that holds it.
#pragma once

#include "editcommands.h"

class QKeyEvent;

// The component's only calls upwards. The window holding a component implements this and hands
// itself to EditComponent::setListener; a method it does not override does nothing. Every call
// comes while a key or command of the component is under way, and the window may delete itself
// by deleteLater() in any of them.
class EditComponentListener
{
public:
    // A command below ecUserFirst, before it runs: may change it, or set it to ecNone to cancel it.
    virtual void commandProcessing(EditCommand &command, char32_t &character, EditCommandData &data) {}
    // After every command that went through CommandProcessor, with the command as it then stands
    // (ecNone after a cancel).
    virtual void commandProcessed(EditCommand command, char32_t character, const EditCommandData &data) {}
    // Every key pressed in the component (modifier keys too), before the key table sees it; the
    // key always goes on afterwards. Keys the component has no use for are passed on to the
    // parent widget, so a window watches keys here rather than in its own handler.
    virtual void keyDown(QKeyEvent *event) {}
    // ecContextHelp (Ctrl+F1): the help of what stands at the caret.
    virtual void contextHelp() {}

protected:
    ~EditComponentListener() = default;
};
