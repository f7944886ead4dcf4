(progn (define 'm '(lambda (n) (plus (progn (if (eq n 1) (setcar (cdr (cdr (car (cdr (cdr m))))) '(times n 10)) nil) n) (plus n 7))))
 (define 'two '(lambda (a b) (cons a (cons b nil))))
 (cons (m 0) (cons (m 0) (cons (m 1) (cons (two (m 2) (and t (or nil 3))) nil)))))
