(progn (define 'fib '(lambda (n) (if (lessp n 2) n (plus (fib (minus n 1)) (fib (minus n 2)))))) (fib 12))
