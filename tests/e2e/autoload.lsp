# Start-up script of the end-to-end runs: a helper function and the open hook.
(progn
  (define 'square '(lambda (x) (times x x)))
  (setq editor-on-open-file '(print 'opened))
  (print 'autoload))
