(progn (define 'm '(lambda (n) (progn (if (eq n 1) (setcdr (cdr (car (cdr (cdr m)))) 5) nil) n 7))) (cons (m 0) (cons (m 0) (cons (m 1) nil))))
