# pylsp in a batch run: the undefined name's diagnostic among the file's, found by its message,
# and the first of the file's symbols through lsp-request.
(progn
  (define 'pick '(lambda (key plist)
    (prog (p)
      (setq p plist)
      (while (if p (not (eq (car (car p)) key))) (setq p (cdr p)))
      (return (car (cdr (car p)))))))
  (print (editor-wait-diagnostics 30000))
  (setq found nil)
  (setq all (editor-get-diagnostics))
  (while all
    (if (str-pos (car (cdr (cdr (cdr (car all))))) "undefined_name") (setq found (car all)))
    (setq all (cdr all)))
  (print found)
  (setq symbol (car (lsp-request "textDocument/documentSymbol" nil)))
  (print (pick "name" symbol) (pick "kind" symbol))
  t)
