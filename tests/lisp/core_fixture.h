// SPDX-License-Identifier: GPL-3.0-or-later
// core_fixture.h - a fresh interpreter per test, the channels captured, and a check that no record is left.
#pragma once

#include "lisp/lisp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Channels {
    static std::vector<std::string>& console()  // error and trace lines in the order sent
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::vector<std::string>& traces()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void error(const char* t) { console().push_back(t); }
    static void trace(const char* t)
    {
        console().push_back(t);
        traces().push_back(t);
    }
    static void attach()
    {
        console().clear();
        traces().clear();
        LISP_ErrorSink = error;
        LISP_TraceSink = trace;
        LISP_TraceEnabled = false;
    }
    static void detach()
    {
        LISP_ErrorSink = nullptr;
        LISP_TraceSink = nullptr;
        LISP_TraceEnabled = false;
    }
};

using Lines = std::vector<std::string>;

class LispTest : public ::testing::Test {
protected:
    LISP_Interpreter* interp = nullptr;
    size_t liveAtStart = 0;

    void SetUp() override
    {
        Channels::attach();
        liveAtStart = LISP_LiveObjects();
        interp = LISP_CreateInterpreter();
        ASSERT_NE(interp, nullptr);
    }
    void TearDown() override
    {
        LISP_DestroyInterpreter(interp);
        Channels::detach();
        // Every record made during the test is gone once the interpreter is.
        EXPECT_EQ(LISP_LiveObjects(), liveAtStart);
    }

    // Reads and evaluates text; the compact print of the result, or "<none>" for no value.
    std::string run(const char* text)
    {
        LISP_Object* expr = LISP_ReadText(text);
        if (!expr)
            return "<read failed>";
        LISP_Object* r = LISP_Eval(interp, expr);
        LISP_Release(expr);
        if (!r)
            return "<none>";
        std::string s = LISP_ToString(r);
        LISP_Release(r);
        return s;
    }
    // Runs text after clearing the console; the console lines it produced are in lines().
    std::string fresh(const char* text)
    {
        Channels::console().clear();
        Channels::traces().clear();
        return run(text);
    }
    static const Lines& lines() { return Channels::console(); }
};
