# clangd in a batch run: the undeclared identifier's diagnostic, then the file's symbols and the
# hover of a name through lsp-request (answers as property lists).
(progn
  (define 'pick '(lambda (key plist)
    (prog (p)
      (setq p plist)
      (while (if p (not (eq (car (car p)) key))) (setq p (cdr p)))
      (return (car (cdr (car p)))))))
  (print (editor-wait-diagnostics 30000))
  (print (editor-get-diagnostics))
  (setq symbol (car (lsp-request "textDocument/documentSymbol" nil)))
  (print (pick "name" symbol) (pick "kind" symbol))
  (setq hover (lsp-request "textDocument/hover" '(("position" (("line" 2) ("character" 5))))))
  (print (pick "value" (pick "contents" hover)))
  t)
