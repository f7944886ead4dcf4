// SPDX-License-Identifier: GPL-3.0-or-later
// options_test_support.h — a Qt application for the options tests and a capture of the error channel.
#pragma once

#include "lisp/lisp.h"

#include <string>
#include <vector>

// Lines sent to the error channel since the last ClearErrors().
const std::vector<std::string>& Errors();
void ClearErrors();

// The compact text of each element of a list.
std::vector<std::string> ElementTexts(LISP_Object* list);
// "(a b c)" from {"a", "b", "c"}.
std::string ListText(const std::vector<std::string>& elements);
// Reads a list from text; the caller owns it.
LISP_Ref Read(const std::string& text);
