(prog (i s) (setq i 0) (setq s nil)
 (define 'walk '(lambda (k) (if (eq k 0) s (progn (setq i (plus i 1)) (setq s (cons (car (cons k nil)) s)) (trace (eq k 5)) (walk (minus k 1))))))
 (cond ((eq (walk 20) nil) 1) (t (return i))))
