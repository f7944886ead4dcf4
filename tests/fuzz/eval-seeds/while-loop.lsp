(prog (l i s) (setq i 0) (setq s 0) (while (lessp i 50) (setq l (cons i l)) (setq i (plus i 1))) (while l (setq s (plus s (car l))) (if (eq s 40) (return s) nil) (setq l (cdr l))) s)
