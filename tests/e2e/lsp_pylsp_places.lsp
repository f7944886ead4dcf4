# pylsp: the completion of a name begun, the definition of an imported function in its module (another window), and its
# references in both files.
(progn
  (define 'short '(lambda (ref)
    (cons (if (str-pos (car ref) "shapes.py") "shapes.py" "shapes_app.py") (cdr ref))))
  (print (editor-wait-diagnostics 30000))
  (editor-set-caret-pos 10 4)
  (print (editor-get-completions))
  (editor-set-caret-pos 8 4)
  (print (editor-get-word-at-cursor))
  (print (editor-goto-definition))
  (print (if (str-pos (editor-get-filename) "shapes.py") "shapes.py") (editor-get-caret-y) (editor-get-caret-x))
  (setq refs (editor-get-references))
  (while refs (print (short (car refs))) (setq refs (cdr refs)))
  t)
