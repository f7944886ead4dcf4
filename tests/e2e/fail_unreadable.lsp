# An unterminated list: the reader's message, an empty line, status 1.
(progn (print 'never)
