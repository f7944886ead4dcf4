// Script functions of the help (help-...): contents, index and the About box.
#include "app/appfunctions_args.h"

#include "app/mainwindow.h"

namespace appapi {
namespace {

// Offers three help commands to scripts: each function passes its arguments, an error text and a
// main window method to RunCommand, and the table at the end ties script names to these functions.
LISP_Object* HelpAbout(LISP_Interpreter*, LISP_Object* args) {
  return RunCommand(args, "help-about nesmi mit zadny parametr!", &TfrmMain::CmdHelpAbout);
}
LISP_Object* HelpContext(LISP_Interpreter*, LISP_Object* args) {
  return RunCommand(args, "Help-context nesmi mit parametry!", &TfrmMain::CmdHelpContext);
}
LISP_Object* HelpIndex(LISP_Interpreter*, LISP_Object* args) {
  return RunCommand(args, "Help-index nesmi mit parametry!", &TfrmMain::CmdHelpIndex);
}

}  // namespace

// Appends, so entries already in the list stay.
void AddHelpFunctions(BuiltinList& list) {
  list.insert(list.end(), {
      {"help-about", HelpAbout},
      {"help-context", HelpContext},
      {"help-index", HelpIndex},
  });
}

}  // namespace appapi
