# clangd in a project with compile_commands.json: the members of a struct after its dot, the
# definition of the struct in its header (another window), the references of a field in both files.
(progn
  (define 'short '(lambda (ref)
    (cons (if (str-pos (car ref) "point.h") "point.h" "points.c") (cdr ref))))
  (print (editor-wait-diagnostics 30000))
  (editor-set-caret-pos 14 7)
  (print (editor-get-completions))
  (editor-set-caret-pos 13 6)
  (print (editor-get-word-at-cursor))
  (print (editor-goto-definition))
  (print (if (str-pos (editor-get-filename) "point.h") "point.h") (editor-get-caret-y) (editor-get-caret-x))
  (editor-set-caret-pos 9 3)
  (setq refs (editor-get-references))
  (while refs (print (short (car refs))) (setq refs (cdr refs)))
  (editor-set-caret-pos 1 1)
  (print (editor-goto-definition))
  t)
