# A 1,000,000-byte string built by halving: 100,000 pieces joined in a balanced tree of str-cat.
(prog (k n)
  (define 'bench-build '(lambda (c)
    (if (eq c 1) "abcdefghij"
        (str-cat (bench-build (divide c 2)) (bench-build (minus c (divide c 2)))))))
  (setq k 0)
  (while (lessp k REPEAT)
    (setq n (str-length (bench-build 100000)))
    (setq k (plus k 1)))
  n)
