(progn (define 'two '(lambda (a b) (cons a b))) (define 'm '(lambda (n) (two (progn (if (eq n 1) (setcdr (cdr (car (cdr (cdr m)))) nil) nil) n) 7))) (cons (m 0) (cons (m 0) (cons (m 1) nil))))
