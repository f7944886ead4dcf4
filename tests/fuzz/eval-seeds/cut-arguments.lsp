(progn (define 'two '(lambda (a b) (cons a b))) (define 'm '(lambda (n) (two (progn (setcdr (cdr (car (cdr (cdr m)))) nil) n) 7))) (m 1))
