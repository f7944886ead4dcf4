# A failing script: its messages, then the empty line, and status 1.
(progn (print 'before) (no-such-function 1) (print 'after))
