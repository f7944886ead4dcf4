(prog (x) (setq x '(cond ((progn (setcdr (cdr x) 5) nil) 1) (t 2))) (eval x))
