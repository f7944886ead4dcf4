// SPDX-License-Identifier: GPL-3.0-or-later
// lib_fixture.h - an interpreter with the library functions, its channels captured, and a check
// that every record made during a test is freed.
#pragma once

#include "lisp/lisp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using LibLines = std::vector<std::string>;

// One script, the error and trace lines it sends, and its printed result ("<none>" for no value).
struct LibCase {
    std::string script;
    LibLines lines;
    std::string result;
};

struct LibChannels {
    static LibLines& console()  // error and trace lines, in the order sent
    {
        static LibLines lines;
        return lines;
    }
    static LibLines& traces()  // the trace lines alone
    {
        static LibLines lines;
        return lines;
    }
    static void error(const char* text) { console().push_back(text); }
    static void trace(const char* text)
    {
        console().push_back(text);
        traces().push_back(text);
    }
};

class LibTest : public ::testing::Test {
protected:
    LISP_Interpreter* interp = nullptr;
    size_t liveAtStart = 0;

    void SetUp() override
    {
        LibChannels::console().clear();
        LibChannels::traces().clear();
        LISP_ErrorSink = LibChannels::error;
        LISP_TraceSink = LibChannels::trace;
        LISP_TraceEnabled = false;
        liveAtStart = LISP_LiveObjects();
        interp = LISP_CreateInterpreter();
        ASSERT_NE(interp, nullptr);
        ASSERT_TRUE(LISP_RegisterLibrary(interp));
    }
    void TearDown() override
    {
        LISP_DestroyInterpreter(interp);
        LISP_ErrorSink = nullptr;
        LISP_TraceSink = nullptr;
        LISP_TraceEnabled = false;
        EXPECT_EQ(LISP_LiveObjects(), liveAtStart) << "records left after the test";
    }

    // Clears the captured lines, reads and evaluates the script; its printed result or "<none>".
    std::string run(const std::string& script)
    {
        LibChannels::console().clear();
        LibChannels::traces().clear();
        LISP_Object* expr = LISP_ReadText(script.c_str());
        LISP_Object* result = expr ? LISP_Eval(interp, expr) : nullptr;
        LISP_Release(expr);
        std::string printed = result ? LISP_ToString(result) : "<none>";
        LISP_Release(result);
        return printed;
    }
    static const LibLines& lines() { return LibChannels::console(); }
    static const LibLines& traces() { return LibChannels::traces(); }

    void check(const std::vector<LibCase>& cases)
    {
        for (const LibCase& c : cases) {
            EXPECT_EQ(run(c.script), c.result) << c.script;
            EXPECT_EQ(lines(), c.lines) << c.script;
        }
    }
};
