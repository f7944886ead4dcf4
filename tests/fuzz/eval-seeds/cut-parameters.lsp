(progn (define 'k '(lambda (a b c) (list a b c))) (k (progn (setcdr (cdr (car (cdr k))) 5) 1) 2 3))
