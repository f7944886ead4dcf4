// SPDX-License-Identifier: GPL-3.0-or-later
// stopsignals.h - ending runs from outside for command-line hosts: SIGINT, SIGTERM and a time limit.
#pragma once

// Makes SIGINT and SIGTERM ask the evaluation under way to stop (LISP_Interrupt); the handlers do
// nothing else. SIGINT restarts interrupted reads (an interactive loop keeps reading), SIGTERM
// does not (a program waiting for input ends too).
void LISP_StopOnSignals();
// Asks the evaluation to stop once `seconds` have passed (SIGALRM from a one-shot timer); false
// when the timer cannot be set.
bool LISP_StopAfter(double seconds);
// What asked for a stop: 0 for nothing yet, else SIGINT, SIGTERM or SIGALRM (the time limit).
int LISP_StopCause();
// Forgets a SIGINT (an interactive loop that goes on after ending one expression).
void LISP_ForgetStopCause();
// The exit status that tells how a run was stopped: 124 for the time limit (as timeout(1) has
// it), 128 + the signal's number for SIGINT (130) and SIGTERM (143); 0 when nothing stopped it.
int LISP_StopStatus();
// Parses a --timeout argument: a positive number of seconds, fractions allowed. False otherwise.
bool LISP_ParseTimeout(const char* text, double* seconds);
