// SPDX-License-Identifier: GPL-3.0-or-later
// Script functions of the help (help-...): contents, index and the About box.
#include "app/appfunctions_args.h"

#include "app/mainwindow.h"

namespace appapi {
namespace {

// The three handlers here hold no logic of their own: each passes its context and arguments on
// unchanged, with a Czech message saying that the function takes no parameters and the TfrmMain
// slot that stands for the command.
LISP_Object* HelpAbout(LISP_Interpreter*, LISP_Object* args, void* context) {
  return RunCommand(context, args, "help-about nesmi mit zadny parametr!", &TfrmMain::CmdHelpAbout);
}
LISP_Object* HelpContext(LISP_Interpreter*, LISP_Object* args, void* context) {
  return RunCommand(context, args, "Help-context nesmi mit parametry!", &TfrmMain::CmdHelpContext);
}
LISP_Object* HelpIndex(LISP_Interpreter*, LISP_Object* args, void* context) {
  return RunCommand(context, args, "Help-index nesmi mit parametry!", &TfrmMain::CmdHelpIndex);
}

}  // namespace

// The handlers have internal linkage, so other source files reach them only through this table: a
// new help function needs a row here as well.
void AddHelpFunctions(BuiltinList& list, TfrmMain* main) {
  AddBuiltins(list, main, {
      {"help-about", HelpAbout},
      {"help-context", HelpContext},
      {"help-index", HelpIndex},
  });
}

}  // namespace appapi
