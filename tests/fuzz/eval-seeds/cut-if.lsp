(progn (define 'h '(lambda (n) (if (progn (if (eq n 1) (setcdr (cdr (cdr (car (cdr (cdr h))))) 5) nil) nil) 1 2))) (cons (h 0) (cons (h 0) (cons (h 1) nil))))
