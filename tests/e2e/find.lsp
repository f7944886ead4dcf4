# Find, Replace All and Go to line through a batch run: every answer and where the caret ends.
(progn
  (print (editor-find "alfa" '(case)) (editor-get-caret-x) (editor-get-caret-y))
  (print (editor-find "alfa" '(case)) (editor-find "alfa" '(case wrap)) (editor-get-caret-x))
  (print (editor-find "(\\w+)=(\\w+)" '(regex)) (editor-get-sel-text))
  (print (editor-find "ALFA" '(backward word)) (editor-get-caret-x) (editor-get-caret-y))
  (print (editor-replace-all "(\\w+)=(\\w+)" "$2=\\1" '(regex)) (editor-get-line 1) (editor-get-line 2))
  (print (editor-replace-all "x*" "-" '(regex)) (editor-get-line 1))
  (print (editor-undo) (editor-get-line 1))
  (print (editor-goto-line 3) (editor-get-caret-y))
  (editor-get-line 0))
